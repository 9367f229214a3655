// A flow of one input and one output, saved as a ".transform" document and
// run with "-cli": the runs of the kept .xls tests.
#pragma once

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/batchvalues.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../io/pythonscripts.h"
#include "programrun.h"

#include <QDebug>

namespace KeptXlsRun {

inline int fileTypeOf(const QString &path)
{
    return path.endsWith(QLatin1String(".xls")) ? int(FileFormat::ExcelXls) : int(FileFormat::DelimitedText);
}

struct Run
{
    QString input;
    QString inputSheet;
    QString output;
    QString outputSheet;
    WriteMode mode = WriteMode::Overwrite;
    bool overwriteSheet = false;
    bool formulas = false; // the first column written as formulas
    bool links = false;    // the first column written as links
    bool verbose = false;  // every item's warnings shown
    QString shellSetup;    // run first by the shell that starts the program
};

// What a Python script printed; its output is shown when it fails.
inline QByteArray python(const QString &code, const QStringList &arguments = {})
{
    QByteArray output;
    if (!PythonScripts::runCode(code, arguments, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return output;
}

} // namespace KeptXlsRun

inline ProgramResult runKeptXlsFlow(ProgramRunner &runner, const KeptXlsRun::Run &run)
{
    GraphScene scene;
    const bool inBook = KeptXlsRun::fileTypeOf(run.input) == int(FileFormat::ExcelXls);
    auto *in = new InputNode(KeptXlsRun::fileTypeOf(run.input), run.input, inBook ? run.inputSheet : QString(),
                             QStringLiteral("in"));
    in->setHasHeader(!inBook);
    scene.addItem(in);
    auto *out = new OutputNode(KeptXlsRun::fileTypeOf(run.output), run.output, run.outputSheet, QStringLiteral("out"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    out->setWriteMode(int(run.mode));
    out->setOverwriteSheet(run.overwriteSheet ? 1 : 0);
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    if (run.formulas || run.links) {
        in->process(false, false); // the columns the formats are given to
        out->setExcelFormatsMode(int(ExcelFormatsMode::Manual));
        out->setExcelManualFormats({int(run.formulas ? ExcelCellFormat::Formula : ExcelCellFormat::Hyperlink)});
    }
    QString error;
    const QString document = runner.path(QStringLiteral("run.transform"));
    if (!saveTransformDocument(scene, QString(), BatchValues(), document, true, &error))
        qWarning() << error;
    QStringList arguments{document, QStringLiteral("-cli")};
    if (run.verbose)
        arguments.append(QStringLiteral("-verbose"));
    return runner.run(arguments, QString(), run.shellSetup);
}

