// Writes one ".transform" document of the memory-ceiling benchmark
// (bench/memory_ceiling.sh) with the program's own items and writer.
//
// Usage: make_ceiling_document DOCUMENT AUTO_RUN KIND FILE[,FILE...] [NAME=VALUE ...]
// One input per file (the file type by its extension, ".txt" plain text; a workbook's sheet
// "Data"), each watching its file; the transform KIND fed by all of them
// ("-" for none); an output writing DOCUMENT's name with "_out.csv" (another
// extension in DARTFOLD_BENCH_OUTPUT, "json" for one, writes that type). The
// inputs are read once, so that options name their columns: NAME=VALUE sets
// an option, a column option to the column of that 1-based number (columns
// as "1,2"), Split Rows' settings as "every:N" (cut every N columns from the
// first), replace terms as "TEXT:WITH". AUTO_RUN is 1 or 0.
#include "core/application.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/replaceterm.h"
#include "transform/sortlevel.h"
#include "transform/splitrowssettings.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include <QFileInfo>

#include <cstdio>

namespace {

// Chooses the type by a case-sensitive ending. A name that matches none, such as a.csv or A.JSON,
// counts as delimited text. The order of the tests is free, since no ending here is the end of
// another: a name in .xlsx doesn't end in .xls.
int fileTypeOf(const QString &name)
{
    if (name.endsWith(QLatin1String(".json")))
        return int(FileFormat::Json);
    if (name.endsWith(QLatin1String(".xml")))
        return int(FileFormat::Xml);
    if (name.endsWith(QLatin1String(".xlsx")))
        return int(FileFormat::ExcelXlsx);
    if (name.endsWith(QLatin1String(".xls")))
        return int(FileFormat::ExcelXls);
    if (name.endsWith(QLatin1String(".vcf")))
        return int(FileFormat::VCard);
    if (name.endsWith(QLatin1String(".txt")))
        return int(FileFormat::PlainText);
    if (name.endsWith(QLatin1String(".yaml")))
        return int(FileFormat::Yaml);
    if (name.endsWith(QLatin1String(".html")))
        return int(FileFormat::Html);
    if (name.endsWith(QLatin1String(".md")))
        return int(FileFormat::Markdown);
    return int(FileFormat::DelimitedText);
}

// Converts the text of one NAME=VALUE argument to the form that the option's kind expects and
// stores it. An unknown name prints a message and returns false, which ends the program. The
// option must exist already, so createParameters has to run first.
bool setOption(Transform *transform, const QString &name, const QString &text)
{
    Parameter *parameter = transform->optionByName(name);
    if (!parameter) {
        std::fprintf(stderr, "%s has no option %s\n", qPrintable(transform->typeName()), qPrintable(name));
        return false;
    }
    // Used by the kinds that take one column; text that isn't a number gives 0.
    const int number = text.toInt();
    switch (parameter->kind()) {
    case ParameterKind::SingleColumn:
        parameter->setValue(parameter->valueForColumnNumber(number));
        break;
    case ParameterKind::MultipleColumns: {
        QList<int> numbers;
        // The text "1,2" becomes the list 1, 2.
        for (const QString &column : text.split(QLatin1Char(',')))
            numbers.append(column.toInt());
        parameter->setValue(parameter->columnNumbersToVariant(numbers));
        break;
    }
    case ParameterKind::ReplaceTerms:
        // Cuts at the first colon only, so "a:b:c" replaces a with b:c. One argument makes one
        // term.
        parameter->setValue(replaceTermsToVariant(
            {{0, text.section(QLatin1Char(':'), 0, 0), text.section(QLatin1Char(':'), 1)}}));
        break;
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns:
        // A single level: the option sorts or pivots by one column.
        parameter->setValue(sortLevelsToVariant({{parameter->columnIdForNumber(number), true}}));
        break;
    case ParameterKind::SplitRows: {
        SplitRowsSettings split;
        split.mode = SplitRowsSettings::EveryNColumns;
        // Takes what follows the first colon, 3 from "every:3". The word before it isn't checked.
        split.every = text.section(QLatin1Char(':'), 1).toInt();
        split.startColumn = parameter->columnIdForNumber(1);
        split.times = 1000000;
        parameter->setValue(splitRowsSettingsToVariant(split));
        break;
    }
    default:
        // Other kinds get the text as it stands.
        parameter->setValue(text);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // The count includes the program's name, so four arguments are required and the options may be
    // left out.
    if (argc < 5) {
        std::fprintf(stderr, "Usage: %s DOCUMENT AUTO_RUN KIND FILE[,FILE...] [NAME=VALUE ...]\n", argv[0]);
        return 2;
    }
    // Both names are set before the application exists, because QSettings derives its default
    // location from them.
    QCoreApplication::setOrganizationName(QStringLiteral("Penwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Dartfold"));
    Application application(argc, argv);
    // Declared before the scene and so destroyed after it, as the scene's transform comes from the
    // kinds registered here.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(application);
    Settings::setFileFormatCatalog(fileFormatCatalog());

    // Made absolute, like the input paths below, so the saved document doesn't depend on the
    // folder this program was started in.
    const QString document = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    // Anything other than exactly 1 means no automatic run.
    const bool autoRun = QByteArray(argv[2]) == "1";
    const QString kind = QString::fromLocal8Bit(argv[3]);
    // The comma separates files, so a path can't contain one.
    const QStringList files = QString::fromLocal8Bit(argv[4]).split(QLatin1Char(','));

    GraphScene scene;
    // Both lists hold the same nodes in the order of the files: this one for creating the
    // parameters, the other for drawing the connections.
    QList<SourceItem *> inputs;
    QList<Node *> inputNodes;
    for (int i = 0; i < files.size(); ++i) {
        const QString path = QFileInfo(files.at(i)).absoluteFilePath();
        const int type = fileTypeOf(path);
        const bool workbook = type == int(FileFormat::ExcelXls) || type == int(FileFormat::ExcelXlsx);
        auto *in = new InputNode(type, path, workbook ? QStringLiteral("Data") : QString(),
                                 QStringLiteral("in%1").arg(i + 1));
        in->setOptionsFromDefaults();
        scene.addItem(in);
        // Inputs are stacked in the first grid column; the transform goes into the second and the
        // output into the third.
        in->setCentre({0, i * GraphScene::gridRowSpacing});
        in->setWatching(true);
        // Reading now gives the transform's options columns to refer to. Without a transform there
        // are no options to set, so the read is skipped.
        if (kind != QLatin1String("-"))
            in->process(false, false);
        inputs.append(in);
        inputNodes.append(in);
    }
    QString out = document;
    const QString extension = qEnvironmentVariable("DARTFOLD_BENCH_OUTPUT", QStringLiteral("csv"));
    // Turns run.transform into run_out.csv. The document's name must end in .transform, since the
    // pattern replaces nothing else.
    out.replace(QRegularExpression(QStringLiteral("\\.transform$")), QStringLiteral("_out.") + extension);
    auto *output = new OutputNode(fileTypeOf(out), out, QString(), QStringLiteral("out"));
    output->setOptionsFromDefaults();
    scene.addItem(output);
    output->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    if (kind == QLatin1String("-")) {
        // Only the first file feeds the output here; further inputs stay in the scene unconnected.
        scene.addItem(new Connection(inputNodes.first(), output));
    } else {
        const Transform *prototype = transformByTypeName(kind);
        if (!prototype) {
            std::fprintf(stderr, "no transform kind %s\n", qPrintable(kind));
            return 2;
        }
        // The node gets a clone, so the options set below don't alter the registered prototype.
        auto *item = new TransformNode(prototype->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        // Connections are made in the order of the files, the same order in which createParameters
        // gets the inputs.
        for (Node *in : qAsConst(inputNodes))
            scene.addItem(new Connection(in, item));
        scene.addItem(new Connection(item, output));
        Transform *transform = item->transform();
        // Has to come after the inputs were read and before the first option is set, as setOption
        // looks up both the options and their columns.
        transform->createParameters(inputs, true);
        for (int i = 5; i < argc; ++i) {
            const QString value = QString::fromLocal8Bit(argv[i]);
            // Splits at the first equals sign, so a value may contain more: "x=a=b" sets option x
            // to a=b.
            if (!setOption(transform, value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1)))
                return 2;
        }
    }
    QString error;
    // A failed save exits with 1, while wrong arguments exit with 2. On success the path is
    // printed for the caller.
    if (!saveTransformDocument(scene, QString(), BatchValues(), document, autoRun, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    std::printf("%s\n", qPrintable(document));
    return 0;
}
