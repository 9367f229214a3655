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
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

BrowseFileWidget *pathCell(BatchProcessDialog &dialog, int row, int column)
{
    return qobject_cast<BrowseFileWidget *>(dialog.findChild<TableWidget *>()->cellWidget(row, column));
}

// The focused widget as a person sees it: a cell's field or button, or a control of the dialog.
QString focusName(BatchProcessDialog &dialog)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return QString();
    auto *table = dialog.findChild<TableWidget *>();
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            auto *cell = pathCell(dialog, row, column);
            if (cell && cell->isAncestorOf(focus))
                return QStringLiteral("cell %1,%2 %3").arg(row).arg(column).arg(
                    focus == cell->lineEdit() ? QStringLiteral("field") : QStringLiteral("button"));
        }
    }
    return focus->objectName();
}

} // namespace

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

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Input "in" reading a.csv into output "out" and a multiple-files output
    // "multi"; input "loose" reaches nothing.
    void buildDocument(GraphScene &scene);

    TestApplication m_application;
    QTemporaryDir m_dir;
};

void TestBatchProcessDialog::init()
{
    m_application.messages.clear();
    QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    QFile file(path(QStringLiteral("a.csv")));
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
    QTest::newRow("file input reaches only a disabled output")
        << "I:in;O:off:0;C;O:on:1;0>1;2>3" << "At least 1 file input must be connected to a non-disabled file output.";
    QTest::newRow("runnable") << "I:in;O:out:3;C;0>1" << "";
}

void TestBatchProcessDialog::refusals()
{
    QFETCH(QString, items);
    QFETCH(QString, message);
    GraphScene scene;
    buildScene(scene, items, m_dir.path());
    QCOMPARE(BatchItems::refusalText(scene), message);
}

void TestBatchProcessDialog::windowShowsRefusal()
{
    removeAutoRecoveryFile();
    MainWindow window({QStringLiteral("dartfold")});
    buildScene(*window.scene(), QStringLiteral("I:in;O:out:0;0>1"), m_dir.path());
    window.findChild<QAction *>(QStringLiteral("m_fileBatchProcessAction"))->trigger();
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().icon, QMessageBox::Critical);
    QCOMPARE(m_application.messages.first().text,
             QStringLiteral("There must be at least 1 output item that does not have 'Write mode'='Disabled'."));
    QVERIFY(!window.isWindowModified());
}

void TestBatchProcessDialog::buildDocument(GraphScene &scene)
{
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
    QVERIFY(!dialog.isWindowModified());
    QCOMPARE(dialog.columnAliases(), (QStringList{QStringLiteral("in"), QStringLiteral("multi"), QStringLiteral("out")}));
    auto *table = dialog.findChild<TableWidget *>();
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers.append(table->horizontalHeaderItem(column)->text());
    QCOMPARE(headers, (QStringList{QStringLiteral("Input alias=in"), QStringLiteral("Output alias='multi' (Overwrite)"),
                                   QStringLiteral("Output alias='out' (Overwrite)")}));
    QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_logTextEdit"))->toPlainText(),
             QStringLiteral("Input with alias 'loose' is not connected to an output and will be ignored."));
    QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("m_clearAppendCheckBox"))->isHidden());

    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(pathCell(dialog, 0, 0)->path(true), path(QStringLiteral("a.csv")));
    QCOMPARE(pathCell(dialog, 0, 0)->mode(), 0);
    QCOMPARE(pathCell(dialog, 0, 2)->path(true), path(QStringLiteral("out/1_{in}.csv")));
    QCOMPARE(pathCell(dialog, 0, 2)->mode(), 1);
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
    QVERIFY(rows.at(1).value(QStringLiteral("multi")).multipleFiles);
    QCOMPARE(rows.at(1).value(QStringLiteral("out")).text, path(QStringLiteral("out/1_{in}.csv")));

    auto *remove = dialog.findChild<QPushButton *>(QStringLiteral("m_removeButton"));
    QVERIFY(!remove->isEnabled());
    table->selectRow(0);
    QVERIFY(remove->isEnabled());
    dialog.onRemoveRows();
    QCOMPARE(table->rowCount(), 1);
    dialog.onClear();
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("m_processButton"))->isEnabled());
}

void TestBatchProcessDialog::rowsAndSettingsKept()
{
    GraphScene scene;
    buildDocument(scene);
    BatchValues values;
    settings()->setBatchShowTips(true);
    {
        BatchProcessDialog dialog(nullptr, &scene, &values, path(QStringLiteral("flow.v2.transform")));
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
    QCOMPARE(values.value(1, QStringLiteral("in")), path(QStringLiteral("b.csv")));
    QCOMPARE(values.value(1, QStringLiteral("multi")), QString());
    QVERIFY(values.logEnabled());
    QVERIFY(values.verbose());
    QVERIFY(!values.append());
    QVERIFY(!settings()->batchShowTips());

    BatchProcessDialog reopened(nullptr, &scene, &values, QString());
    QCOMPARE(reopened.findChild<TableWidget *>()->rowCount(), 2);
    QCOMPARE(pathCell(reopened, 1, 0)->path(true), path(QStringLiteral("b.csv")));
    QVERIFY(reopened.findChild<QLabel *>(QStringLiteral("m_helpLabel"))->isHidden());
    QVERIFY(reopened.findChild<QLineEdit *>(QStringLiteral("m_logLineEdit"))->isEnabled());
    reopened.findChild<QCheckBox *>(QStringLiteral("m_tipsCheckBox"))->setChecked(true);
    QVERIFY(!reopened.findChild<QLabel *>(QStringLiteral("m_helpLabel"))->isHidden());
}

void TestBatchProcessDialog::processFromTable()
{
    GraphScene scene;
    buildDocument(scene);
    BatchValues values;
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
    connect(log, &QPlainTextEdit::textChanged, &dialog, [&dialog] {
        if (dialog.isProcessing())
            dialog.reject();
    });
    dialog.onProcess();
    QCOMPARE(rejected, 0);
    QCOMPARE(table->columnCount(), columns);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("m_processButton"))->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("m_stopButton"))->isEnabled());
    const QString text = log->toPlainText();
    QVERIFY2(text.contains(QStringLiteral("1 run of the .transform file")), qPrintable(text));
    QFile result(path(QStringLiteral("out/result.csv")));
    QVERIFY(result.open(QIODevice::ReadOnly));
    QVERIFY(result.readAll().contains("Apple,3"));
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
        if (auto *dialog = qobject_cast<BatchProcessDialog *>(QApplication::activeModalWidget())) {
            dialog->onAddRow();
            dialog->reject();
            closed = true;
        }
    });
    window.findChild<QAction *>(QStringLiteral("m_fileBatchProcessAction"))->trigger();
    QVERIFY(closed);
    QVERIFY(m_application.messages.isEmpty());
    QCOMPARE(window.batchValues().rowCount(), 2);
    QCOMPARE(window.batchValues().value(1, QStringLiteral("in")), path(QStringLiteral("a.csv")));
    QVERIFY(window.isWindowModified());
}

void TestBatchProcessDialog::enterEndsCellEdit_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestBatchProcessDialog::enterEndsCellEdit()
{
    QFETCH(int, key);
    GraphScene scene;
    buildScene(scene, QStringLiteral("I:in;O:out:1;0>1"), m_dir.path());
    BatchValues values;
    values.setValue(0, QStringLiteral("out"), path(QStringLiteral("out/entered.csv")));
    BatchProcessDialog dialog(nullptr, &scene, &values, QString());
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QLineEdit *field = pathCell(dialog, 0, 0)->lineEdit();
    QTest::mouseClick(field, Qt::LeftButton);
    field->selectAll();
    QTest::keyClicks(field, path(QStringLiteral("*.csv")));
    QTest::keyClick(field, Qt::Key(key));
    // The edit is taken; the batch waits for Process.
    QCOMPARE(pathCell(dialog, 0, 0)->path(true), path(QStringLiteral("*.csv")));
    QVERIFY(dialog.isWindowModified());
    QTest::keyClick(field, Qt::Key(key));
    const QString log = dialog.findChild<QPlainTextEdit *>(QStringLiteral("m_logTextEdit"))->toPlainText();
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
    for (int step = 1; step < order.size(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusName(dialog), order.at(step));
        if (order.at(step).startsWith(QStringLiteral("cell 1")))
            QCOMPARE(table->currentRow(), 1);
    }
    for (int step = order.size() - 2; step >= 0; --step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focusName(dialog), order.at(step));
        if (order.at(step).startsWith(QStringLiteral("cell 0")))
            QCOMPARE(table->currentRow(), 0);
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestBatchProcessDialog)
#include "tst_batchprocessdialog.moc"
