// The example command line of a document, the dialog that shows it and the
// summary of the outputs a document writes.
#include <QtTest>

#include "app/commandlinedialog.h"
#include "app/commandlineexample.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/graphscene.h"
#include "io/autorecovery.h"

#include "../core/testapplication.h"
#include "scenedescription.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

// Checks the command line built for a document, the dialog that displays it and the summary of
// enabled outputs. Most tests turn a short item description into a scene with buildScene, pass
// that scene to CommandLineExample and compare the returned text and warnings in full. The dialog
// is tested first alone with fixed strings, then through the main window's action, where its
// remembered size matters. All the tests share one temporary folder, so files written by one
// function or data row are still there for the next.
class TestCommandLineExample : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void noArgumentsNoLine();
    void multipleFilesOutput();
    void enabledOutputsSummary_data();
    void enabledOutputsSummary();
    void dialog_data();
    void dialog();
    void dialogSize_data();
    void dialogSize();

private:
    // The main at the end of the file creates no application, so the one the widgets and the
    // clipboard need has to come from this member, which outlives each test function.
    TestApplication m_application;
    QTemporaryDir m_dir;
};

void TestCommandLineExample::text_data()
{
    // %1 stands for the test's folder.
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("warnings");
    // Expected order of a line: program, document, the -file options with inputs before outputs,
    // then -cli -verbose.
    const QString start = QStringLiteral("'/opt/dartfold/dartfold' '/d/flow.transform' ");
    QTest::newRow("input and output")
        << "I:in;O:out:1;0>1" << start + "-file 'in=%1/a.csv' -file 'out=%1/out/1.csv' -cli -verbose" << QStringList();
    // A single quote can't be escaped inside single quotes, so it's becomes 'it'\''s': close the
    // quote, add an escaped quote, open again. Double quotes and $(x) need no change within single
    // quotes.
    QTest::newRow("quotes and shell characters stay text")
        << "I:it's $(x);O:\"out\":1;0>1"
        << start + "-file 'it'\\''s $(x)=%1/a.csv' -file '\"out\"=%1/out/1.csv' -cli -verbose" << QStringList();
    // The input keeps the shared alias and the output loses its place, so one -file option remains
    // and the second warning follows from the first.
    QTest::newRow("alias on both sides") << "I:x;O:x:1;0>1" << start + "-file 'x=%1/a.csv' -cli -verbose"
                                         << QStringList{"Alias 'x' occurs for both input and output.",
                                                        "No outputs that can be used."};
    // The 0 after the alias is the write mode, here Disabled. The input still counts as connected,
    // although its only output is ignored.
    QTest::newRow("disabled output") << "I:in;O:out:0;0>1" << start + "-file 'in=%1/a.csv' -cli -verbose"
                                     << QStringList{"Output with alias 'out' has 'Write mode'='Disabled' and will be "
                                                    "ignored.",
                                                    "No outputs that can be used."};
    QTest::newRow("empty aliases") << "I:;O::1;0>1" << start + "-cli -verbose"
                                   << QStringList{"Empty input alias.", "No inputs that can be used.",
                                                  "Empty output alias", "No outputs that can be used."};
    QTest::newRow("unconnected") << "I:in;O:out:1" << start + "-cli -verbose"
                                 << QStringList{"Input with alias 'in' is not connected to an output and will be "
                                                "ignored.",
                                                "No inputs that can be used.",
                                                "Output with alias 'out' is not connected to an input and will be "
                                                "ignored.",
                                                "No outputs that can be used."};
    // Both outputs name the file "same" and both inputs read a.csv, so the expected line is the
    // same whichever duplicate is kept. Each alias must appear just once.
    QTest::newRow("repeated aliases")
        << "I:in;I:in;O:out:1:same;O:out:2:same;0>2;1>3"
        << start + "-file 'in=%1/a.csv' -file 'out=%1/out/same.csv' -cli -verbose"
        << QStringList{"Input alias 'in' occurs more than once.", "Output alias 'out' occurs more than once."};
    // The pasted item C takes index 0, so the connection is 1>2 and the output, third in the list,
    // writes out/2.csv. Being passed over, C gives no warning either.
    QTest::newRow("pasted text passed over") << "C;I:in;O:out:3;1>2"
                                             << start + "-file 'in=%1/a.csv' -file 'out=%1/out/2.csv' -cli -verbose"
                                             << QStringList();
}

void TestCommandLineExample::text()
{
    QFETCH(QString, items);
    QFETCH(QString, line);
    QFETCH(QStringList, warnings);
    GraphScene scene;
    buildScene(scene, items, m_dir.path());
    QStringList given;
    // The arguments supply the program's path. The -verbose given here must not show up twice, and
    // noArgumentsNoLine gets one without passing any.
    QCOMPARE(CommandLineExample::text(scene, {QStringLiteral("/opt/dartfold/dartfold"), QStringLiteral("-verbose")},
                                      QStringLiteral("/d/flow.transform"), &given),
             line.arg(m_dir.path()));
    QCOMPARE(given, warnings);
}

void TestCommandLineExample::noArgumentsNoLine()
{
    GraphScene scene;
    buildScene(scene, QStringLiteral("I:in;O:out:1;0>1"), m_dir.path());
    // A leftover entry shows that the list is emptied even when there are no arguments and the
    // result is an empty string.
    QStringList warnings{QStringLiteral("old")};
    QCOMPARE(CommandLineExample::text(scene, {}, QString(), &warnings), QString());
    QCOMPARE(warnings, QStringList());
    // A document without a path still takes its position in the line, as an empty quoted argument.
    QCOMPARE(CommandLineExample::text(scene, {QStringLiteral("dartfold")}, QString(), &warnings),
             QStringLiteral("'dartfold' '' -file 'in=%1/a.csv' -file 'out=%1/out/1.csv' -cli -verbose").arg(m_dir.path()));
}

void TestCommandLineExample::multipleFilesOutput()
{
    QFile file(m_dir.filePath(QStringLiteral("a.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("name,qty\nApple,3\n");
    file.close();
    GraphScene scene;
    // Mode 0 keeps the output disabled during the run below; it is enabled only afterwards, so
    // that the missing column is what the warnings report.
    const QList<Node *> items = buildScene(scene, QStringLiteral("I:in;O:files:0;0>1"), m_dir.path());
    auto *output = static_cast<OutputNode *>(items.at(1));
    output->setSingleOrMulti(int(OutputFileMode::MultipleFiles));
    // The input's columns are known once it has read its file.
    scene.run(GraphScene::Everything, true);
    output->setWriteMode(int(WriteMode::Overwrite));
    QStringList warnings;
    const QString line = CommandLineExample::text(scene, {QStringLiteral("dartfold")}, QString(), &warnings);
    QCOMPARE(warnings, (QStringList{QStringLiteral("Files column not set for multi-file output with alias 'files'."),
                                    QStringLiteral("No outputs that can be used.")}));
    // Column identities come from the dataset the input has read, so this has to follow the run.
    // Setting the column clears both warnings but leaves the line as it was.
    output->setMultiFileColumnRef(items.at(0)->dataset().columnId(0));
    QCOMPARE(CommandLineExample::text(scene, {QStringLiteral("dartfold")}, QString(), &warnings), line);
    QCOMPARE(warnings, QStringList());
}

void TestCommandLineExample::enabledOutputsSummary_data()
{
    QTest::addColumn<int>("outputs");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("last");
    QTest::newRow("within the limit") << 3 << 3 << QString();
    // 25 enabled outputs with a limit of 20 give 20 lines plus one that counts the other 5, so 21
    // in all.
    QTest::newRow("beyond the limit") << 25 << 21 << QStringLiteral("...+5 more");
}

void TestCommandLineExample::enabledOutputsSummary()
{
    QFETCH(int, outputs);
    QFETCH(int, lines);
    QFETCH(QString, last);
    // The disabled output is not part of the expected count; "files" is, which is why the loop
    // adds one fewer than outputs. For 3 it adds items 2 and 3, writing out/2.csv and out/3.csv.
    // Nothing is connected, and the summary lists them all the same.
    QStringList description{QStringLiteral("O:off:0"), QStringLiteral("O:files:1")};
    for (int i = 0; i < outputs - 1; ++i)
        description.append(QStringLiteral("O:o%1:2").arg(i));
    GraphScene scene;
    const QList<Node *> items = buildScene(scene, description.join(QLatin1Char(';')), m_dir.path());
    static_cast<OutputNode *>(items.at(1))->setSingleOrMulti(int(OutputFileMode::MultipleFiles));
    QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    QFile existing(m_dir.filePath(QStringLiteral("out/2.csv")));
    // Opening for writing creates the empty file, so item 2 is reported as existing and item 3 as
    // not.
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QStringList summary = CommandLineExample::enabledOutputsSummary(scene, 20);
    QCOMPARE(summary.size(), lines);
    if (!last.isEmpty()) {
        QCOMPARE(summary.last(), last);
        return;
    }
    // Sorting keeps the check independent of the order in which the scene hands out its items.
    QStringList sorted = summary;
    sorted.sort();
    QCOMPARE(sorted, (QStringList{QStringLiteral("%1/out/2.csv (Write mode=Append, exists)").arg(m_dir.path()),
                                  QStringLiteral("%1/out/3.csv (Write mode=Append, doesn't exist)").arg(m_dir.path()),
                                  QStringLiteral("Multiple files (paths calculated from data)")}));
}

void TestCommandLineExample::dialog_data()
{
    QTest::addColumn<QString>("warnings");
    QTest::newRow("no warnings") << QString();
    QTest::newRow("warnings") << QStringLiteral("Empty input alias.\nNo inputs that can be used.");
}

void TestCommandLineExample::dialog()
{
    QFETCH(QString, warnings);
    const QString line = QStringLiteral("'dartfold' '/d/a.transform' -cli -verbose");
    CommandLineDialog dialog(nullptr, line, warnings);
    auto *warningsEdit = dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_warningsPlainTextEdit"));
    // The dialog is never shown here, so isVisible would be false in both rows; isHidden tells
    // whether the widget itself was hidden. The lookups go by object name and give null if a name
    // changes in the dialog.
    QCOMPARE(warningsEdit->isHidden(), warnings.isEmpty());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_warningsLabel"))->isHidden(), warnings.isEmpty());
    QCOMPARE(warningsEdit->toPlainText(), warnings);
    QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_plainTextEdit"))->toPlainText(), line);
    dialog.onCopy();
    QCOMPARE(QGuiApplication::clipboard()->text(), line);
}

void TestCommandLineExample::dialogSize_data()
{
    // resize: what the user makes of the window at a first opening, if anything.
    QTest::addColumn<QSize>("resize");
    QTest::addColumn<QSize>("size");
    // An invalid QSize means the user leaves the window alone, so this row opens the dialog once
    // and expects the default size.
    QTest::newRow("first opening") << QSize() << QSize(680, 395);
    QTest::newRow("size kept from the last opening") << QSize(720, 480) << QSize(720, 480);
}

void TestCommandLineExample::dialogSize()
{
    QFETCH(QSize, resize);
    QFETCH(QSize, size);
    // A geometry left by an earlier row or run would replace the default size, so it is removed
    // before the window exists.
    settings()->remove(QStringLiteral("command_line_window_geometry"));
    removeAutoRecoveryFile();
    MainWindow window({QStringLiteral("dartfold")});
    buildScene(*window.scene(), QStringLiteral("I:in;O:out:1;0>1"), m_dir.path());
    QVERIFY(window.saveDocumentTo(m_dir.filePath(QStringLiteral("size.transform"))));
    // The dialog is modal: look at it once it runs, then close it.
    const auto open = [this, &window](const QSize &resizeTo) {
        QSize shown;
        // Queued before the trigger because that call blocks until the dialog closes; the timer
        // then fires inside the dialog's own event loop. The references stay valid for the same
        // reason.
        QTimer::singleShot(0, this, [&shown, &resizeTo] {
            if (auto *dialog = qobject_cast<CommandLineDialog *>(QApplication::activeModalWidget())) {
                // Taken before the resize, so open returns the size the dialog came up with. If no
                // such dialog is active, shown stays invalid and the comparison fails.
                shown = dialog->size();
                if (resizeTo.isValid())
                    dialog->resize(resizeTo);
                dialog->reject();
            }
        });
        window.findChild<QAction *>(QStringLiteral("m_fileCommandLineAction"))->trigger();
        return shown;
    };
    // The first opening must still have the default 680 x 395 and leaves 720 x 480 behind; the
    // second, which resizes nothing, must come up with that.
    if (resize.isValid())
        QCOMPARE(open(resize), QSize(680, 395));
    QCOMPARE(open(QSize()), size);
}

DARTFOLD_TEST_APPLESS_MAIN(TestCommandLineExample)
#include "tst_commandlineexample.moc"
