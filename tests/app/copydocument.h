// The document the command-line tests run most: one input aliased "in"
// read into one output aliased "out", both files, their types following
// the suffixes (workbooks use the sheet "Data"), written where the runner
// keeps its files; the output in the given write mode.
#pragma once

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "core/fileformatkind.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "programrun.h"

inline QString writeCopyDocument(const ProgramRunner &runner, const QString &name, const QString &input,
                                 const QString &output, WriteMode writeMode = WriteMode::Overwrite)
{
    auto typeOf = [](const QString &path) {
        if (path.endsWith(QLatin1String(".xlsx")))
            return int(FileFormat::ExcelXlsx);
        if (path.endsWith(QLatin1String(".xls")))
            return int(FileFormat::ExcelXls);
        if (path.endsWith(QLatin1String(".xml")))
            return int(FileFormat::Xml);
        if (path.endsWith(QLatin1String(".json")))
            return int(FileFormat::Json);
        return int(FileFormat::DelimitedText);
    };
    auto sheetOf = [&typeOf](const QString &path) {
        return isExcelFormat(typeOf(path)) ? QStringLiteral("Data") : QString();
    };
    GraphScene scene;
    auto *in = new InputNode(typeOf(input), input, sheetOf(input), QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    auto *out = new OutputNode(typeOf(output), output, sheetOf(output), QStringLiteral("out"));
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    out->setWriteMode(int(writeMode));
    scene.addItem(out);
    out->setCentre({240, 0});
    scene.addItem(new Connection(in, out));
    QString error;
    const QString path = runner.path(name);
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, true, &error))
        qWarning() << error;
    return path;
}
