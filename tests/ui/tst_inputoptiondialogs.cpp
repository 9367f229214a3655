// The dialogs behind the input panel's rows: the fixed widths with their
// operations and preview, the schema with its checks and clipboard, the
// schema and meta-information rows that open them.
#include <QtTest>

#include "../core/testapplication.h"
#include "inputpanelfixtures.h"

#include "ui/panels/fixedwidthautomanualwidget.h"
#include "ui/panels/fixedwidthmanualdialog.h"
#include "ui/panels/fixedwidthpreviewwidget.h"
#include "ui/panels/metainfotextdialog.h"
#include "ui/panels/metainfowidget.h"
#include "ui/panels/schemadialog.h"
#include "ui/panels/schemawidget.h"
#include "ui/parameters/tablewidget.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Rows without an item yield a null QString, which compares equal to "", so the list is always as
// long as the table and a missing row can't go unnoticed in a comparison.
QStringList columnTexts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts.append(table->item(row, column) ? table->item(row, column)->text() : QString());
    return texts;
}

// Each range spans a whole row and is added to what is already selected, which is how scattered
// rows such as {0, 2} can be picked. The clear beforehand keeps a selection left by an earlier
// step from leaking in.
void selectTableRows(QTableWidget *table, const QList<int> &rows)
{
    table->clearSelection();
    for (const int row : rows)
        table->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, table->columnCount() - 1), true);
}

} // namespace

// Qt Test runs each private slot as a test; a slot that fetches values with QFETCH runs once for
// every row of its _data partner, so the column names in the two must match.
class TestInputOptionDialogs : public QObject
{
    Q_OBJECT

private slots:
    void widthOperations_data();
    void widthOperations();
    void widthButtonsFollowTheSelection_data();
    void widthButtonsFollowTheSelection();
    void widthTableShowsPositions();
    void previewRuler_data();
    void previewRuler();
    void previewClicksSelectColumns();
    void autoManualChooser();
    void schemaStartsFromTheInput_data();
    void schemaStartsFromTheInput();
    void blankNamesRefused();
    void schemaRowsKeepTheirValues();
    void schemaClipboard();
    void schemaChooser_data();
    void schemaChooser();
    void metaInfoChooser_data();
    void metaInfoChooser();
    void metaInfoVariablesInsertAtTheCursor();

private:
    // Being a member, it is built before the first slot runs and outlives the widgets, which are
    // locals of the slots. It is shared by all tests, so whatever its message list gathers in one
    // test is still there in the next unless cleared.
    TestApplication m_application;
};

// Every row but the last starts from the same four widths or removes some of them; selectedAfter
// states which rows the operation leaves selected, so that the next operation has a sensible
// target.
void TestInputOptionDialogs::widthOperations_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QList<int>>("result");
    QTest::addColumn<QList<int>>("selectedAfter");
    const QList<int> four{3, 5, 2, 4};
    QTest::newRow("merge adjacent") << four << QList<int>{1, 2} << "Merge" << QList<int>{3, 7, 4} << QList<int>{1};
    // Merging adds up the selected widths at the place of the first one: 3 + 2 = 5 goes to row 0,
    // while the unselected 5 between them stays as the second column. The total of 14 is
    // unchanged.
    QTest::newRow("merge apart") << four << QList<int>{0, 2} << "Merge" << QList<int>{5, 5, 4} << QList<int>{0};
    // An odd width gives the larger half to the left column: 5 becomes 3 and 2, and both halves
    // end up selected.
    QTest::newRow("split odd") << four << QList<int>{1} << "Split" << QList<int>{3, 3, 2, 2, 4}
                               << QList<int>{1, 2};
    QTest::newRow("split two") << four << QList<int>{2} << "Split" << QList<int>{3, 5, 1, 1, 4} << QList<int>{2, 3};
    // However many rows are selected, a single column of width 1 is added, here before the first
    // selected row, and it alone becomes the selection.
    QTest::newRow("insert left") << four << QList<int>{1, 2} << "Insert Left" << QList<int>{3, 1, 5, 2, 4}
                                 << QList<int>{1};
    // The new column goes after the last selected row: row 3 is the last, so the new one is row 4.
    QTest::newRow("insert right") << four << QList<int>{1, 2, 3} << "Insert Right" << QList<int>{3, 5, 2, 4, 1}
                                  << QList<int>{4};
    // After a deletion the row that moved up into the first deleted place is selected. When the
    // deleted rows were at the end, as in the next case, there is no such row and nothing is
    // selected.
    QTest::newRow("delete") << four << QList<int>{0, 1} << "Delete" << QList<int>{2, 4} << QList<int>{0};
    QTest::newRow("delete last") << four << QList<int>{3} << "Delete" << QList<int>{3, 5, 2} << QList<int>{};
    // Delete is still enabled with all four rows selected, and the table may end up empty.
    QTest::newRow("delete all") << four << QList<int>{0, 1, 2, 3} << "Delete" << QList<int>{} << QList<int>{};
}

void TestInputOptionDialogs::widthOperations()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, selected);
    QFETCH(QString, button);
    QFETCH(QList<int>, result);
    QFETCH(QList<int>, selectedAfter);
    // The sample line has 14 characters, matching 3 + 5 + 2 + 4, with one letter for each column.
    FixedWidthManualDialog dialog(nullptr, widths, {QStringLiteral("aaabbbbbccdddd")});
    selectTableRows(dialog.table(), selected);
    // Checks the starting selection first, so a failure further down points at the operation and
    // not at the helper.
    QCOMPARE(dialog.selectedRows(), selected);
    const QList<QPushButton *> buttons = dialog.findChildren<QPushButton *>();
    // The button is looked up by its label, so the test also fixes the texts: a changed label, or
    // an added mnemonic "&", makes the search fail.
    auto it = std::find_if(buttons.cbegin(), buttons.cend(),
                           [&button](const QPushButton *candidate) { return candidate->text() == button; });
    // QVERIFY returns from the slot on failure, which keeps the end iterator from being
    // dereferenced below.
    QVERIFY(it != buttons.cend());
    QVERIFY((*it)->isEnabled());
    (*it)->click();
    QCOMPARE(dialog.widths(), result);
    QCOMPARE(dialog.selectedRows(), selectedAfter);
    // The count label has to follow the operation, down to "Columns: 0" when everything is
    // deleted.
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_columnsCountLabel"))->text(),
             QStringLiteral("Columns: %1").arg(result.size()));
    QVERIFY(dialog.isWindowModified());
}

void TestInputOptionDialogs::widthButtonsFollowTheSelection_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<bool>>("enabled"); // merge, split, insert left, insert right, delete
    QTest::newRow("none") << QList<int>{3, 1} << QList<int>{} << QList<bool>{false, false, false, false, false};
    QTest::newRow("one wide") << QList<int>{3, 1} << QList<int>{0} << QList<bool>{false, true, true, true, true};
    // A column of width 1 has no two halves of at least 1, so Split is off although exactly one
    // row is selected.
    QTest::newRow("one of width 1") << QList<int>{3, 1} << QList<int>{1} << QList<bool>{false, false, true, true, true};
    // Merge needs at least two rows and Split exactly one, so the two swap as the selection grows,
    // even though column 0 is wide enough to split.
    QTest::newRow("two") << QList<int>{3, 1} << QList<int>{0, 1} << QList<bool>{true, false, true, true, true};
    // The last remaining column can't be deleted, though it can still be split or get neighbours.
    QTest::newRow("only column") << QList<int>{3} << QList<int>{0} << QList<bool>{false, true, true, true, false};
}

void TestInputOptionDialogs::widthButtonsFollowTheSelection()
{
    QFETCH(QList<int>, widths);
    QFETCH(QList<int>, selected);
    QFETCH(QList<bool>, enabled);
    FixedWidthManualDialog dialog(nullptr, widths, {});
    selectTableRows(dialog.table(), selected);
    // The order here must match the order of the flags in the data rows: merge, split, insert
    // left, insert right, delete.
    const QList<bool> actual{dialog.mergeButton()->isEnabled(), dialog.splitButton()->isEnabled(),
                             dialog.insertLeftButton()->isEnabled(), dialog.insertRightButton()->isEnabled(),
                             dialog.deleteButton()->isEnabled()};
    QCOMPARE(actual, enabled);
}

// Column 0 of the table holds the width editors, column 1 the first and column 2 the last position
// of each field, counted from 1 and inclusive. Widths 3 and 5 therefore give 1 to 3 and 4 to 8.
void TestInputOptionDialogs::widthTableShowsPositions()
{
    FixedWidthManualDialog dialog(nullptr, {3, 5}, {});
    // Filling the table while the dialog is built must not count as an edit.
    QVERIFY(!dialog.isWindowModified());
    QTableWidget *table = dialog.table();
    QCOMPARE(columnTexts(table, 1), (QStringList{"1", "4"}));
    QCOMPARE(columnTexts(table, 2), (QStringList{"3", "8"}));
    QCOMPARE(table->verticalHeaderItem(1)->text(), QStringLiteral("Column 2"));
    auto *spinBox = qobject_cast<QSpinBox *>(table->cellWidget(0, 0));
    QCOMPARE(spinBox->minimum(), 1);
    QCOMPARE(spinBox->maximum(), 9999);
    // A changed width moves every later column: with 10 in the first row the second starts at 11
    // and, still 5 wide, ends at 15.
    spinBox->setValue(10);
    QCOMPARE(columnTexts(table, 1), (QStringList{"1", "11"}));
    QCOMPARE(columnTexts(table, 2), (QStringList{"10", "15"}));
    QVERIFY(dialog.isWindowModified());
    // A row past the end of the table answers with the smallest width, 1, instead of failing.
    QCOMPARE(dialog.width(7), 1);
}

// The ruler has one row for each digit of the longest line's length, most significant on top, so
// reading a character column downwards gives its position counted from 1. With 12 characters, the
// tenth column reads 1 over 0.
void TestInputOptionDialogs::previewRuler_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QStringList>("ruler");
    QTest::newRow("none") << 0 << QStringList();
    QTest::newRow("units") << 9 << QStringList{"123456789"};
    QTest::newRow("tens") << 12 << QStringList{"000000000111", "123456789012"};
    // For 101 characters the top row turns to 1 at position 100, after 99 zeros. The tens row has
    // nine zeros, ten of each digit from 1 to 9 and then "00" for positions 100 and 101.
    QTest::newRow("hundreds") << 101 << QStringList{QString(99, QLatin1Char('0')) + "11",
                                                    QString(9, QLatin1Char('0')) + QString(10, QLatin1Char('1'))
                                                        + QString(10, QLatin1Char('2')) + QString(10, QLatin1Char('3'))
                                                        + QString(10, QLatin1Char('4')) + QString(10, QLatin1Char('5'))
                                                        + QString(10, QLatin1Char('6')) + QString(10, QLatin1Char('7'))
                                                        + QString(10, QLatin1Char('8')) + QString(10, QLatin1Char('9'))
                                                        + "00",
                                                    QStringLiteral("1234567890").repeated(10) + "1"};
}

void TestInputOptionDialogs::previewRuler()
{
    QFETCH(int, length);
    QFETCH(QStringList, ruler);
    FixedWidthPreviewWidget preview;
    // The second line is shorter on purpose: the ruler has to follow the longest line, not the
    // last one.
    const QStringList lines = length > 0 ? QStringList{QString(length, QLatin1Char('x')), QStringLiteral("y")}
                                         : QStringList();
    preview.setLines(lines);
    QCOMPARE(preview.rulerRows(), ruler.size());
    // The ruler is part of the widget's text, ahead of the data lines, so rulerRows() is the
    // number of lines to skip to reach the data.
    QCOMPARE(preview.toPlainText(), (ruler + lines).join(QLatin1Char('\n')));
}

void TestInputOptionDialogs::previewClicksSelectColumns()
{
    // Eight columns of width 2 cover the 16 characters exactly, so every click position can be
    // worked out from the column number.
    FixedWidthManualDialog dialog(nullptr, {2, 2, 2, 2, 2, 2, 2, 2}, {QString(16, QLatin1Char('x'))});
    FixedWidthPreviewWidget *preview = dialog.preview();
    preview->resize(400, 200);
    const int y = 5;
    auto click = [&](int column, Qt::KeyboardModifiers modifiers) {
        // Column n covers characters 2n and 2n + 1, so its middle lies 2n + 1 character widths
        // from the left; column 1 is clicked at 3 widths. Aiming at the middle leaves room for
        // rounding on both sides.
        const int x = int((2 * column + 1) * preview->characterWidth());
        QTest::mouseClick(preview->viewport(), Qt::LeftButton, modifiers, QPoint(x, y));
    };
    click(1, Qt::NoModifier);
    QCOMPARE(dialog.selectedRows(), (QList<int>{1}));
    // Shift extends the selection from the column clicked before, 1, through 6; the plain click
    // after it drops the range and selects just one column.
    click(6, Qt::ShiftModifier);
    QCOMPARE(dialog.selectedRows(), (QList<int>{1, 2, 3, 4, 5, 6}));
    click(3, Qt::NoModifier);
    QCOMPARE(dialog.selectedRows(), (QList<int>{3}));
    // Right of the last column: nothing.
    QSignalSpy clicked(preview, &FixedWidthPreviewWidget::colClicked);
    QTest::mouseClick(preview->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(17 * preview->characterWidth()), y));
    QCOMPARE(clicked.count(), 0);
}

void TestInputOptionDialogs::autoManualChooser()
{
    FixedWidthAutoManualWidget automatic(nullptr, 1);
    QVERIFY(automatic.isAutomatic());
    // The widgets are never shown, so isVisible() would be false in any case; isHidden() tells
    // whether the button was hidden explicitly.
    QVERIFY(automatic.editButton()->isHidden());
    FixedWidthAutoManualWidget manual(nullptr, 0);
    QCOMPARE(manual.mode(), 0);
    QVERIFY(!manual.editButton()->isHidden());
    QSignalSpy changed(&manual, &FixedWidthAutoManualWidget::comboChanged);
    QSignalSpy edit(&manual, &FixedWidthAutoManualWidget::manualEditClicked);
    manual.editButton()->click();
    QCOMPARE(edit.count(), 1);
    // The mode and the combo index run opposite ways: mode 0 is manual, yet index 0 of the combo
    // box is the automatic choice. Setting it therefore is a real change, signalled once, and
    // hides the edit button.
    manual.comboBox()->setCurrentIndex(0);
    QCOMPARE(changed.count(), 1);
    QVERIFY(manual.editButton()->isHidden());
}

void TestInputOptionDialogs::schemaStartsFromTheInput_data()
{
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("inputColumns");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("canImport");
    // The input's columns are offered only when the schema is not in use and has no names. Import
    // depends on something else: whether the input's columns are known.
    QTest::newRow("new, read") << false << QStringList() << QStringList{"a", "b"} << QStringList{"a", "b"} << true;
    QTest::newRow("new, not read") << false << QStringList() << QStringList() << QStringList() << false;
    // A schema in use but without names stays empty, since filling it would undo a deliberate
    // emptying.
    QTest::newRow("in use, emptied") << true << QStringList() << QStringList{"a", "b"} << QStringList() << true;
    // Names kept from earlier win over the input's columns even while the schema is not in use.
    QTest::newRow("kept names") << false << QStringList{"x"} << QStringList{"a", "b"} << QStringList{"x"} << true;
}

void TestInputOptionDialogs::schemaStartsFromTheInput()
{
    QFETCH(bool, inUse);
    QFETCH(QStringList, names);
    QFETCH(QStringList, inputColumns);
    QFETCH(QStringList, rows);
    QFETCH(bool, canImport);
    Schema schema;
    schema.inUse = inUse;
    schema.columnNames = names;
    SchemaDialog dialog(nullptr, schema, inputColumns);
    QCOMPARE(columnTexts(dialog.table(), 0), rows);
    // Builds as many null strings as there are rows, so every missing value must start out empty.
    QCOMPARE(columnTexts(dialog.table(), 1), QStringList(QVector<QString>(rows.size()).toList()));
    QCOMPARE(dialog.toolButton("m_importToolButton")->isEnabled(), canImport);
    // Names filled in from the input don't count as an edit.
    QVERIFY(!dialog.isWindowModified());
    // Import replaces the rows instead of adding to them: "x" gives way to "a" and "b". It marks
    // the dialog as modified even when the same names were already there.
    if (canImport) {
        dialog.toolButton("m_importToolButton")->click();
        QCOMPARE(columnTexts(dialog.table(), 0), inputColumns);
        QVERIFY(dialog.isWindowModified());
    }
}

void TestInputOptionDialogs::blankNamesRefused()
{
    Schema schema;
    schema.columnNames = QStringList{"a", "", " "};
    SchemaDialog dialog(nullptr, schema, {});
    // Shown without exec() so that the slot goes on running, and so that isVisible() below can
    // tell a refused accept from a closed dialog.
    dialog.show();
    dialog.accept();
    // The message lands in the test application's list, where its text can be checked.
    QCOMPARE(m_application.messages.size(), 1);
    QCOMPARE(m_application.messages.first().text, QStringLiteral("Column names in the schema cannot be blank."));
    QVERIFY(dialog.isVisible());
    // A new QDialog already has the result Rejected, so this shows that accept() did not go
    // through; the visible window shows that it was not rejected either.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The first offending row, 1, is selected so that the user sees what to correct.
    QCOMPARE(dialog.table()->selectedRows(), (QList<int>{1}));
    // A name of spaces counts: compared as it is.
    dialog.table()->item(1, 0)->setText(QStringLiteral("b"));
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.schema().columnNames, (QStringList{"a", "b", " "}));
    // The list is shared by all slots, so it is emptied for the tests that follow.
    m_application.messages.clear();
}

// The name and the missing value of a row must travel together. The values 2, 3 and 1 are the
// alphabetical ranks of b, c and a, so after each step column 1 shows at once whether a value was
// left behind.
void TestInputOptionDialogs::schemaRowsKeepTheirValues()
{
    Schema schema;
    schema.inUse = true;
    schema.columnNames = QStringList{"b", "c", "a"};
    schema.missingValues = QStringList{"2", "3", "1"};
    SchemaDialog dialog(nullptr, schema, {});
    TableWidget *table = dialog.table();
    QVERIFY(!table->isColumnHidden(1));
    dialog.toolButton("m_sortAscendingToolButton")->click();
    QCOMPARE(columnTexts(table, 0), (QStringList{"a", "b", "c"}));
    QCOMPARE(columnTexts(table, 1), (QStringList{"1", "2", "3"}));
    dialog.toolButton("m_sortDescendingToolButton")->click();
    QCOMPARE(columnTexts(table, 0), (QStringList{"c", "b", "a"}));
    QCOMPARE(columnTexts(table, 1), (QStringList{"3", "2", "1"}));
    // Row 2 is the last one, so it can move up but not down.
    selectTableRows(table, {2});
    QVERIFY(dialog.toolButton("m_upToolButton")->isEnabled());
    QVERIFY(!dialog.toolButton("m_downToolButton")->isEnabled());
    dialog.toolButton("m_upToolButton")->click();
    QCOMPARE(columnTexts(table, 0), (QStringList{"c", "a", "b"}));
    QCOMPARE(columnTexts(table, 1), (QStringList{"3", "1", "2"}));
    // The add button puts an empty row beneath the selection.
    selectTableRows(table, {0});
    dialog.toolButton("m_addToolButton")->click();
    QCOMPARE(columnTexts(table, 0), (QStringList{"c", "", "a", "b"}));
    QCOMPARE(table->selectedRows(), (QList<int>{1}));
    // The added row was left selected, so Delete removes that row without a new selection.
    dialog.toolButton("m_delToolButton")->click();
    QCOMPARE(columnTexts(table, 0), (QStringList{"c", "a", "b"}));

    // Treated as an error: the values hide but are kept.
    dialog.missingColsCombo()->setCurrentIndex(1);
    dialog.extraColsCombo()->setCurrentIndex(2);
    QVERIFY(table->isColumnHidden(1));
    // schema() reads the current state of the widgets, so the dialog need not be accepted first.
    const Schema edited = dialog.schema();
    QVERIFY(edited.inUse);
    // The hidden values are returned in the order of the moved rows c, a, b, not in the order they
    // were passed in.
    QCOMPARE(edited.missingValues, (QStringList{"3", "1", "2"}));
    QCOMPARE(edited.missingCols, 1);
    QCOMPARE(edited.reorderCols, 0);
    QCOMPARE(edited.extraCols, 2);

    dialog.toolButton("m_clearToolButton")->click();
    QCOMPARE(table->rowCount(), 0);
    // A schema without names is not in use, although it was when the dialog opened.
    QVERIFY(!dialog.schema().inUse);
    QVERIFY(!dialog.toolButton("m_clearToolButton")->isEnabled());
    QVERIFY(!dialog.toolButton("m_copyToolButton")->isEnabled());
}

void TestInputOptionDialogs::schemaClipboard()
{
    Schema schema;
    schema.inUse = true;
    schema.columnNames = QStringList{"x", "y"};
    schema.missingValues = QStringList{"1", "2"};
    SchemaDialog dialog(nullptr, schema, {});
    TableWidget *table = dialog.table();
    dialog.toolButton("m_copyToolButton")->click();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("x,y"));
    // Emptying the table first means that the rows checked below can come only from the clipboard.
    dialog.toolButton("m_clearToolButton")->click();
    dialog.toolButton("m_pasteToolButton")->click();
    QCOMPARE(columnTexts(table, 0), (QStringList{"x", "y"}));
    // Only the names are copied, so the values 1 and 2 do not return with the paste.
    QCOMPARE(columnTexts(table, 1), (QStringList{"", ""}));

    // Quoted values keep their commas; pasted below the selection and selected.
    QApplication::clipboard()->setText(QStringLiteral("one,\"two, three\",four\nignored"));
    selectTableRows(table, {0});
    dialog.toolButton("m_pasteToolButton")->click();
    // The first line is split as CSV into three names and the second line is dropped. They go in
    // after row 0, which pushes "y" from row 1 to row 4.
    QCOMPARE(columnTexts(table, 0), (QStringList{"x", "one", "two, three", "four", "y"}));
    QCOMPARE(table->selectedRows(), (QList<int>{1, 2, 3}));

    // Pasting an empty clipboard must not add a blank row, so the table stays at five.
    QApplication::clipboard()->setText(QString());
    dialog.toolButton("m_pasteToolButton")->click();
    QCOMPARE(table->rowCount(), 5);
}

void TestInputOptionDialogs::schemaChooser_data()
{
    QTest::addColumn<bool>("inUse");
    // Choices from 0 up set the combo box; -1 leaves it alone and presses the edit button instead.
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("answer"); // the dialog: none, cancel, accept, clear
    QTest::addColumn<bool>("opened");
    QTest::addColumn<int>("changes");
    QTest::addColumn<int>("comboAfter");
    QTest::addColumn<bool>("inUseAfter");
    QTest::newRow("yes, accepted") << false << 1 << "accept" << true << 2 << 1 << true;
    // Cancelling puts the choice back to "No", so the row never shows a schema in use that isn't.
    // The signal still comes twice.
    QTest::newRow("yes, cancelled") << false << 1 << "cancel" << true << 2 << 0 << false;
    // Emptied: once for the schema, once each for the choice going back to "No" and ending.
    QTest::newRow("yes, emptied") << false << 1 << "clear" << true << 3 << 0 << false;
    // Choosing "No" opens no dialog and only switches the schema off; its names remain for the
    // next time.
    QTest::newRow("no keeps the names") << true << 0 << "none" << false << 1 << 0 << false;
    // Accepting without an edit signals nothing, so an unchanged schema causes no needless update.
    QTest::newRow("edit unchanged") << true << -1 << "accept" << true << 0 << 1 << true;
}

void TestInputOptionDialogs::schemaChooser()
{
    QFETCH(bool, inUse);
    QFETCH(int, choice);
    QFETCH(QString, answer);
    QFETCH(bool, opened);
    QFETCH(int, changes);
    QFETCH(int, comboAfter);
    QFETCH(bool, inUseAfter);
    TestScene scene;
    QTemporaryDir dir;
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("in.csv")), "a,b\n1,2\n"));
    InputNode *input = placeFileInput(scene, dir.filePath(QStringLiteral("in.csv")));
    Schema schema;
    schema.inUse = inUse;
    // The reverse of the file's order "a,b", so the check inside the dialog can tell the kept
    // names from the input's columns.
    schema.columnNames = QStringList{"b", "a"};
    schema.missingValues = QStringList{"", ""};
    input->setSchema(schema);
    SchemaWidget widget(nullptr, input);
    QCOMPARE(widget.comboBox()->currentIndex(), inUse ? 1 : 0);
    QSignalSpy changed(&widget, &SchemaWidget::changed);
    bool shown = false;
    // The answer is set up before the choice is made, because making the choice is what opens the
    // dialog. With the answer "none" no dialog is expected and shown must stay false.
    answerNextDialog<SchemaDialog>(&widget, [&shown, answer](SchemaDialog *dialog) {
        shown = true;
        // Earlier names come back.
        QCOMPARE(columnTexts(dialog->table(), 0), (QStringList{"b", "a"}));
        if (answer == QLatin1String("clear"))
            dialog->toolButton("m_clearToolButton")->click();
        if (answer == QLatin1String("cancel"))
            dialog->reject();
        else
            dialog->accept();
    });
    if (choice >= 0)
        widget.comboBox()->setCurrentIndex(choice);
    else
        widget.editButton()->click();
    // Lets pending events run, so that a dialog opened late would still be seen by the check of
    // shown.
    QCoreApplication::processEvents();
    QCOMPARE(shown, opened);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(widget.comboBox()->currentIndex(), comboAfter);
    QCOMPARE(widget.editButton()->isHidden(), comboAfter == 0);
    QCOMPARE(widget.schema().inUse, inUseAfter);
    // The names survive accepting, cancelling and switching off; only the emptied schema has lost
    // them.
    if (answer != QLatin1String("clear"))
        QCOMPARE(widget.schema().columnNames, (QStringList{"b", "a"}));
}

// Position 0 means not added, 1 at the start, 2 at the end and 3 in every row. Only a move away
// from 0 opens the dialog, and the column name is shown only for 3, where the text becomes a
// column.
void TestInputOptionDialogs::metaInfoChooser_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("columnNameShown");
    QTest::addColumn<int>("changes");
    QTest::addColumn<QString>("text");
    QTest::newRow("every row, accepted") << 0 << 3 << true << true << true << 2 << "new";
    // Unlike the schema row, cancelling here keeps the new position 3; only the text stays "old",
    // so there is one change instead of two.
    QTest::newRow("every row, cancelled") << 0 << 3 << false << true << true << 1 << "old";
    QTest::newRow("at start") << 0 << 1 << true << true << false << 2 << "new";
    QTest::newRow("start to end") << 1 << 2 << true << false << false << 1 << "old";
    // Going back to "not added" keeps the text, ready for when the information is added again.
    QTest::newRow("not added") << 2 << 0 << true << false << false << 1 << "old";
}

void TestInputOptionDialogs::metaInfoChooser()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, accept);
    QFETCH(bool, opened);
    QFETCH(bool, columnNameShown);
    QFETCH(int, changes);
    QFETCH(QString, text);
    MetaInfoWidget widget(nullptr, from, QStringLiteral("old"), QStringLiteral("Meta Info"), true);
    QCOMPARE(widget.editButton()->isHidden(), from == 0);
    QSignalSpy changed(&widget, &MetaInfoWidget::changed);
    bool shown = false;
    answerNextDialog<MetaInfoTextDialog>(&widget, [&](MetaInfoTextDialog *dialog) {
        shown = true;
        // Asks whether the field would be visible with the dialog shown, so the answer doesn't
        // depend on the dialog being on screen.
        QCOMPARE(dialog->columnNameEdit()->isVisibleTo(dialog), columnNameShown);
        QCOMPARE(dialog->textEdit()->text(), QStringLiteral("old"));
        // The text is changed in the cancelled case too, which proves that rejecting throws the
        // edit away.
        dialog->textEdit()->setText(QStringLiteral("new"));
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    widget.positionCombo()->setCurrentIndex(to);
    QCoreApplication::processEvents();
    QCOMPARE(shown, opened);
    QCOMPARE(widget.position(), to);
    QCOMPARE(changed.count(), changes);
    QCOMPARE(widget.metaInfoText(), text);
    QCOMPARE(widget.editButton()->isHidden(), to == 0);
}

void TestInputOptionDialogs::metaInfoVariablesInsertAtTheCursor()
{
    MetaInfoTextDialog withFile(nullptr, QStringLiteral("ab"), QStringLiteral("Meta"), true, false);
    QComboBox *combo = withFile.variableCombo();
    QCOMPARE(combo->itemText(0), QStringLiteral("<select>"));
    QCOMPARE(combo->count(), 16);
    // With the cursor between "a" and "b" the variable must land in the middle; text that was
    // appended or replaced would give another result.
    withFile.textEdit()->setCursorPosition(1);
    combo->setCurrentIndex(combo->findText(QStringLiteral("$(UserName)")));
    QCOMPARE(withFile.text(), QStringLiteral("a$(UserName)b"));
    // The combo box returns to "<select>" after each insertion. Otherwise picking the same
    // variable twice in a row would not change the index and nothing would be inserted.
    QCOMPARE(combo->currentIndex(), 0);
    withFile.findChild<QPushButton *>(QStringLiteral("m_cleaPushButton"))->click();
    QCOMPARE(withFile.text(), QString());

    // The clipboard input has no file: no file variables.
    MetaInfoTextDialog withoutFile(nullptr, QString(), QString(), false, true);
    // Both counts include the "<select>" entry: 8 here against 16 with a file. findText() returns
    // -1 for a text that isn't listed.
    QCOMPARE(withoutFile.variableCombo()->count(), 8);
    QCOMPARE(withoutFile.variableCombo()->findText(QStringLiteral("$(FileName)")), -1);
}

// The .moc include has to follow because the Q_OBJECT class is defined in this source file and not
// in a header.
DARTFOLD_TEST_APPLESS_MAIN(TestInputOptionDialogs)
#include "tst_inputoptiondialogs.moc"
