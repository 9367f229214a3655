// A flow of one input and one output, saved as a ".transform" document and
// run with "-cli": the runs of the kept .xls tests (into an .xlsx too).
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
    if (path.endsWith(QLatin1String(".xlsx")))
        return int(FileFormat::ExcelXlsx);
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
    QString styleTemplate; // a workbook's path and sheet in brackets, when the output takes its look
    bool header = true;    // the output writes the header row
};

// The script that makes the kept .xls workbooks and reads their records.
inline const QString BookScript = QStringLiteral("../../io/data/kept_xls_book.py");

// What xlrd reads of a workbook, with the records of its sheets (see the script's dump).
inline QJsonObject dump(const QString &book)
{
    QByteArray output;
    if (!PythonScripts::run(BookScript, {QStringLiteral("dump"), book}, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return QJsonDocument::fromJson(output).object();
}

// A sheet of a dump, by name; empty when the workbook has none of that name.
inline QJsonObject sheetOf(const QJsonObject &dump, const QString &name)
{
    for (const QJsonValue &sheet : dump.value(QStringLiteral("sheets")).toArray()) {
        if (sheet.toObject().value(QStringLiteral("name")).toString() == name)
            return sheet.toObject();
    }
    return QJsonObject();
}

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
    out->setExcelUseStyleTemplate(!run.styleTemplate.isEmpty());
    out->setExcelStyleTemplatePath(run.styleTemplate);
    if (!run.header)
        out->setWriteHeader(false, false);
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

