// Writes the ".transform" documents that bench/run_xls.sh runs with "-cli" to
// time .xls workbooks: a new workbook written, one sheet of a workbook of six
// large sheets written again while the others are kept, and one sheet of it
// read (see bench/README.md).
//
// Usage: bench_xlsworkbooks FOLDER CSV [CSV ...]
// Writes into FOLDER new.transform (the first CSV to new.xls),
// keep1.transform to keep6.transform (the CSVs in turn to sheets S1 to S6 of
// kept.xls, the workbook kept), read.transform (sheet S3 of kept.xls to
// read.csv) and append.transform (the last CSV appended to sheet Bench of
// append.xls, which run_xls.sh makes as a copy of new.xls).
#include "core/application.h"
#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

bool writeDocument(const QString &folder, const QString &name, const QString &input, const QString &inputSheet,
                   const QString &output, const QString &outputSheet, bool keep, bool append = false)
{
    GraphScene scene;
    const bool fromBook = input.endsWith(QLatin1String(".xls"));
    auto *in = new InputNode(int(fromBook ? FileFormat::ExcelXls : FileFormat::DelimitedText), input, inputSheet,
                             QStringLiteral("in"));
    in->setOptionsFromDefaults();
    scene.addItem(in);
    const bool toBook = output.endsWith(QLatin1String(".xls"));
    auto *out = new OutputNode(int(toBook ? FileFormat::ExcelXls : FileFormat::DelimitedText), output, outputSheet,
                               QStringLiteral("out"));
    out->setOptionsFromDefaults();
    out->setWriteMode(int(append ? WriteMode::Append : WriteMode::Overwrite));
    out->setOverwriteSheet(keep ? 1 : 0);
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    const QString path = QDir(folder).filePath(name + QStringLiteral(".transform"));
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, true, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Penwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Dartfold"));
    Application application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: bench_xlsworkbooks FOLDER CSV [CSV ...]\n");
        return 2;
    }
    const QDir folder(arguments.at(1));
    QStringList csvs;
    for (int i = 2; i < arguments.size(); ++i)
        csvs.append(QFileInfo(arguments.at(i)).absoluteFilePath());
    const QString kept = folder.absoluteFilePath(QStringLiteral("kept.xls"));
    bool ok = writeDocument(folder.path(), QStringLiteral("new"), csvs.first(), QString(),
                            folder.absoluteFilePath(QStringLiteral("new.xls")), QStringLiteral("Bench"), false);
    for (int i = 1; i <= 6; ++i)
        ok = ok && writeDocument(folder.path(), QStringLiteral("keep%1").arg(i), csvs.at((i - 1) % csvs.size()),
                                 QString(), kept, QStringLiteral("S%1").arg(i), true);
    ok = ok && writeDocument(folder.path(), QStringLiteral("read"), kept, QStringLiteral("S3"),
                             folder.absoluteFilePath(QStringLiteral("read.csv")), QString(), false);
    ok = ok && writeDocument(folder.path(), QStringLiteral("append"), csvs.last(), QString(),
                             folder.absoluteFilePath(QStringLiteral("append.xls")), QStringLiteral("Bench"), true, true);
    return ok ? 0 : 1;
}
