#pragma once

// Helpers shared by the tests of the JSON, XML, YAML and vCard readers and
// writers.

#include "core/dataset.h"
#include "testwaits.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTextStream>
#include <QtTest/QtTest>

using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(Dataset)

namespace structured {

inline const char *pythonPath()
{
    return "/usr/bin/python3";
}

inline bool hasPython()
{
    return QFile::exists(QLatin1String(pythonPath()));
}

// A dataset with the header (none when empty) and the rows.
inline Dataset makeDataset(const QStringList &header, const Rows &rows)
{
    Dataset dataset;
    dataset.setColumnCount(header.isEmpty() ? rows.value(0).size() : header.size());
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    if (!header.isEmpty())
        dataset.setHeader(header);
    return dataset;
}

inline Rows datasetRows(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.constRow(r));
    return rows;
}

// A text stream on a byte buffer that starts as UTF-8, whatever the locale.
class Output
{
public:
    Output()
    {
        m_buffer.open(QIODevice::WriteOnly);
        m_stream.setDevice(&m_buffer);
        m_stream.setCodec("UTF-8");
    }
    QTextStream &stream() { return m_stream; }
    QByteArray bytes() const { return m_buffer.data(); }
    QString text() const { return QString::fromUtf8(m_buffer.data()); }

private:
    QBuffer m_buffer;
    QTextStream m_stream;
};

// Runs the script with /usr/bin/python3 on the file; its standard output.
inline QByteArray runPython(const QString &script, const QString &path, bool *ok)
{
    QProcess python;
    python.start(QLatin1String(pythonPath()), {QStringLiteral("-c"), script, path});
    *ok = python.waitForFinished(testWaitMs) && python.exitStatus() == QProcess::NormalExit
          && python.exitCode() == 0;
    if (!*ok)
        qWarning("%s", python.readAllStandardError().constData());
    return python.readAllStandardOutput();
}

// Values that tend to break structured text: quotes, markup, line breaks of
// every kind, blanks at the ends, words that YAML reads as other types.
inline QStringList awkwardValues()
{
    return {
        QStringLiteral("plain"),
        QStringLiteral("it's"),
        QStringLiteral("say \"hi\""),
        QStringLiteral("back\\slash"),
        QStringLiteral("a/b"),
        QStringLiteral("<tag attr=\"1\">&amp;</tag>"),
        QStringLiteral("line\nfeed"),
        QStringLiteral("carriage\rreturn"),
        QStringLiteral("both\r\nends"),
        QStringLiteral("tab\there"),
        QStringLiteral(" leading"),
        QStringLiteral("trailing "),
        QStringLiteral("yes"),
        QStringLiteral("No"),
        QStringLiteral("null"),
        QStringLiteral("~"),
        QStringLiteral("1.0"),
        QStringLiteral("007"),
        QStringLiteral("1e-20"),
        QStringLiteral("2024-01-31"),
        QStringLiteral("12:30:00"),
        QStringLiteral("a: b"),
        QStringLiteral("#x"),
        QStringLiteral("x #y"),
        QStringLiteral("- x"),
        QStringLiteral("[x]"),
        QStringLiteral("{x}"),
        QStringLiteral("a,b;c"),
        QStringLiteral("ends:"),
        QStringLiteral("*alias"),
        QStringLiteral("&anchor"),
        QStringLiteral("!tag"),
        QStringLiteral("|"),
        QStringLiteral(">"),
        QStringLiteral("%"),
        QStringLiteral("@at"),
        QStringLiteral("`tick"),
        QStringLiteral("?"),
        QStringLiteral("-"),
        QStringLiteral("---"),
        QStringLiteral("caf\u00e9 \u65e5\u672c"),
        QString::fromUtf8("\xf0\x9f\x98\x80 emoji"),
        QStringLiteral("control\x01" "char"),
        QStringLiteral("del\x7f"),
        QString(),
    };
}

} // namespace structured
