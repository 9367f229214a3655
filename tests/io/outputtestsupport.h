// What the output item tests share: a main window that names the open
// document, small datasets, a scene with an input feeding an output, file
// contents and Python's csv module as an independent reader.
#pragma once

#include "core/dataset.h"
#include "core/mainwindowinterface.h"
#include "io/outputnode.h"

#include "../graph/testnodes.h"
#include "testwaits.h"

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtTest/QtTest>
#include <QtWidgets/QMainWindow>

using Rows = QList<QStringList>;

// The main window as far as the items see it: the path of the open document.
class DocumentWindow : public QMainWindow, public MainWindowInterface
{
public:
    explicit DocumentWindow(const QString &documentPath) : m_documentPath(documentPath) {}
    QString documentPath() const override { return m_documentPath; }
    void clearAllDatasets() override {}
    bool writeAutoRecoveryDocument() override { return false; }

private:
    QString m_documentPath;
};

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

// An input holding a dataset, feeding one output item.
struct OutputFlow
{
    explicit OutputFlow(OutputNode *node, const Dataset &data = Dataset())
    {
        input = scene.placeInput({0, 0});
        if (data.hasColumns())
            input->source = data;
        output = scene.place(node, {240, 0});
        scene.link(input, output);
    }
    void run() { scene.run(GraphScene::Everything, true); }
    int state() const { return output->state(); }

    TestScene scene;
    FakeInputNode *input = nullptr;
    OutputNode *output = nullptr;
};

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The rows of a delimited file as Python's csv module reads them.
inline Rows readByPythonCsv(const QString &path, QChar delimiter, const QString &encoding)
{
    const QString script = QStringLiteral(
        "import csv, json, sys\n"
        "with open(sys.argv[1], newline='', encoding=sys.argv[2]) as f:\n"
        "    rows = list(csv.reader(f, delimiter=chr(int(sys.argv[3]))))\n"
        "sys.stdout.write(json.dumps(rows))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, path, encoding, QString::number(delimiter.unicode())});
    Rows rows;
    if (!python.waitForFinished(testWaitMs) || python.exitCode() != 0) {
        qWarning("%s", python.readAllStandardError().constData());
        return rows;
    }
    const QJsonArray array = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue &row : array) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells.append(cell.toString());
        rows.append(cells);
    }
    return rows;
}

inline bool hasPython()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3"));
}
