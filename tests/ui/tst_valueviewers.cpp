/*
 * Checks the two dialogs that show data from a DataTableModel: ValueDialog for a single cell and
 * RowValuesDialog for a whole row. Each test builds a dataset from text lines, wraps it in a model
 * and opens a dialog on one position. It then reads the child widgets, which are mostly looked up
 * by object name. The dataset and the model are locals declared before the dialog and so outlive
 * it.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/settings.h"
#include "ui/views/datatablemodel.h"
#include "ui/widgets/rowvaluesdialog.h"
#include "ui/widgets/valuedialog.h"
#include "ui/widgets/valuestablewidget.h"
#include "viewtables.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

// The enabled states of the named buttons, in the order given.
QList<bool> enabledStates(const QWidget &dialog, const QStringList &names)
{
    // The names have to match the buttons' object names exactly, since the result of findChild()
    // is used directly.
    QList<bool> states;
    for (const QString &name : names)
        states.append(dialog.findChild<QToolButton *>(name)->isEnabled());
    return states;
}

// The first four buttons move sideways and the last four up and down. The lists of eight bools in
// valueButtons_data() follow this order.
const QStringList valueButtonNames{"m_scrollXLeftButton", "m_scrollLeftButton",  "m_scrollRightButton",
                               "m_scrollXRightButton", "m_scrollTopButton", "m_scrollUpButton",
                               "m_scrollDownButton",  "m_scrollBottomButton"};
const QStringList rowButtons{"m_firstToolButton", "m_upToolButton", "m_downToolButton", "m_lastToolButton"};

} // namespace

class TestValueViewers : public QObject
{
    Q_OBJECT

private slots:
    void valueButtons_data();
    void valueButtons();
    void valueTitleAndCopy();
    void rowValues();

private:
    TestApplication m_application;
};

void TestValueViewers::valueButtons_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QList<bool>>("enabled");

    // The first line holds the column names, so the model has three rows of three cells.
    const QStringList grid{"a|b|c", "1|2|3", "4|5|6", "7|8|9"};
    // At the top left, both left buttons and both upward ones are off, which gives the two pairs
    // of false.
    QTest::newRow("first cell") << grid << QPoint(0, 0)
                                << QList<bool>{false, false, true, true, false, false, true, true};
    QTest::newRow("middle") << grid << QPoint(1, 1) << QVector<bool>(8, true).toList();
    QTest::newRow("last cell") << grid << QPoint(2, 2)
                               << QList<bool>{true, true, false, false, true, true, false, false};
    QTest::newRow("one cell") << QStringList{"a", "1"} << QPoint(0, 0) << QVector<bool>(8, false).toList();
}

void TestValueViewers::valueButtons()
{
    QFETCH(QStringList, lines);
    QFETCH(QPoint, cell);
    QFETCH(QList<bool>, enabled);

    const Dataset dataset = tableOf(lines);
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // The point holds the column in x and the row in y, while index() takes the row first.
    ValueDialog dialog(nullptr, &model, model.index(cell.y(), cell.x()));
    QCOMPARE(enabledStates(dialog, valueButtonNames), enabled);
}

void TestValueViewers::valueTitleAndCopy()
{
    // The dialog takes its initial whitespace state from this setting, so it has to be off for the
    // click below to switch it on.
    m_application.application()->settings()->setShowWhitespaceValueWindow(false);
    const Dataset dataset = tableOf({"Name|Other", "a\tb|x", "|y"});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    {
        ValueDialog dialog(nullptr, &model, model.index(0, 0));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Value Row 1, Column 'Name', 3 character(s)"));
        auto *whitespace = dialog.findChild<QToolButton *>(QStringLiteral("m_showWhitespaceButton"));
        whitespace->click();
        // The tab is drawn as an arrow in the editor, but the copy further down still yields the
        // real tab.
        QCOMPARE(dialog.findChild<QPlainTextEdit *>()->toPlainText(), QStringLiteral("a") + QChar(0x2192) + "b");
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Value Row 1, Column 'Name', 3 character(s)"));
        dialog.onCopy();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a\tb"));
        dialog.findChild<QToolButton *>(QStringLiteral("m_scrollDownButton"))->click();
        QCOMPARE(dialog.currentIndex(), model.index(1, 0));
        // Row 1 of the model is titled "Row 2", and its empty name counts as 0 characters.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Value Row 2, Column 'Name', 0 character(s)"));
    }
    // The whitespace choice is kept for the next dialog.
    ValueDialog next(nullptr, &model, model.index(0, 1));
    QVERIFY(next.findChild<QToolButton *>(QStringLiteral("m_showWhitespaceButton"))->isChecked());
    // Puts the setting back to off, since the click above had stored it as on.
    m_application.application()->settings()->setShowWhitespaceValueWindow(false);
}

void TestValueViewers::rowValues()
{
    // Reading "1,234.5" and "$3" as numbers depends on the locale, so it is fixed before the
    // dataset is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Dataset dataset = tableOf({"name|amount|price", "Ann|1,234.5|$3", "Bob||x"});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // The row is counted from 0, so this opens on Bob, the last row, where the down and last
    // buttons are off.
    RowValuesDialog dialog(nullptr, &model, 1);
    auto *table = dialog.findChild<ValuesTableWidget *>();
    QCOMPARE(enabledStates(dialog, rowButtons), QList<bool>({true, true, false, false}));
    // The table is turned on its side: one row per column of the data, with the name in column 0
    // and the value in column 1.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->item(1, 0)->text(), QStringLiteral("amount"));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("(empty)"));
    // Alignment depends on the value and not on the column: "x" is not right-aligned here, while
    // "$3" in the same column is for Ann.
    QCOMPARE(int(table->item(2, 1)->textAlignment()) & Qt::AlignRight, 0);

    // The spin box counts from 1, so this goes to Ann, the model's row 0.
    dialog.findChild<QSpinBox *>()->setValue(1);
    QCOMPARE(enabledStates(dialog, rowButtons), QList<bool>({false, false, true, true}));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Ann"));
    QCOMPARE(int(table->item(1, 1)->textAlignment()), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(int(table->item(2, 1)->textAlignment()), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(int(table->item(0, 1)->textAlignment()) & Qt::AlignRight, 0);
    dialog.onLastClicked();
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Bob"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestValueViewers)
#include "tst_valueviewers.moc"
