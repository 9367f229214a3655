// What the runs that append to text files share: the judges that read the
// files back (appended_files.py with Python's modules, cmark-gfm, xmllint)
// and the document of output items they run.
#pragma once

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../io/pythonscripts.h"

#include <QtCore/QStandardPaths>

namespace AppendJudges {

// A text writer, as the judge names its kind.
struct Writer
{
    int fileType;
    const char *kind; // as appended_files.py names it
    const char *extension;
};

const Writer writers[] = {
    {int(FileFormat::DelimitedText), "csv", "csv"}, {int(FileFormat::Json), "json", "json"},
    {int(FileFormat::Xml), "xml", "xml"},           {int(FileFormat::Yaml), "yaml", "yaml"},
    {int(FileFormat::VCard), "vcard", "vcf"},       {int(FileFormat::Html), "html", "html"},
    {int(FileFormat::Markdown), "markdown", "md"},  {int(FileFormat::PlainText), "plain", "txt"},
};

// Why the judges cannot run, or nothing.
inline QString missing()
{
    for (const char *module : {"yaml", "lxml", "html5lib", "vobject"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            return QStringLiteral("a Python module of the judge is missing (scripts/setup.sh installs it)");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("cmark-gfm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        return QStringLiteral("cmark-gfm or xmllint is missing (scripts/setup.sh installs them)");
    return QString();
}

// An output item in the scene's row, fed by `input`, writing the file.
inline void addOutput(GraphScene &scene, Node *input, int row, int fileType, const QString &path, WriteMode mode,
                      const QString &encoding, LineEnding lineEnding)
{
    auto *out = new OutputNode(fileType, path, QString(), QStringLiteral("out%1").arg(row));
    out->setWriteMode(int(mode));
    out->setEncoding(encoding);
    out->setLineEndings(int(lineEnding));
    scene.addItem(out);
    out->setCentre({GraphScene::gridColumnSpacing, 100.0 * row});
    scene.addItem(new Connection(input, out));
}

inline bool saveDocument(const GraphScene &scene, const QString &path)
{
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, true, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

// What appended_files.py reads of each file of the (kind, path) pairs, in
// their order; empty with *error set when it fails.
inline QJsonArray judge(const QStringList &kindsAndPaths, QString *error)
{
    QByteArray read;
    if (!PythonScripts::run(QStringLiteral("../../io/data/appended_files.py"),
                            QStringList{QStringLiteral("judge")} + kindsAndPaths, &read)) {
        *error = QString::fromUtf8(read);
        return QJsonArray();
    }
    return QJsonDocument::fromJson(read).array();
}

} // namespace AppendJudges
