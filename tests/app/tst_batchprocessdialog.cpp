// The batch dialog without a display: which documents it refuses, the table
// it builds from a document, and what it keeps when it closes.
#include <QtTest>

#include "app/batchitems.h"
#include "app/batchprocessdialog.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/autorecovery.h"
#include "io/batchvalues.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "ui/panels/browsefilewidget.h"
#include "ui/parameters/tablewidget.h"

#include "../core/testapplication.h"
#include "scenedescription.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <csignal>

#include <sys/resource.h>

namespace {

// Gives null when the cell holds a plain item instead of a path widget, as a multiple-files output
// does. Callers that dereference the result must therefore pass a column that has a path, and
// focusName() checks for null.
BrowseFileWidget *pathCell(BatchProcessDialog &dialog, int row, int column)
{
    return qobject_cast<BrowseFileWidget *>(dialog.findChild<TableWidget *>()->cellWidget(row, column));
}

// The focused widget as a person sees it: a cell's field or button, or a control of the dialog.
QString focusName(BatchProcessDialog &dialog)
{
    // No widget has the focus while no window of the application is active, so the result is then
    // a null string and a comparison with an expected name fails.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QString();
    auto *table = dialog.findChild<TableWidget *>();
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            auto *cell = pathCell(dialog, row, column);
            // The focus sits on a child of the cell, never on a cell counted as its own ancestor.
            // Whatever child is not the line edit is reported as the button, so field and button
            // of cell 0,1 read "cell 0,1 field" and "cell 0,1 button".
            if (cell && cell->isAncestorOf(focus))
                return QStringLiteral("cell %1,%2 %3").arg(row).arg(column).arg(
                    focus == cell->lineEdit() ? QStringLiteral("field") : QStringLiteral("button"));
        }
    }
    return focus->objectName();
}

// Types text into a field as a person does: all of it selected, then replaced.
void typeInto(QLineEdit *field, const QString &text)
{
    // The click gives the field the focus, and the closing Tab takes it away again. A QLineEdit
    // reports the end of an edit when it loses the focus, so the new text is in place before the
    // caller touches the next control.
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// An unreadable or absent file and an empty one give the same empty result. Callers that compare
// contents before and after must first make sure that they started with something, while others
// use the empty result to mean that no file was written.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a person sets in the dialog before pressing Process.
struct BatchChoices
{
    QString inputCell;  // empty: as the dialog fills it
    QString outputCell; // empty: as the dialog fills it
    bool clearAppend = false;
    QString log;        // empty: no log
    bool appendToLog = false;
    // Bytes a file may grow to while the batch runs, as on a nearly full disk; 0: no limit.
    rlim_t fileSizeLimit = 0;
};

// Presses the button with files limited to the size given (none for 0).
void clickWithFileSizeLimit(QPushButton *button, rlim_t bytes)
{
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // A write past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored the write fails with EFBIG instead, which is the error the batch is meant to
    // report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    if (bytes > 0) {
        // Only the soft limit is lowered. An unprivileged process may raise that again up to the
        // hard limit, but could not undo a lowered hard limit.
        struct rlimit limit = saved;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit holds for every file the process writes, not just the log, so it covers nothing
    // but the click. The old limit comes back before the old signal handler, so at no moment can
    // the low limit meet the default action.
    QTest::mouseClick(button, Qt::LeftButton);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

} // namespace

// Qt Test calls init() before each test function and again for each row of its _data function.
// Tests on BatchProcessDialog itself pass in their own scene and BatchValues, while those about
// files go through a MainWindow with processInWindow(), which drives the real dialog by clicks and
// keys.
class TestBatchProcessDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void refusals_data();
    void refusals();
    void windowShowsRefusal();
    void tableFromDocument();
    void rowsAndSettingsKept();
    void processFromTable();
    void windowKeepsTableOfDialog();
    void enterEndsCellEdit_data();
    void enterEndsCellEdit();
    void tabThroughCells();
    void batchLeavesTheFlowsFiles_data();
    void batchLeavesTheFlowsFiles();
    void failedLogWriteLeavesTheLog_data();
    void failedLogWriteLeavesTheLog();
    void wildcardReadsOnlyData_data();
    void wildcardReadsOnlyData();
    void clearStepKeepsWhatTheBatchAppended_data();
    void clearStepKeepsWhatTheBatchAppended();
    void batchesNeverReadWhatTheyWrite_data();
    void batchesNeverReadWhatTheyWrite();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Input "in" reading a.csv into output "out" and a multiple-files output
    // "multi"; input "loose" reaches nothing.
    void buildDocument(GraphScene &scene);
    // folder/guard.transform: input "in" reading a.csv into output "out",
    // Append, writing out/guard_out.csv.
    QString writeGuardDocument() const;
    // Opens the document in the window, makes the choices in its batch
    // dialog, presses Process and returns the log pane's text.
    QString processInWindow(const QString &document, const BatchChoices &choices);

    // Collects the message boxes the program would show, so tests can check their number, icon and
    // text. init() empties the list for each row.
    TestApplication m_application;
    // One folder serves the whole test object, so files written by one test or data row are still
    // there for the next. A test that depends on a file being absent or fresh has to remove or
    // rewrite it itself.
    QTemporaryDir m_dir;
};

void TestBatchProcessDialog::init()
{
    // Messages of the previous row must not count in this one, since the tests compare exact
    // numbers.
    m_application.messages.clear();
    QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    QFile file(path(QStringLiteral("a.csv")));
    // Opening for writing truncates, so a.csv has the same content at the start of each row even
    // if a test before it changed the file.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("name,qty\nApple,3\n");
}

void TestBatchProcessDialog::refusals_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QString>("message");
    QTest::newRow("no output") << "I:in" << "There must be at least 1 output item for batch processing.";
    QTest::newRow("input without alias") << "I:in;I:;O:out:1;0>2"
                                         << "All input items must have an alias for batch processing.";
    QTest::newRow("only pasted text") << "C;O:out:1;0>1" << "There must be at least 1 file input for batch processing.";
    QTest::newRow("output without alias") << "I:in;O::1;0>1"
                                          << "All output items must have an alias for batch processing.";
    QTest::newRow("two outputs, one alias") << "I:in;O:out:1;O:out:2;0>1;0>2"
                                            << "Cannot have more than 1 output item with the same alias (out).";
    QTest::newRow("every output disabled")
        << "I:in;O:out:0;0>1" << "There must be at least 1 output item that does not have 'Write mode'='Disabled'.";
    QTest::newRow("alias on both sides")
        << "I:x;O:x:1;0>1" << "Input and Output items cannot have the same alias for batch processing ('x').";
    // Here the positions are in=0, off=1, C=2 and on=3. The file input reaches only the output
    // with mode 0, which is disabled, and the enabled output is fed by pasted text alone, so no
    // file in a row could change what is written.
    QTest::newRow("file input reaches only a disabled output")
        << "I:in;O:off:0;C;O:on:1;0>1;2>3" << "At least 1 file input must be connected to a non-disabled file output.";
    // An empty text means that the document is accepted. The unconnected pasted text has no alias
    // either, which shows that neither its alias nor its missing connection stands in the way.
    QTest::newRow("runnable") << "I:in;O:out:3;C;0>1" << "";
}

void TestBatchProcessDialog::refusals()
{
    QFETCH(QString, items);
    QFETCH(QString, message);
    GraphScene scene;
    buildScene(scene, items, m_dir.path());
    // The check works on the scene alone, so the refusals can be tested without creating a window
    // or a dialog.
    QCOMPARE(BatchItems::refusalText(scene), message);
}

void TestBatchProcessDialog::windowShowsRefusal()
{
    // Removed before the window is constructed, so that a recovery file left by an earlier window
    // plays no part in the count of messages below.
    removeAutoRecoveryFile();
    MainWindow window({QStringLiteral("dartfold")});
    buildScene(*window.scene(), QStringLiteral("I:in;O:out:0;0>1"), m_dir.path());
    // A refused document opens no modal dialog, so trigger() returns by itself and no timer is
    // needed to close anything, unlike in windowKeepsTableOfDialog().
    window.findChild<QAction *>(QStringLiteral("m_fileBatchProcessAction"))->trigger();
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("There must be at least 1 output item that does not have 'Write mode'='Disabled'."));
    // Asking for a batch that is refused must not count as a change to the document.
    QVERIFY(!window.isWindowModified());
}

void TestBatchProcessDialog::buildDocument(GraphScene &scene)
{
    // Positions are in=0, out=1, multi=2 and loose=3, so "in" feeds both outputs and nothing
    // leaves "loose". The description has no field for single or multiple files, so that is set on
    // the finished scene.
    buildScene(scene, QStringLiteral("I:in;O:out:1;O:multi:1;I:loose;0>1;0>2"), m_dir.path());
    for (IONode *output : scene.outputNodes()) {
        if (output->alias() == QStringLiteral("multi"))
            static_cast<OutputNode *>(output)->setSingleOrMulti(int(OutputFileMode::MultipleFiles));
    }
}

void TestBatchProcessDialog::tableFromDocument()
{
    GraphScene scene;
    buildDocument(scene);
    BatchValues values;
    BatchProcessDialog dialog(nullptr, &scene, &values, QString());
    // Filling the table from the document is not an edit. The flag has to start out false for the
    // check after onAddRow() to mean anything.
    QVERIFY(!dialog.isWindowModified());
    // The input column comes first, then the outputs by alias: "multi" stands before "out"
    // although the scene lists them the other way round. "loose" gets no column, only a line in
    // the log pane. The cell numbers below rest on this order: 0 is in, 1 is multi, 2 is out.
    QCOMPARE(dialog.columnAliases(), (QStringList{QStringLiteral("in"), QStringLiteral("multi"), QStringLiteral("out")}));
    auto *table = dialog.findChild<TableWidget *>();
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers.append(table->horizontalHeaderItem(column)->text());
    QCOMPARE(headers, (QStringList{QStringLiteral("Input alias=in"), QStringLiteral("Output alias='multi' (Overwrite)"),
                                   QStringLiteral("Output alias='out' (Overwrite)")}));
    QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_logTextEdit"))->toPlainText(),
             QStringLiteral("Input with alias 'loose' is not connected to an output and will be ignored."));
    // Both outputs overwrite, so there is nothing to clear before an append. isHidden() is used
    // because the dialog is never shown here: isVisible() would be false for each of its children,
    // whatever the dialog decided.
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("m_clearAppendCheckBox"))->isHidden());

    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(pathCell(dialog, 0, 0)->path(true), path(QStringLiteral("a.csv")));
    QCOMPARE(pathCell(dialog, 0, 0)->mode(), 0);
    QCOMPARE(pathCell(dialog, 0, 2)->path(true), path(QStringLiteral("out/1_{in}.csv")));
    QCOMPARE(pathCell(dialog, 0, 2)->mode(), 1);
    // A multiple-files output has no single path to edit, so its cell is a disabled item with a
    // fixed text and not a path widget.
    const QTableWidgetItem *multiple = table->item(0, 1);
    QCOMPARE(multiple->text(), QStringLiteral("Multiple files"));
    QVERIFY(!(multiple->flags() & Qt::ItemIsEnabled));

    // A new row copies the one above, edits included.
    pathCell(dialog, 0, 0)->setPath(path(QStringLiteral("*.csv")));
    dialog.onAddRow();
    QVERIFY(dialog.isWindowModified());
    QCOMPARE(pathCell(dialog, 1, 0)->path(true), path(QStringLiteral("*.csv")));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("Multiple files"));
    const QList<BatchRow> rows = dialog.tableRows();
    QCOMPARE(rows.size(), 2);
    // The rows handed on carry a flag for a multiple-files output, so the text shown in its cell
    // need not be interpreted as a path.
    QVERIFY(rows.at(1).value(QStringLiteral("multi")).multipleFiles);
    QCOMPARE(rows.at(1).value(QStringLiteral("out")).text, path(QStringLiteral("out/1_{in}.csv")));

    auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("m_removeButton"));
    // Removing works on the selected rows, so the button stays disabled until there is a
    // selection.
    QVERIFY(!remove->isEnabled());
    table->selectRow(0);
    QVERIFY(remove->isEnabled());
    dialog.onRemoveRows();
    QCOMPARE(table->rowCount(), 1);
    // With no rows left there is nothing to run, and Process must be disabled.
    dialog.onClear();
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("m_processButton"))->isEnabled());
}

void TestBatchProcessDialog::rowsAndSettingsKept()
{
    GraphScene scene;
    buildDocument(scene);
    BatchValues values;
    // The tips choice lives in the application settings and so outlasts the dialog. It is set here
    // so that the first check does not depend on what was stored before.
    settings()->setBatchShowTips(true);
    {
        // The dialog is neither accepted nor rejected but simply destroyed at the end of this
        // scope. What it keeps must have reached the values and the settings by then.
        BatchProcessDialog dialog(nullptr, &scene, &values, path(QStringLiteral("flow.v2.transform")));
        // The suggested log lies beside the document, and its name is cut at the first dot:
        // flow.v2.transform gives flow_log_{datetime}.txt, not flow.v2_log_{datetime}.txt.
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("m_logLineEdit"))->text(),
                 path(QStringLiteral("flow_log_{datetime}.txt")));
        QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("m_helpLabel"))->isHidden());
        dialog.onAddRow();
        pathCell(dialog, 1, 0)->setPath(path(QStringLiteral("b.csv")));
        dialog.findChild<QCheckBox *>(QStringLiteral("m_tipsCheckBox"))->setChecked(false);
        dialog.findChild<QCheckBox *>(QStringLiteral("m_logCheckBox"))->setChecked(true);
        dialog.findChild<QCheckBox *>(QStringLiteral("m_verboseCheckBox"))->setChecked(true);
    }
    QCOMPARE(values.rowCount(), 2);
    QCOMPARE(values.value(0, QStringLiteral("in")), path(QStringLiteral("a.csv")));
    // Row 1 began as a copy of row 0 and was then edited, so the two values also show that the
    // copy is independent of its source.
    QCOMPARE(values.value(1, QStringLiteral("in")), path(QStringLiteral("b.csv")));
    // The multiple-files cell has no path, so its display text must not be stored as if it were
    // one.
    QCOMPARE(values.value(1, QStringLiteral("multi")), QString());
    QVERIFY(values.logEnabled());
    QVERIFY(values.verbose());
    QVERIFY(!values.append());
    QVERIFY(!settings()->batchShowTips());

    // The path b.csv appears nowhere in the scene, so finding it again in row 1 shows that kept
    // values take precedence over what the document would suggest.
    BatchProcessDialog reopened(nullptr, &scene, &values, QString());
    QCOMPARE(reopened.findChild<TableWidget *>()->rowCount(), 2);
    QCOMPARE(pathCell(reopened, 1, 0)->path(true), path(QStringLiteral("b.csv")));
    QVERIFY(reopened.findChild<QLabel *>(QStringLiteral("m_helpLabel"))->isHidden());
    // The log path can be edited because the log was switched on in the first dialog and that
    // choice was kept.
    QVERIFY(reopened.findChild<QLineEdit *>(QStringLiteral("m_logLineEdit"))->isEnabled());
    reopened.findChild<QCheckBox *>(QStringLiteral("m_tipsCheckBox"))->setChecked(true);
    QVERIFY(!reopened.findChild<QLabel *>(QStringLiteral("m_helpLabel"))->isHidden());
}

void TestBatchProcessDialog::processFromTable()
{
    GraphScene scene;
    buildDocument(scene);
    BatchValues values;
    // Values set beforehand fill row 0 in place of the document's own paths. The batch must then
    // write out/result.csv, a name the document does not contain.
    values.setValue(0, QStringLiteral("in"), path(QStringLiteral("a.csv")));
    values.setValue(0, QStringLiteral("out"), path(QStringLiteral("out/result.csv")));
    BatchProcessDialog dialog(nullptr, &scene, &values, QString());
    auto *table = dialog.findChild<TableWidget *>();
    const int columns = table->columnCount();
    // Escape or the window's close button during the batch would pull the
    // dialog away under the run.
    int rejected = 0;
    connect(&dialog, &QDialog::rejected, this, [&rejected] { ++rejected; });
    auto *log = dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_logTextEdit"));
    // The pane changes while the batch reports its progress, which gives a moment inside the run
    // to attempt the close. The isProcessing() test keeps text changes outside the run from
    // closing the dialog.
    connect(log, &QPlainTextEdit::textChanged, &dialog, [&dialog] {
        if (dialog.isProcessing())
            dialog.reject();
    });
    dialog.onProcess();
    QCOMPARE(rejected, 0);
    // The table must still be whole after the run, and the buttons back in their idle state.
    QCOMPARE(table->columnCount(), columns);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("m_processButton"))->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("m_stopButton"))->isEnabled());
    const QString text = log->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("1 run of the .transform file")), qPrintable(text));
    QFile result(path(QStringLiteral("out/result.csv")));
    QVERIFY(result.open(QIODevice::ReadOnly));
    QVERIFY(result.readAll().contains("Apple,3"));
    // Once the batch has ended the same call closes the dialog. This also shows that the counter
    // works, so the 0 above came from the refused closes.
    dialog.reject();
    QCOMPARE(rejected, 1);
}

void TestBatchProcessDialog::windowKeepsTableOfDialog()
{
    removeAutoRecoveryFile();
    MainWindow window({QStringLiteral("dartfold")});
    buildScene(*window.scene(), QStringLiteral("I:in;O:out:1;0>1"), m_dir.path());
    bool closed = false;
    // The dialog is modal: close it once it runs.
    QTimer::singleShot(0, this, [&closed] {
        // The timer was queued before trigger(), so it fires inside the event loop of the modal
        // dialog. Without the reject() that loop would not end and trigger() would not return.
        if (auto *dialog = qobject_cast<BatchProcessDialog *>(QApplication::activeModalWidget())) {
            dialog->onAddRow();
            dialog->reject();
            closed = true;
        }
    });
    window.findChild<QAction *>(QStringLiteral("m_fileBatchProcessAction"))->trigger();
    // The lambda does nothing if it finds no batch dialog, so this tells a missing dialog apart
    // from a table that was not kept.
    QVERIFY(closed);
    QVERIFY(m_application.messages.isEmpty());
    // Rejecting the dialog does not discard the table: the added row, a copy of the first, reaches
    // the window and marks it as modified, and no question is asked on the way.
    QCOMPARE(window.batchValues().rowCount(), 2);
    QCOMPARE(window.batchValues().value(1, QStringLiteral("in")), path(QStringLiteral("a.csv")));
    QVERIFY(window.isWindowModified());
}

void TestBatchProcessDialog::enterEndsCellEdit_data()
{
    QTest::addColumn<int>("key");
    // Qt gives the main key and the keypad key different codes, so handling one does not cover the
    // other.
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestBatchProcessDialog::enterEndsCellEdit()
{
    QFETCH(int, key);
    GraphScene scene;
    buildScene(scene, QStringLiteral("I:in;O:out:1;0>1"), m_dir.path());
    BatchValues values;
    // No other test writes entered.csv, so its existence at the end could only mean that a batch
    // ran.
    values.setValue(0, QStringLiteral("out"), path(QStringLiteral("out/entered.csv")));
    BatchProcessDialog dialog(nullptr, &scene, &values, QString());
    dialog.show();
    // Focus and key handling need an active window, and without a window manager nothing would
    // make the dialog active by itself.
    QApplication::setActiveWindow(&dialog);
    QLineEdit *field = pathCell(dialog, 0, 0)->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, path(QStringLiteral("*.csv")));
    // In a QDialog, Return that nobody accepts presses the default button. The cell therefore has
    // to use up the key itself, or ending an edit would start the batch.
    QTest::keyClick(field, Qt::Key(key));
    // The edit is taken; the batch waits for Process.
    QCOMPARE(pathCell(dialog, 0, 0)->path(true), path(QStringLiteral("*.csv")));
    QVERIFY(dialog.isWindowModified());
    // The second press comes with no edit left to finish. It must not fall through to the dialog's
    // buttons either.
    QTest::keyClick(field, Qt::Key(key));
    const QString log = dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_logTextEdit"))->toPlainText();
    // This scene has no unconnected input, so the pane starts empty and any text in it would come
    // from a run.
    QVERIFY2(log.isEmpty(), qPrintable(log));
    QVERIFY(!QFile::exists(path(QStringLiteral("out/entered.csv"))));
    QVERIFY(dialog.isVisible());
}

void TestBatchProcessDialog::tabThroughCells()
{
    GraphScene scene;
    buildScene(scene, QStringLiteral("I:in;O:out:1;0>1"), m_dir.path());
    BatchValues values;
    BatchProcessDialog dialog(nullptr, &scene, &values, QString());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("m_addButton")), Qt::LeftButton);
    auto *tips = dialog.findChild<QCheckBox *>(QStringLiteral("m_tipsCheckBox"));
    // Tab moves from wherever the focus is, so the walk needs a known start, the control just
    // before the table.
    tips->setFocus(Qt::TabFocusReason);
    // Cell by cell, row by row, then on to the buttons below the table; Stop is
    // disabled until a batch runs.
    const QStringList order{QStringLiteral("m_tipsCheckBox"), QStringLiteral("cell 0,0 field"),
                            QStringLiteral("cell 0,0 button"), QStringLiteral("cell 0,1 field"),
                            QStringLiteral("cell 0,1 button"), QStringLiteral("cell 1,0 field"),
                            QStringLiteral("cell 1,0 button"), QStringLiteral("cell 1,1 field"),
                            QStringLiteral("cell 1,1 button"), QStringLiteral("m_processButton"),
                            QStringLiteral("m_soundCheckBox")};
    auto *table = dialog.findChild<TableWidget *>();
    // Entry 0 is where the focus already is, so the first Tab must lead to entry 1. Each key goes
    // to the widget that has the focus at that moment, as it would for a person typing.
    for (int step = 1; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(dialog), order.at(step));
        // The current row has to follow the focus, since moving between cell widgets does not by
        // itself change the table's current cell.
        if (order.at(step).startsWith(QStringLiteral("cell 1")))
            QCOMPARE(table->currentRow(), 1);
    }
    // After the forward walk the focus is on the last of the 11 entries, index 10, so the way back
    // starts at index 9 and ends on the tips box at 0.
    for (int step = order.size() - 2; step >= 0; --step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(dialog), order.at(step));
        if (order.at(step).startsWith(QStringLiteral("cell 0")))
            QCOMPARE(table->currentRow(), 0);
    }
}

QString TestBatchProcessDialog::writeGuardDocument() const
{
    // Mode 2 is Append and the fourth field names the output file. Because the output appends,
    // out/guard_out.csv grows from one batch to the next unless a test removes it.
    return writeDescribedDocument(m_dir.path(), QStringLiteral("guard"), QStringLiteral("I:in;O:out:2:guard_out;0>1"),
                                  false);
}

QString TestBatchProcessDialog::processInWindow(const QString &document, const BatchChoices &choices)
{
    removeAutoRecoveryFile();
    MainWindow window({QStringLiteral("dartfold")});
    // The returned text matches none of the lines the callers look for, so they fail and show it
    // as the reason.
    if (!window.openDocument(document))
        return QStringLiteral("not opened");
    QString pane;
    // The lambda fills pane and reads choices by reference. Both outlive it, as it runs inside the
    // modal loop that trigger() starts below.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<BatchProcessDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Columns are fixed here: 0 is the input and 1 the output. Documents passed in need
        // exactly one of each, both with a path.
        if (!choices.inputCell.isEmpty())
            typeInto(pathCell(*dialog, 0, 0)->lineEdit(), choices.inputCell);
        if (!choices.outputCell.isEmpty())
            typeInto(pathCell(*dialog, 0, 1)->lineEdit(), choices.outputCell);
        auto *clearAppend = dialog->findChild<QCheckBox *>(QStringLiteral("m_clearAppendCheckBox"));
        // A click toggles, so it is made only when the state differs from the one wanted. It aims
        // near the left edge because a check box stretched by its layout takes clicks only on its
        // box and label, which its centre may miss.
        if (clearAppend->isChecked() != choices.clearAppend)
            QTest::mouseClick(clearAppend, Qt::LeftButton, {}, QPoint(8, clearAppend->height() / 2));
        auto *logBox = dialog->findChild<QCheckBox *>(QStringLiteral("m_logCheckBox"));
        // A log is wanted exactly when a name was given. The box comes before the name, because
        // the name field takes no typing while the log is off.
        if (logBox->isChecked() != !choices.log.isEmpty())
            QTest::mouseClick(logBox, Qt::LeftButton, {}, QPoint(8, logBox->height() / 2));
        if (!choices.log.isEmpty()) {
            typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("m_logLineEdit")), choices.log);
            auto *mode = dialog->findChild<QComboBox *>(QStringLiteral("m_logModeComboBox"));
            mode->setFocus();
            // Home picks the first entry of the list and End the last, which stand for overwriting
            // and appending. An entry added at either end would change what the tests choose.
            QTest::keyClick(mode, choices.appendToLog ? Qt::Key_End : Qt::Key_Home);
        }
        // The batch runs to its end within this click, so the pane read next holds the complete
        // report.
        clickWithFileSizeLimit(dialog->findChild<QPushButton *>(QStringLiteral("m_processButton")),
                               choices.fileSizeLimit);
        pane = dialog->findChild<QPlainTextEdit *>(QStringLiteral("m_logTextEdit"))->toPlainText();
        dialog->reject();
    });
    window.findChild<QAction *>(QStringLiteral("m_fileBatchProcessAction"))->trigger();
    // The edited table leaves the window modified. The flag is dropped because the window is about
    // to be destroyed and its changes are not wanted.
    window.setWindowModified(false);
    return pane;
}

void TestBatchProcessDialog::batchLeavesTheFlowsFiles_data()
{
    QTest::addColumn<QString>("kept");     // the file that stays as it was
    QTest::addColumn<bool>("clearAppend"); // else the log names the file
    QTest::addColumn<bool>("appendToLog");
    QTest::addColumn<QString>("line");     // %1: the file
    QTest::addColumn<QString>("errors");   // of the batch

    // The place for the path stays open here and is filled in by the test, which compares whole
    // lines of the pane.
    const QString logLine = QStringLiteral("Unable to write to log file '%1': ");
    const QString clearLine = QStringLiteral("  Output: alias='out', location='%1', write mode=Append, action=already "
                                             "exists, unable to clear before first append: ");
    const QString input = QStringLiteral("it is an input file of this flow.");
    const QString document = QStringLiteral("it is this .transform document.");
    QTest::newRow("log over the input, Overwrite")
        << "a.csv" << false << false << logLine + input << "1 input/transform/output error";
    QTest::newRow("log over the input, Append")
        << "a.csv" << false << true << logLine + input << "1 input/transform/output error";
    QTest::newRow("log over the document, Overwrite")
        << "guard.transform" << false << false << logLine + document << "1 input/transform/output error";
    QTest::newRow("log over the document, Append")
        << "guard.transform" << false << true << logLine + document << "1 input/transform/output error";
    // The clear is refused, and so is the write that follows it.
    QTest::newRow("clearing the input") << "a.csv" << true << false << clearLine + input
                                        << "2 input/transform/output errors";
    QTest::newRow("clearing the document") << "guard.transform" << true << false << clearLine + document
                                           << "2 input/transform/output errors";
}

// Neither the log nor the clearing of an Append output ever overwrites,
// appends to or deletes the open document or a file the batch reads.
void TestBatchProcessDialog::batchLeavesTheFlowsFiles()
{
    QFETCH(QString, kept);
    QFETCH(bool, clearAppend);
    QFETCH(bool, appendToLog);
    QFETCH(QString, line);
    QFETCH(QString, errors);

    const QString file = path(kept);
    const QString document = writeGuardDocument();
    // Read only after writeGuardDocument(), since that rewrites the document, which is itself the
    // file to be kept in some rows.
    const QByteArray before = fileBytes(file);
    // fileBytes() is also empty for a file it cannot read. Without this check, two failed reads
    // would compare as equal and the test would pass for nothing.
    QVERIFY(!before.isEmpty());
    BatchChoices choices;
    if (clearAppend) {
        // The output cell now names a file the batch needs, the input or the document, so both the
        // clearing and the append that follows are aimed at it.
        choices.outputCell = file;
        choices.clearAppend = true;
    } else {
        choices.log = file;
        choices.appendToLog = appendToLog;
    }
    const QString pane = processInWindow(document, choices);
    QCOMPARE(fileBytes(file), before);
    const QStringList lines = pane.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(line.arg(file)), qPrintable(pane));
    QVERIFY2(lines.contains(errors), qPrintable(pane));
    // The refusal does not cancel the batch: the single row still counts as one run.
    QVERIFY2(lines.contains(QStringLiteral("1 run of the .transform file")), qPrintable(pane));
    if (clearAppend) {
        QVERIFY2(lines.contains(QStringLiteral("File '%1' not written.").arg(file)), qPrintable(pane));
        QVERIFY2(lines.contains(QStringLiteral("2 errors")), qPrintable(pane));
    } else {
        // Without its log the batch reads and writes as it would with one.
        QVERIFY2(lines.contains(QStringLiteral("0 errors")), qPrintable(pane));
        // The output must hold the data row and none of the log's own wording, so the log text did
        // not end up in the output instead.
        const QByteArray written = fileBytes(path(QStringLiteral("out/guard_out.csv")));
        QVERIFY2(written.contains("1,2") && !written.contains("batch run"), written.constData());
    }
}

void TestBatchProcessDialog::failedLogWriteLeavesTheLog_data()
{
    QTest::addColumn<QString>("log");
    QTest::addColumn<bool>("appendToLog");
    QTest::addColumn<QString>("reason");
    // On Linux this device opens normally and fails each write with ENOSPC, so the failure comes
    // at the write and not when the log is opened.
    QTest::newRow("a device that is always full") << "/dev/full" << false << "No space left on device";
    // The size limit lets the output be written, but not the log.
    QTest::newRow("a file at the size limit, Append") << "batch.log" << true << "File too large";
    QTest::newRow("a file at the size limit, Overwrite") << "batch.log" << false << "File too large";
}

// A log write that fails is said once in the pane; the file stays as it was
// and the batch goes on.
void TestBatchProcessDialog::failedLogWriteLeavesTheLog()
{
    QFETCH(QString, log);
    QFETCH(bool, appendToLog);
    QFETCH(QString, reason);
    // A name with a leading slash is used as it is, others go into the test folder. Later, file !=
    // log therefore means that an ordinary file with earlier content is involved.
    const QString file = log.startsWith(QLatin1Char('/')) ? log : path(log);
    // 600 bytes already exceed the limit of 512, so an append fails from its first byte. When
    // overwriting, the same 600 bytes must survive, so the old log may not be emptied before the
    // new text is known to fit.
    const QByteArray earlier(600, 'x');
    // The output appends and may be left over from earlier batches. If it came near 512 bytes, its
    // own write would fail too and the expected 0 errors would not hold.
    QFile::remove(path(QStringLiteral("out/guard_out.csv")));
    if (file != log) {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(earlier);
    }
    BatchChoices choices;
    choices.log = file;
    choices.appendToLog = appendToLog;
    choices.fileSizeLimit = 512;
    const QString pane = processInWindow(writeGuardDocument(), choices);

    const QStringList lines = pane.split(QLatin1Char('\n'));
    const QString failure = QStringLiteral("Unable to write to log file '%1': %2").arg(file, reason);
    QVERIFY2(lines.count(failure) == 1, qPrintable(pane));
    QCOMPARE(lines.filter(QStringLiteral("log file")).size(), 2); // with "Writing to log file"
    QVERIFY2(lines.contains(QStringLiteral("0 input/transform/output errors")), qPrintable(pane));
    if (file != log)
        QCOMPARE(fileBytes(file), earlier);
}

void TestBatchProcessDialog::wildcardReadsOnlyData_data()
{
    QTest::addColumn<QString>("pattern"); // in the folder of the rows
    QTest::addColumn<QString>("log"); // appended, in that folder; empty: none
    QTest::addColumn<int>("runs");
    QTest::addColumn<QByteArray>("written");

    // The output starts with a UTF-8 byte order mark and ends lines with CRLF, unlike the inputs.
    // The header appears once, since the second file is appended below the first. The escape \xBF
    // ends at the x only because x is no hex digit; a header starting with a to f would be
    // swallowed by it.
    const QByteArray both("\xEF\xBB\xBFx,y\r\n1,2\r\n3,4\r\n");
    QTest::newRow("a log appended beside the rows") << "*.txt" << "guard_log.txt" << 2 << both;
    // A log of an earlier batch of that name, as the default name gives it, is there too.
    QTest::newRow("a log named by the time beside the rows") << "*.txt" << "guard_log_{datetime}.txt" << 2 << both;
    // The document's lock and a temporary workbook left by an ended write.
    QTest::newRow("the program's hidden files") << ".*" << QString() << 0 << QByteArray();
}

// A row's wildcard reads data alone: never the batch's own log, nor the lock
// and temporary files of the program.
void TestBatchProcessDialog::wildcardReadsOnlyData()
{
    QFETCH(QString, pattern);
    QFETCH(QString, log);
    QFETCH(int, runs);
    QFETCH(QByteArray, written);

    const QString rows = path(QStringLiteral("rows"));
    // Starts from an empty folder, so that logs or rows of an earlier data row cannot match the
    // wildcard.
    QDir(rows).removeRecursively();
    QVERIFY(QDir().mkpath(rows));
    // The document is saved in the same folder as the rows, which puts its lock file within reach
    // of the ".*" pattern.
    const QString document = writeDescribedDocument(rows, QStringLiteral("guard"),
                                                    QStringLiteral("I:in;O:out:2:guard_out;0>1"), false);
    const QByteArray a("x,y\n1,2\n");
    const QByteArray b("x,y\n3,4\n");
    // The hidden file holds valid rows, so reading it by mistake would show as an extra run and as
    // extra output, not merely as an error.
    QList<QPair<QString, QByteArray>> files{{QStringLiteral("a.txt"), a},
                                            {QStringLiteral("b.txt"), b},
                                            {QStringLiteral(".guard_out.csv.dartfold-Ab12Cd"), a}};
    if (log.contains(QStringLiteral("{datetime}")))
        files.append({QStringLiteral("guard_log_2026_01_02_03_04_05_678.txt"), a});
    for (const auto &file : qAsConst(files)) {
        QFile made(rows + QLatin1Char('/') + file.first);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write(file.second);
    }
    BatchChoices choices;
    choices.inputCell = rows + QLatin1Char('/') + pattern;
    choices.outputCell = path(QStringLiteral("out/rows.csv"));
    QFile::remove(choices.outputCell);
    if (!log.isEmpty()) {
        choices.log = rows + QLatin1Char('/') + log;
        choices.appendToLog = true;
    }
    const QString pane = processInWindow(document, choices);
    const QStringList lines = pane.split(QLatin1Char('\n'));
    // The plural is fixed in this text, so a data row with a single run would not match: the
    // program then writes "1 run".
    QVERIFY2(lines.contains(QStringLiteral("%1 runs of the .transform file").arg(runs)), qPrintable(pane));
    QVERIFY2(lines.contains(QStringLiteral("0 input/transform/output errors")), qPrintable(pane));
    QVERIFY2(!pane.contains(QStringLiteral(".lock")) && !pane.contains(QStringLiteral(".csv.dartfold-"))
                 && !pane.contains(QStringLiteral("location='%1/guard_log").arg(rows)),
             qPrintable(pane));
    // With 0 runs no output is created, and fileBytes() gives the empty array for the absent file.
    QCOMPARE(fileBytes(choices.outputCell), written);
}

void TestBatchProcessDialog::clearStepKeepsWhatTheBatchAppended_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QStringList>("actions"); // one per run

    const QString append = QStringLiteral("already exists, append");
    QTest::newRow("a target the first run creates")
        << false << QStringList{QStringLiteral("doesn't exist, create"), append, append};
    QTest::newRow("a target there before")
        << true << QStringList{QStringLiteral("already exists, cleared before first append"), append, append};
}

// "Clear 'Append' outputs before first append" clears a target once, before
// the batch's first run that appends to it: never what the batch wrote.
void TestBatchProcessDialog::clearStepKeepsWhatTheBatchAppended()
{
    QFETCH(bool, targetExists);
    QFETCH(QStringList, actions);

    const QString rows = path(QStringLiteral("clearrows"));
    QDir(rows).removeRecursively();
    QVERIFY(QDir().mkpath(rows));
    for (int i = 1; i <= 3; ++i) {
        QFile made(QStringLiteral("%1/%2.csv").arg(rows).arg(i));
        QVERIFY(made.open(QIODevice::WriteOnly));
        // Both places take the same number, so 2.csv holds the row 2,2 and each row of the output
        // can be traced to its file.
        made.write(QStringLiteral("x,y\n%1,%1\n").arg(i).toUtf8());
    }
    BatchChoices choices;
    choices.inputCell = rows + QStringLiteral("/*.csv");
    choices.outputCell = path(QStringLiteral("out/appended.csv"));
    choices.clearAppend = true;
    QFile::remove(choices.outputCell);
    if (targetExists) {
        QFile old(choices.outputCell);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("x,y\nold,old\n");
    }
    const QString pane = processInWindow(writeGuardDocument(), choices);
    QStringList seen;
    for (const QString &line : pane.split(QLatin1Char('\n'))) {
        // The text "action=" is 7 characters long, so adding 7 to its position leaves just the
        // action. Lines come in the order of the runs, one for each of the three inputs.
        if (line.startsWith(QStringLiteral("  Output: alias='out'")))
            seen.append(line.mid(line.indexOf(QStringLiteral("action=")) + 7));
    }
    QCOMPARE(seen, actions);
    // Clearing before each run would leave only 3,3, and no clearing at all would keep old,old
    // from the row where the target existed. Three rows in file order show exactly one clearing,
    // before the first run.
    QCOMPARE(fileBytes(choices.outputCell), QByteArray("\xEF\xBB\xBFx,y\r\n1,1\r\n2,2\r\n3,3\r\n"));
}

void TestBatchProcessDialog::batchesNeverReadWhatTheyWrite_data()
{
    QTest::addColumn<QString>("pattern");   // in the rows' folder
    QTest::addColumn<QString>("output");    // in the rows' folder
    QTest::addColumn<QString>("log");       // in the rows' folder; empty: none
    QTest::addColumn<bool>("appendToLog");
    QTest::addColumn<bool>("clearAppend");
    QTest::addColumn<QByteArray>("written"); // the output after each batch; empty: not looked at

    // An empty last column skips the content check. Without clearing, the Append output gains rows
    // with each of the three batches, so no single content fits them all.
    QTest::newRow("a log appended to beside the rows") << "*.txt" << "../all.csv" << "batch.txt" << true << false
                                                      << QByteArray();
    QTest::newRow("a log written over beside the rows") << "*.txt" << "../all.csv" << "batch.txt" << false << false
                                                       << QByteArray();
    QTest::newRow("an output named after each input, beside them")
        << "*.csv" << "out_{in.fname}.csv" << QString() << false << false << QByteArray();
    // From the second batch on, all.csv lies in the folder and matches *.csv. It is cleared and
    // rebuilt from the two inputs each time, so its content is the same after each batch.
    QTest::newRow("an Append target the wildcard matches, cleared first")
        << "*.csv" << "all.csv" << QString() << false << true << QByteArray("\xEF\xBB\xBFx,y\r\n1,2\r\n3,4\r\n");
}

// The files a batch writes (its log, its outputs as their names resolve)
// are never read by its wildcards: the same batch run three times in a row
// reads the same two files each time.
void TestBatchProcessDialog::batchesNeverReadWhatTheyWrite()
{
    QFETCH(QString, pattern);
    QFETCH(QString, output);
    QFETCH(QString, log);
    QFETCH(bool, appendToLog);
    QFETCH(bool, clearAppend);
    QFETCH(QByteArray, written);

    const QString rows = path(QStringLiteral("again"));
    QDir(rows).removeRecursively();
    QVERIFY(QDir().mkpath(rows));
    // The rows with a log put their output one level above the emptied folder, where it would
    // otherwise survive from one data row to the next.
    QFile::remove(path(QStringLiteral("all.csv")));
    // Dropping the asterisk leaves the extension, so "*.txt" makes a.txt and b.txt and the inputs
    // match whichever pattern the row uses.
    const QString suffix = pattern.mid(1);
    for (const auto &file : {qMakePair(QStringLiteral("a"), QByteArray("x,y\n1,2\n")),
                             qMakePair(QStringLiteral("b"), QByteArray("x,y\n3,4\n"))}) {
        QFile made(rows + QLatin1Char('/') + file.first + suffix);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.write(file.second);
    }
    BatchChoices choices;
    choices.inputCell = rows + QLatin1Char('/') + pattern;
    // Resolves the "..", so that again/../all.csv is typed as the plain path of all.csv in the
    // test folder.
    choices.outputCell = QDir::cleanPath(rows + QLatin1Char('/') + output);
    choices.clearAppend = clearAppend;
    if (!log.isEmpty()) {
        choices.log = rows + QLatin1Char('/') + log;
        choices.appendToLog = appendToLog;
    }
    const QString document = writeGuardDocument();
    for (int batch = 1; batch <= 3; ++batch) {
        const QString pane = processInWindow(document, choices);
        const QStringList lines = pane.split(QLatin1Char('\n'));
        // The first batch alone would prove little, as its outputs do not exist yet when it
        // starts. If later batches read them, the second would make 4 runs in the row with an
        // output for each input.
        QVERIFY2(lines.contains(QStringLiteral("2 runs of the .transform file")), qPrintable(pane));
        QVERIFY2(lines.contains(QStringLiteral("0 input/transform/output errors")), qPrintable(pane));
        if (!written.isEmpty())
            QCOMPARE(fileBytes(choices.outputCell), written);
    }
    // An output read as an input would get the prefix twice. No such name may exist after three
    // batches.
    QCOMPARE(QDir(rows).entryList({QStringLiteral("out_out_*")}, QDir::Files), QStringList());
    if (!log.isEmpty())
        QVERIFY(fileBytes(choices.log).contains("Finished batch run at"));
}

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the code moc generates
// for it has to be included at the end, after the class is complete.
DARTFOLD_TEST_APPLESS_MAIN(TestBatchProcessDialog)
#include "tst_batchprocessdialog.moc"
