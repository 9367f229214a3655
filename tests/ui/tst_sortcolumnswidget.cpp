// The sort and pivot levels editor: its look by kind, every row edit as one
// named undo step with the document text it leaves, the button states, levels
// kept by column identity, and the pivot table's height.
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/parameters/sortcolumnsparameterwidget.h"
#include "ui/parameters/sortcolumnstablewidget.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/completercombobox.h"
#include "testwaits.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>

namespace {

const QStringList threeNames{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// Sort levels in a document: signed 1-based numbers (negative: descending) joined by U+001F.
QString documentText(const QList<int> &levels)
{
    // For {-3, 2} the result is "-3", the separator and "2": column 3 descending, then column 2
    // ascending.
    QStringList elements;
    for (int level : levels)
        elements.append(QString::number(level));
    return elements.join(QChar(0x1f));
}

// The values are positions among the editor's own tool buttons, and enabledButtons() runs from Add
// to Clear, so the order here has to follow the order in which the editor creates them.
enum Button { Add, Up, Down, Remove, Clear };

// The parameter and the source outlive each editor built on them, so a test can change the
// dataset, call build() again and look at the same levels in a new table.
struct LevelsEditor
{
    explicit LevelsEditor(ParameterKind kind = ParameterKind::SortColumns, const QStringList &names = threeNames)
        : source(names), parameter(kind, QStringLiteral("Levels"), QStringLiteral("Sort by"), &source)
    {
    }
    // A null string means "keep what the parameter holds" and is used to rebuild after the source
    // has changed. An empty but non-null string is read as a document without levels. The
    // recorder's names are cleared last, so tests see the steps of their own edits; its count of
    // finished steps is not reset here.
    void build(const QString &stored = QString())
    {
        if (!stored.isNull())
            parameter.readValue(stored, 70);
        editor = std::make_unique<SortColumnsParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &SortColumnsParameterWidget::parameterValueChanged);
        editor->resize(400, 300);
        editor->show();
        window.prepared.clear();
    }
    SortColumnsTableWidget *table() const { return editor->table(); }
    // Direct children only: the choosers inside the table cells have filter buttons of their own,
    // which would otherwise join the list and shift the positions.
    QToolButton *button(int index) const { return editor->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly).at(index); }
    SingleColumnFilteredWidget *chooser(int row) const
    {
        // The cast gives null if the cell holds no chooser, so tests ask only for rows they know
        // to exist.
        return qobject_cast<SingleColumnFilteredWidget *>(table()->cellWidget(row, 0));
    }
    // Entry 0 sorts ascending and entry 1 descending. Pivot tables hide this column.
    QComboBox *order(int row) const { return qobject_cast<QComboBox *>(table()->cellWidget(row, 1)); }
    // Replaces the selection by the given rows, covering both columns of each. An empty list just
    // clears it.
    void selectRows(const QList<int> &rows)
    {
        table()->clearSelection();
        for (int row : rows)
            table()->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 1), true);
    }
    QList<bool> enabledButtons() const
    {
        QList<bool> enabled;
        for (int index = Add; index <= Clear; ++index)
            enabled.append(button(index)->isEnabled());
        return enabled;
    }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<SortColumnsParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

} // namespace

class TestSortColumnsWidget : public QObject
{
    Q_OBJECT

private slots:
    void looksByKind_data();
    void looksByKind();
    void rowEdits_data();
    void rowEdits();
    void cellFilterButtonClosesItsBox();
    void deleteKeyWithoutSelection();
    void buttonStates_data();
    void buttonStates();
    void levelsKeptByIdentity();
    void missingColumnShownUntilReplaced();
    void noSourceColumns();
    void pivotHeightFollowsRows();

private:
    TestApplication m_application;
};

// The frame marks a table without levels and shows only while the highlight flag is on, which the
// last row turns off. The kind changes the wording of the tips, not the frame.
void TestSortColumnsWidget::looksByKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("framed");
    QTest::addColumn<QString>("addTip");

    const int sort = int(ParameterKind::SortColumns);
    const int pivot = int(ParameterKind::PivotColumns);
    // The key's name differs between platforms, so the expected tip is built from the native text
    // and not from a fixed word.
    const QString insert = QKeySequence(Qt::Key_Insert).toString(QKeySequence::NativeText);
    QTest::newRow("sort") << sort << true << true << QStringLiteral("Add a sort level. (%1)").arg(insert);
    QTest::newRow("pivot") << pivot << true << true << QStringLiteral("Add a pivot level. (%1)").arg(insert);
    QTest::newRow("frame switched off") << sort << false << false << QStringLiteral("Add a sort level. (%1)").arg(insert);
}

void TestSortColumnsWidget::looksByKind()
{
    QFETCH(int, kind);
    QFETCH(bool, highlight);
    QFETCH(bool, framed);
    QFETCH(QString, addTip);

    LevelsEditor fixture{ParameterKind(kind)};
    fixture.parameter.setHighlightNoLevels(highlight);
    fixture.build();
    const bool pivot = kind == int(ParameterKind::PivotColumns);
    QCOMPARE(showsAttentionFrame(fixture.table()), framed);
    // isVisibleTo() asks whether the header would show along with the editor, so the answer does
    // not depend on the window being on screen. A pivot table has neither the header nor the order
    // column.
    QCOMPARE(fixture.table()->horizontalHeader()->isVisibleTo(fixture.editor.get()), !pivot);
    QCOMPARE(fixture.table()->isColumnHidden(1), pivot);
    QCOMPARE(fixture.button(Add)->toolTip(), addTip);
    QCOMPARE(fixture.table()->toolTip().section(QLatin1Char('\n'), 1),
             pivot ? QStringLiteral("Pivots by column in level l, then column in level 2 etc.")
                   : QStringLiteral("Sorts by column in level l, then column in level 2 etc."));

    // The tip inside a cell can be checked only once a level exists. A level just added already
    // has a column, hence no frame on its chooser.
    fixture.button(Add)->click();
    QCOMPARE(fixture.chooser(0)->findChild<ColumnComboBox *>()->toolTip(),
             pivot ? QStringLiteral("The column to pivot by.") : QStringLiteral("The column to sort by."));
    QVERIFY(!showsAttentionFrame(fixture.chooser(0)));
}

// action is a small command: a button's name, a key, or a word followed by numbers. "descending 1"
// sets the order in row 1, counted from 0; "column 1 3" gives row 1 the column numbered 3, counted
// from 1. selected holds rows counted from 0, and written is the document text expected
// afterwards.
void TestSortColumnsWidget::rowEdits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("written");

    const int sort = int(ParameterKind::SortColumns);
    const int pivot = int(ParameterKind::PivotColumns);
    QTest::newRow("Insert on an empty table") << sort << "" << QList<int>{} << "insert" << documentText({1});
    QTest::newRow("add after levels") << sort << documentText({-3, 2}) << QList<int>{} << "add"
                                      << documentText({-3, 2, 1});
    QTest::newRow("descending on level 2") << sort << documentText({1, 2}) << QList<int>{} << "descending 1"
                                           << documentText({1, -2});
    // Changing the column keeps the direction: -2 becomes -3, not 3.
    QTest::newRow("another column") << sort << documentText({1, -2}) << QList<int>{} << "column 1 3"
                                    << documentText({1, -3});
    QTest::newRow("up") << sort << documentText({1, 2, -3}) << QList<int>{2} << "up" << documentText({1, -3, 2});
    // Both selected rows move as a block and keep their order, so {1, 2, -3} becomes {-3, 1, 2} in
    // a single step.
    QTest::newRow("down two") << sort << documentText({1, 2, -3}) << QList<int>{0, 1} << "down"
                              << documentText({-3, 1, 2});
    QTest::newRow("remove") << sort << documentText({1, 2, -3}) << QList<int>{1} << "remove"
                            << documentText({1, -3});
    QTest::newRow("Delete key") << sort << documentText({1, 2, -3}) << QList<int>{0, 2} << "delete key"
                                << documentText({2});
    QTest::newRow("clear") << sort << documentText({1, 2}) << QList<int>{} << "clear" << QString();
    QTest::newRow("pivot levels are ascending") << pivot << documentText({2}) << QList<int>{} << "add"
                                                << documentText({2, 1});
}

// Runs one command against a fresh editor and expects the same trace for each: one prepared undo
// step with the parameter's name, one finished step and one change signal, even when several rows
// move or go at once.
void TestSortColumnsWidget::rowEdits()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(QList<int>, selected);
    QFETCH(QString, action);
    QFETCH(QString, written);

    LevelsEditor fixture{ParameterKind(kind)};
    fixture.build(stored);
    // Proves the round trip before the edit, so a difference found later comes from the edit and
    // not from reading the text.
    QCOMPARE(fixture.parameter.writeValue(), stored);
    fixture.selectRows(selected);
    const QStringList words = action.split(QLatin1Char(' '));
    if (action == QLatin1String("insert")) {
        fixture.table()->setFocus();
        QTest::keyClick(fixture.table(), Qt::Key_Insert);
    } else if (action == QLatin1String("delete key")) {
        QTest::keyClick(fixture.table(), Qt::Key_Delete);
    } else if (words.first() == QLatin1String("descending")) {
        fixture.order(words.at(1).toInt())->setCurrentIndex(1);
    } else if (words.first() == QLatin1String("column")) {
        // Cell choosers have no empty choice in front, so column number 3 is index 2.
        fixture.chooser(words.at(1).toInt())->setCurrentIndex(words.at(2).toInt() - 1);
    } else {
        // The names stand in the order of the Button enum, so a name's position is the button's
        // index. A misspelt action would give -1, which at() does not accept.
        const QStringList buttons{"add", "up", "down", "remove", "clear"};
        fixture.button(buttons.indexOf(action))->click();
    }
    QCOMPARE(fixture.parameter.writeValue(), written);
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Sort by' change")});
    QCOMPARE(fixture.window.finished, 1);
    QCOMPARE(fixture.changes->count(), 1);
}

// The press on a cell's filter button gives the focus to the table; the
// click that follows closes the box and takes the typed column.
void TestSortColumnsWidget::cellFilterButtonClosesItsBox()
{
    LevelsEditor fixture;
    fixture.build(documentText({1}));
    QVERIFY(QTest::qWaitForWindowActive(fixture.editor.get(), testWaitMs));
    SingleColumnFilteredWidget *chooser = fixture.chooser(0);
    auto *button = chooser->findChild<QToolButton *>();
    auto *filter = chooser->findChild<CompleterComboBox *>();
    // The first round opens and closes the box without typing, which must leave no undo step
    // behind.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(filter->isVisible());
    QVERIFY(button->isChecked());
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!filter->isVisible(), testWaitMs);
    QVERIFY(!button->isChecked());
    QVERIFY(chooser->findChild<ColumnComboBox *>()->isVisible());
    QCOMPARE(fixture.window.prepared, QStringList());

    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClicks(filter->lineEdit(), QStringLiteral("C"));
    // The completer's list may still be open after typing. It is closed first, so the next click
    // meets just the filter box with its text.
    if (filter->completer()->popup()->isVisible())
        QTest::keyClick(filter->completer()->popup(), Qt::Key_Escape);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!filter->isVisible(), testWaitMs);
    QVERIFY(!button->isChecked());
    // The typed "C" is the third column, so the level that started as column 1 is written as 3, in
    // one step.
    QCOMPARE(fixture.parameter.writeValue(), documentText({3}));
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Sort by' change")});
}

// With nothing selected the key must not fall back to some row, and it must not leave an empty
// undo step either.
void TestSortColumnsWidget::deleteKeyWithoutSelection()
{
    LevelsEditor fixture;
    fixture.build(documentText({1, 2}));
    fixture.table()->clearSelection();
    QTest::keyClick(fixture.table(), Qt::Key_Delete);
    QCOMPARE(fixture.table()->rowCount(), 2);
    QCOMPARE(fixture.window.prepared.size(), 0);
}

// Up needs a selected row with another above it, Down one with another below it, and Remove any
// selection. Clear depends on there being levels at all, and Add stays enabled throughout these
// rows.
void TestSortColumnsWidget::buttonStates_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<bool>>("enabled"); // add, up, down, remove, clear

    QTest::newRow("empty") << QString() << QList<int>{} << QList<bool>{true, false, false, false, false};
    QTest::newRow("nothing selected") << documentText({1, 2}) << QList<int>{}
                                      << QList<bool>{true, false, false, false, true};
    QTest::newRow("first selected") << documentText({1, 2}) << QList<int>{0}
                                    << QList<bool>{true, false, true, true, true};
    QTest::newRow("last selected") << documentText({1, 2}) << QList<int>{1}
                                   << QList<bool>{true, true, false, true, true};
}

void TestSortColumnsWidget::buttonStates()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, selected);
    QFETCH(QList<bool>, enabled);

    LevelsEditor fixture;
    // build() would skip a null string, so the empty case is passed as a non-null one and really
    // read.
    fixture.build(stored.isNull() ? QStringLiteral("") : stored);
    fixture.selectRows(selected);
    QCOMPARE(fixture.enabledButtons(), enabled);
}

// Starts with C descending and A ascending. With a column in front, C becomes number 4 and A
// number 2, so the text turns from {-3, 1} into {-4, 2} without a change of choice; the level then
// added is column 1.
void TestSortColumnsWidget::levelsKeptByIdentity()
{
    LevelsEditor fixture;
    fixture.build(documentText({-3, 1}));
    // A column added in front upstream moves every number, not the choice.
    Dataset &dataset = fixture.source.mutableDataset();
    dataset.prependColumn();
    dataset.setColumnName(DataIndex(0), QStringLiteral("new"));
    dataset.setColumnId(DataIndex(0), ColumnId(8, 1));
    // Built without text on purpose: reading the old numbers again would place them on the shifted
    // columns.
    fixture.build();
    QCOMPARE(fixture.chooser(0)->itemText(fixture.chooser(0)->currentIndex()), QStringLiteral("C"));
    QCOMPARE(fixture.order(0)->currentIndex(), 1);
    QCOMPARE(fixture.chooser(1)->itemText(fixture.chooser(1)->currentIndex()), QStringLiteral("A"));
    fixture.button(Add)->click();
    QCOMPARE(fixture.parameter.writeValue(), documentText({-4, 2, 1}));
}

void TestSortColumnsWidget::missingColumnShownUntilReplaced()
{
    LevelsEditor fixture;
    fixture.build(documentText({1, -2, 3}));
    // The identity has to be taken while the column still exists, because later checks look for it
    // among the stored levels.
    const ColumnId b = fixture.source.dataset().columnId(DataIndex(1));
    fixture.source.mutableDataset().removeColumn(DataIndex(1));
    fixture.build();
    QCOMPARE(fixture.table()->rowCount(), 3);
    SingleColumnFilteredWidget *missing = fixture.chooser(1);
    QCOMPARE(missing->currentIndex(), 0);
    // The placeholder is an extra entry at the front of this chooser, so its real columns start at
    // index 1.
    QCOMPARE(missing->itemText(0), QStringLiteral("<Missing column>"));
    QVERIFY(showsAttentionFrame(missing));
    QVERIFY(!showsAttentionFrame(fixture.chooser(0)));
    QCOMPARE(fixture.order(1)->currentIndex(), 1);

    // Other edits keep the level on the missing column, in its place.
    fixture.selectRows({2});
    // Moving row 2 up swaps it with the missing level, which ends in row 2 with its identity and
    // descending order intact.
    fixture.button(Up)->click();
    QList<SortLevel> levels = fixture.parameter.toSortLevels();
    QCOMPARE(levels.size(), 3);
    QCOMPARE(levels.at(2).column, b);
    QVERIFY(!levels.at(2).ascending);

    // Choosing a column in its place drops it.
    fixture.chooser(2)->setCurrentIndex(1);
    // Columns A and C are now numbers 1 and 2. Index 1 picks A for the last level, which stays
    // descending and is written as -1.
    QCOMPARE(fixture.parameter.writeValue(), documentText({1, 2, -1}));
    QVERIFY(!showsAttentionFrame(fixture.chooser(2)));
}

void TestSortColumnsWidget::noSourceColumns()
{
    // Nothing to choose from: no levels can be added, the stored ones stay.
    LevelsEditor fixture;
    fixture.build(documentText({2}));
    const QVariant stored = fixture.parameter.value();
    // The levels are stored while columns exist and the source loses them afterwards, so the
    // rebuilt table is empty although the parameter is not.
    fixture.source.setState(int(ItemStatus::NeedsUpdating));
    fixture.build();
    QCOMPARE(fixture.table()->rowCount(), 0);
    QVERIFY(!fixture.button(Add)->isEnabled());
    // The Insert key is a second way to add a level, so it is tried as well as the disabled
    // button.
    fixture.table()->setFocus();
    QTest::keyClick(fixture.table(), Qt::Key_Insert);
    QCOMPARE(fixture.table()->rowCount(), 0);
    QCOMPARE(fixture.parameter.value(), stored);
}

// The table's maximum height is tied to its rows: it has to match the full content after building
// and again after a row is removed.
void TestSortColumnsWidget::pivotHeightFollowsRows()
{
    LevelsEditor fixture{ParameterKind::PivotColumns};
    fixture.build(documentText({1, 2, 3}));
    QCOMPARE(fixture.table()->rowCount(), 3);
    QCOMPARE(fixture.table()->maximumHeight(), fixture.table()->fullContentHeight());
    // The scroll bar's visibility settles with the layout once the window is shown, hence the
    // wait.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.table()->verticalScrollBar()->isVisible(), testWaitMs);
    fixture.selectRows({0});
    fixture.button(Remove)->click();
    QCOMPARE(fixture.table()->maximumHeight(), fixture.table()->fullContentHeight());
    QCOMPARE(fixture.parameter.writeValue(), documentText({2, 3}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestSortColumnsWidget)
#include "tst_sortcolumnswidget.moc"
