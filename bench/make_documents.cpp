// Writes the ".transform" documents of the command-line benchmark with the
// program's own items and writer (see bench/README.md and bench/run_cli.sh).
//
// Usage: make_documents CSV FOLDER [JOB=VALUE ...]
// Writes into FOLDER copy.transform (CSV in, CSV out) and one document per
// job given, each writing <job>_out.csv beside itself:
//   sort=COLUMN               Sort on COLUMN, descending
//   filter=COLUMN:VALUE       Filter keeping the rows whose COLUMN is equal to VALUE
//   dedupe=COLUMN             Dedupe (exact) on COLUMN
//   join=COLUMN:BOTTOM_CSV    Join (inner) with the rows of BOTTOM_CSV on COLUMN of both
// Columns are named as in the CSV's first line, which is all that is read of it.
#include "core/application.h"
#include "core/enums.h"
#include "core/textutilities.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

struct Job
{
    QString name;
    QString kind;                             // empty: the input goes straight to the output
    QList<QPair<QString, QString>> values;    // parameter texts as documents store them
    QString secondCsv;                        // a second input, below the first
};

InputNode *addInput(GraphScene &scene, const QString &csv, const QString &alias, double y)
{
    auto *in = new InputNode(0, csv, QString(), alias);
    in->setOptionsFromDefaults();
    scene.addItem(in);
    in->setCentre({0, y});
    return in;
}

bool writeDocument(const QString &csv, const QString &folder, const Job &job)
{
    GraphScene scene;
    InputNode *in = addInput(scene, csv, QStringLiteral("in"), 0);
    auto *out = new OutputNode(0, QDir(folder).filePath(job.name + QStringLiteral("_out.csv")), QString(),
                               QStringLiteral("out"));
    out->setOptionsFromDefaults();
    // Plain UTF-8 with LF line ends, as other tools write CSV, so that the
    // output can be compared byte for byte.
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});

    if (job.kind.isEmpty()) {
        scene.addItem(new Connection(in, out));
    } else {
        const Transform *prototype = transformByTypeName(job.kind);
        if (!prototype) {
            std::fprintf(stderr, "no transform kind %s\n", qPrintable(job.kind));
            return false;
        }
        auto *item = new TransformNode(prototype->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        scene.addItem(new Connection(in, item));
        QList<SourceItem *> inputs{in};
        if (!job.secondCsv.isEmpty()) {
            InputNode *second = addInput(scene, job.secondCsv, QStringLiteral("in2"), GraphScene::gridRowSpacing);
            scene.addItem(new Connection(second, item));
            inputs.append(second);
        }
        scene.addItem(new Connection(item, out));
        // Column values in their document form (1-based column numbers), so
        // that the rows need not be read here to name a column.
        Transform *transform = item->transform();
        transform->createParameters(inputs, true);
        for (const auto &value : job.values) {
            Parameter *parameter = transform->optionByName(value.first);
            if (!parameter) {
                std::fprintf(stderr, "%s has no parameter %s\n", qPrintable(job.kind), qPrintable(value.first));
                return false;
            }
            parameter->setPendingText(value.second, transformDocumentVersion);
        }
    }

    QString error;
    const QString path = QDir(folder).filePath(job.name + QStringLiteral(".transform"));
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, true, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

QStringList headerNames(const QString &csv)
{
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readLine()).trimmed().split(QLatin1Char(','));
}

// The 1-based number of a named column, as a document stores it.
QString columnNumber(const QStringList &names, const QString &name)
{
    const int index = names.indexOf(name);
    if (index < 0) {
        std::fprintf(stderr, "no column %s\n", qPrintable(name));
        return QString();
    }
    return QString::number(index + 1);
}

bool parseJob(const QString &argument, const QStringList &names, Job &job)
{
    const int equals = argument.indexOf(QLatin1Char('='));
    job.name = argument.left(equals);
    const QString value = argument.mid(equals + 1);
    const QString column = value.section(QLatin1Char(':'), 0, 0);
    const QString rest = value.section(QLatin1Char(':'), 1);
    const QString number = columnNumber(names, column);
    if (equals < 0 || number.isEmpty())
        return false;
    if (job.name == QLatin1String("sort")) {
        job.kind = QStringLiteral("Sort");
        job.values = {{QStringLiteral("Columns"), QLatin1Char('-') + number}};
    } else if (job.name == QLatin1String("filter")) {
        job.kind = QStringLiteral("Filter");
        job.values = {{QStringLiteral("Columns"),
                       joinWithUnitSeparator({QStringLiteral("1"), QStringLiteral("1"), number,
                                              QString::number(int(ComparisonOperator::EqualTo)), rest})}};
    } else if (job.name == QLatin1String("dedupe")) {
        job.kind = QStringLiteral("Dedupe");
        job.values = {{QStringLiteral("Columns"), number}};
    } else if (job.name == QLatin1String("join")) {
        job.kind = QStringLiteral("Join");
        job.secondCsv = QFileInfo(rest).absoluteFilePath();
        const QString bottomNumber = columnNumber(headerNames(job.secondCsv), column);
        if (bottomNumber.isEmpty())
            return false;
        job.values = {{QStringLiteral("Column_1"), number}, {QStringLiteral("Column_2"), bottomNumber}};
    } else {
        std::fprintf(stderr, "unknown job %s\n", qPrintable(job.name));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "Usage: %s CSV FOLDER [sort=COLUMN] [filter=COLUMN:VALUE] [dedupe=COLUMN] "
                             "[join=COLUMN:BOTTOM_CSV]\n", argv[0]);
        return 2;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Penwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Dartfold"));
    Application application(argc, argv);
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(application);

    const QString csv = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QStringList names = headerNames(csv);
    QList<Job> jobs{{QStringLiteral("copy"), QString(), {}, QString()}};
    for (int i = 3; i < argc; ++i) {
        Job job;
        if (!parseJob(QString::fromLocal8Bit(argv[i]), names, job))
            return 2;
        jobs.append(job);
    }
    for (const Job &job : jobs) {
        if (!writeDocument(csv, folder, job))
            return 1;
    }
    return 0;
}
