// Runs the Python helpers in tests/io/data with Debian's /usr/bin/python3,
// which sees python3-openpyxl, python3-xlrd and python3-xlwt. They make the
// fixtures and read back what the program wrote, independently of it.
#pragma once

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>
#include "testwaits.h"

namespace PythonScripts {

inline const char *interpreter()
{
    return "/usr/bin/python3";
}

inline bool hasModule(const QString &module)
{
    if (!QFile::exists(QLatin1String(interpreter())))
        return false;
    QProcess python;
    python.start(QLatin1String(interpreter()), {QStringLiteral("-c"), QStringLiteral("import ") + module});
    return python.waitForFinished(testWaitMs) && python.exitStatus() == QProcess::NormalExit
           && python.exitCode() == 0;
}

// Runs data/<script> with the arguments; false with the error output in *output on failure.
inline bool run(const QString &script, const QStringList &arguments, QByteArray *output)
{
    QProcess python;
    python.start(QLatin1String(interpreter()),
                 QStringList{QStringLiteral(TEST_DATA_DIR "/") + script} + arguments);
    if (!python.waitForFinished(programRunMs) || python.exitStatus() != QProcess::NormalExit) {
        *output = "python did not finish";
        return false;
    }
    if (python.exitCode() != 0) {
        *output = python.readAllStandardError();
        return false;
    }
    *output = python.readAllStandardOutput();
    return true;
}

// Runs data/<script> once on every file of a table: the manifest (what the
// script reads from the list it is given) is written to `folder`, and the
// script's answer for them all comes back in *output.
inline bool runOnManifest(const QString &script, const QJsonArray &manifest, const QString &folder,
                          const QStringList &arguments, QByteArray *output)
{
    QFile file(folder + QStringLiteral("/manifest.json"));
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(manifest).toJson()) < 0) {
        *output = "the manifest cannot be written";
        return false;
    }
    file.close();
    return run(script, arguments + QStringList{file.fileName()}, output);
}

// Runs a script given as text, with the arguments.
inline bool runCode(const QString &code, const QStringList &arguments, QByteArray *output)
{
    QProcess python;
    python.start(QLatin1String(interpreter()), QStringList{QStringLiteral("-c"), code} + arguments);
    if (!python.waitForFinished(programRunMs) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        *output = python.readAllStandardError();
        return false;
    }
    *output = python.readAllStandardOutput();
    return true;
}

// The sheets a dump script printed, by name.
inline QJsonObject sheetDump(const QByteArray &json, const QString &name)
{
    const QJsonArray sheets = QJsonDocument::fromJson(json).array();
    for (const QJsonValue &sheet : sheets) {
        if (sheet.toObject().value(QStringLiteral("name")).toString() == name)
            return sheet.toObject();
    }
    return QJsonObject();
}

// The dumped cell at a 1-based row and column, or an empty array.
inline QJsonArray dumpedCell(const QJsonObject &sheet, int row, int column)
{
    const QJsonArray cells = sheet.value(QStringLiteral("cells")).toArray();
    for (const QJsonValue &cell : cells) {
        const QJsonArray values = cell.toArray();
        if (values.at(0).toInt() == row && values.at(1).toInt() == column)
            return values;
    }
    return QJsonArray();
}

// What readback.py reads of a file the program wrote, its values as texts:
// script is the path of readback.py from the test's data folder. Empty,
// with the error in *error, when it could not be read.
inline QList<QStringList> readBackRows(const QString &script, const QString &format, const QString &encoding,
                                       const QString &path, QByteArray *error)
{
    QByteArray output;
    if (!run(script, {format, encoding, path}, &output)) {
        *error = output;
        return {};
    }
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(output).object().value(QStringLiteral("rows")).toArray()) {
        QStringList texts;
        for (const QJsonValue &points : row.toArray()) {
            QVector<uint> codes;
            for (const QJsonValue &point : points.toArray())
                codes.append(uint(point.toInt()));
            texts.append(QString::fromUcs4(codes.constData(), codes.size()));
        }
        rows.append(texts);
    }
    return rows;
}

} // namespace PythonScripts

#define REQUIRE_PYTHON_MODULE(module)                                                   \
    do {                                                                                \
        if (!PythonScripts::hasModule(QStringLiteral(module)))                          \
            QSKIP("/usr/bin/python3 has no module " module);                            \
    } while (false)
