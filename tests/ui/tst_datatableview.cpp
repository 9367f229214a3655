/*
 * Checks what a user does with the table view: selecting, copying, filtering, stepping through
 * changes and fitting column widths. Each test gives the view a small dataset, and an upstream one
 * where changes matter, then acts through the view's methods or keys and reads back the clipboard,
 * the hidden rows and columns, the current cell or the emitted signals. Filtering and stepping
 * work on top of the model by hiding or choosing cells, so row and column numbers stay those of
 * the dataset. The datasets are passed by address and are declared before the view, so they
 * outlive it.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/dataset.h"
#include "viewtables.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"

#include <QClipboard>
#include <QHeaderView>
#include <QIdentityProxyModel>

namespace {

// Selects the block from (top, left) to (bottom, right) and makes its first cell current.
void selectBlock(DataTableView &view, int top, int left, int bottom, int right)
{
    // The order matters: setCurrentIndex applies a selection of its own, so calling it after
    // select() could reduce the block to one cell. The indexes come from the view's present model,
    // which also makes this work with a proxy in place.
    const QAbstractItemModel *model = view.model();
    view.setCurrentIndex(model->index(top, left));
    view.selectionModel()->select(QItemSelection(model->index(top, left), model->index(bottom, right)),
                                  QItemSelectionModel::ClearAndSelect);
}

// Counts the cells asked of the dataset's model, as a list of every cell of a
// selection asks for each cell and its flags.
class IndexCountingModel : public QIdentityProxyModel
{
public:
    // Counts before passing the call on, so the proxy behaves as if it were not there.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override
    {
        ++calls;
        return QIdentityProxyModel::index(row, column, parent);
    }
    // QIdentityProxyModel answers sibling() without going through index(), so it needs its own
    // count.
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override
    {
        ++calls;
        return QIdentityProxyModel::sibling(row, column, index);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        ++calls;
        return QIdentityProxyModel::flags(index);
    }

    // Mutable because the counted methods are const.
    mutable int calls = 0;
};

// A line break at the end of the copied text would show up as an extra empty entry, so the
// comparisons also prove that there is none.
QStringList clipboardLines()
{
    return QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
}

// Returns model row numbers, not positions on screen.
QList<int> visibleRows(const DataTableView &view)
{
    QList<int> rows;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        if (!view.isRowHidden(row))
            rows.append(row);
    }
    return rows;
}

QList<int> visibleColumns(const DataTableView &view)
{
    QList<int> columns;
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (!view.isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

} // namespace

class TestDataTableView : public QObject
{
    Q_OBJECT

private slots:
    void selectionSummary_data();
    void selectionSummary();
    void summaryListsNoCells_data();
    void summaryListsNoCells();
    void copyLeavesOutHiddenColumns();
    void filter_data();
    void filter();
    void changeMessage();
    void changeNavigationSkipsHiddenCells();
    void fitKeepsUserWidths();
    void fitSkipsWideTables();

private:
    TestApplication m_application;
};

// The strings are the rows of a one-column table, all of them selected. The average is taken over
// the numeric cells: in the last case 1234.5678 + 1000 = 2234.5678, halved to 1117.284 although
// three cells are selected.
void TestDataTableView::selectionSummary_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("summary");

    // -1 + 1 is 0, and the summary then leaves the average out.
    QTest::newRow("sum of zero has no average")
        << QStringList{"1", "-1"} << "Selected: 2 Empty: 0 Numeric: 2 Sum: 0 Min: -1 Max: 1";
    QTest::newRow("one cell says nothing") << QStringList{"5"} << "";
    QTest::newRow("text is not numeric")
        << QStringList{"1.5", "x"} << "Selected: 2 Empty: 0 Numeric: 1 Sum: 1.5 Average: 1.5 Min: 1.5 Max: 1.5";
    QTest::newRow("empty and grouped")
        << QStringList{"", "1234.5678", "1000"}
        << "Selected: 3 Empty: 1 Numeric: 2 Sum: 2,234.568 Average: 1,117.284 Min: 1,000 Max: 1,234.568";
}

void TestDataTableView::selectionSummary()
{
    QFETCH(QStringList, cells);
    QFETCH(QString, summary);

    // Fixes the digit grouping and the decimal point of the expected texts.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QStringList lines{"a"};
    lines.append(cells);
    const Dataset dataset = tableOf(lines);
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, nullptr);
    // With nothing selected the summary is empty, as it is for a single cell.
    QCOMPARE(view.selectionSummary(), QString());
    selectBlock(view, 0, 0, cells.size() - 1, 0);
    QCOMPARE(view.selectionSummary(), summary);
}

void TestDataTableView::summaryListsNoCells_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("summary");

    // The rows are 0|2, 1|3 and 2|4: six numbers with the sum 12, hence the average 2.
    QTest::newRow("three rows are read") << 3 << "Selected: 6 Empty: 0 Numeric: 6 Sum: 12 Average: 2 Min: 0 Max: 4";
    // 60,000 rows of two columns are 120,000 cells. At this size the summary gives the count and
    // does not read the values.
    QTest::newRow("60,000 rows are only counted") << 60000 << "Selected: 120,000";
}

void TestDataTableView::summaryListsNoCells()
{
    QFETCH(int, rows);
    QFETCH(QString, summary);

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Dataset dataset;
    dataset.setColumnCount(2);
    dataset.setHeader({QStringLiteral("a"), QStringLiteral("b")});
    dataset.setHasHeader(true);
    for (int row = 0; row < rows; ++row)
        dataset.appendRow({QString::number(row), QString::number(row + 2)}, true);
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, nullptr);
    // The counting proxy goes between the view and its own model. The view still summarises
    // through its data model, while any listing of the selection's cells would pass through the
    // proxy and be counted.
    IndexCountingModel counting;
    counting.setSourceModel(view.dataModel());
    view.setModel(&counting);
    selectBlock(view, 0, 0, rows - 1, 1);
    // Selecting asks the proxy for indexes itself, so the count starts again just before the
    // summary.
    counting.calls = 0;
    QCOMPARE(view.selectionSummary(), summary);
    QCOMPARE(counting.calls, 0);
}

void TestDataTableView::copyLeavesOutHiddenColumns()
{
    const Dataset dataset = tableOf({"a|b|c", "1|2|3", "4|5|6", "7|8|9"});
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, nullptr);
    // The hidden column lies inside the selected block, from column 0 to 2, so it is selected as
    // far as the selection model knows and has to be dropped by the copy.
    view.setColumnHidden(1, true);
    selectBlock(view, 0, 0, 1, 2);

    // Ctrl+C copies the header line with the rows; adding Shift leaves it out.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboardLines(), QStringList({"a,c", "1,3", "4,6"}));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboardLines(), QStringList({"1,3", "4,6"}));
    view.onCopySelectedHeaderOnly();
    QCOMPARE(clipboardLines(), QStringList({"a,c"}));

    // Nothing selected: the clipboard keeps what it had.
    view.clearSelection();
    view.onCopySelectedWithHeader();
    QCOMPARE(clipboardLines(), QStringList({"a,c"}));
}

// Row modes hide rows and column modes hide columns, each leaving the other direction alone. "ABC"
// finds "xabcx" in the first column and "Abc" in the second, so a match in any column keeps the
// row. "7" finds "27" and keeps the code column.
void TestDataTableView::filter_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QList<int>>("columns");

    QTest::newRow("row data, any case") << int(DataTableFilterMode::RowData) << "ABC"
                                        << QList<int>{0, 2} << QList<int>{0, 1};
    QTest::newRow("column name") << int(DataTableFilterMode::ColumnName) << "NAME"
                                 << QList<int>{0, 1, 2} << QList<int>{0};
    QTest::newRow("column data") << int(DataTableFilterMode::ColumnData) << "7"
                                 << QList<int>{0, 1, 2} << QList<int>{1};
    QTest::newRow("empty text shows all") << int(DataTableFilterMode::RowData) << ""
                                          << QList<int>{0, 1, 2} << QList<int>{0, 1};
}

void TestDataTableView::filter()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QList<int>, rows);
    QFETCH(QList<int>, columns);

    const Dataset dataset = tableOf({"name|code", "xabcx|1", "def|27", "ab|Abc"});
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, nullptr);
    QSignalSpy changes(&view, &DataTableView::selectedDataCellsChanged);
    // No cell contains "zzz", so this hides all the rows. Clearing must bring them back before the
    // real filter is applied.
    view.applyFilter(QStringLiteral("zzz"), DataTableFilterMode::RowData);
    view.clearFilter();
    QCOMPARE(visibleRows(view), QList<int>({0, 1, 2}));
    view.applyFilter(text, DataTableFilterMode(mode));
    QCOMPARE(visibleRows(view), rows);
    QCOMPARE(visibleColumns(view), columns);
    // Three filter calls have been made by now. Each changes what is visible and is expected to
    // signal, though more than one signal per call is allowed.
    QVERIFY(changes.count() >= 3);
    view.clearFilter();
    QCOMPARE(visibleRows(view), QList<int>({0, 1, 2}));
    QCOMPARE(visibleColumns(view), QList<int>({0, 1}));
}

void TestDataTableView::changeMessage()
{
    const Dataset upstream = tableOf({"a|b", "old|same"});
    const Dataset dataset = tableOf({"a|b", "new|same"});
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, &upstream);
    QSignalSpy messages(&view, &DataTableView::changeMessage);
    // Moving to a changed cell sends no message while highlighting is off.
    view.setCurrentIndex(view.model()->index(0, 0));
    QCOMPARE(messages.count(), 0);
    view.setHighlightChanges(true);
    // Cell (0, 0) is already current, and setting it again would signal nothing, so the test steps
    // away first. The unchanged cell sends an empty message, which can clear the one before.
    view.setCurrentIndex(view.model()->index(0, 1));
    view.setCurrentIndex(view.model()->index(0, 0));
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(0).at(0).toString(), QString());
    QCOMPARE(messages.at(1).at(0).toString(), QStringLiteral("'old'->'new'"));
}

void TestDataTableView::changeNavigationSkipsHiddenCells()
{
    const Dataset upstream = tableOf({"a|b", "1|2", "3|4", "5|6"});
    const Dataset dataset = tableOf({"a|b", "X|2", "Y|4", "5|Z"});
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, &upstream);
    // The changed cells are (0, 0), (1, 0) and (2, 1) as row and column. Hiding row 1 takes the
    // middle one out of the walk in both directions.
    view.setRowHidden(1, true);
    view.goToNextChange();
    QCOMPARE(view.currentIndex(), view.model()->index(0, 0));
    view.goToNextChange();
    QCOMPARE(view.currentIndex(), view.model()->index(2, 1));
    view.goToNextChange();
    // No change follows, so the current cell stays where it is.
    QCOMPARE(view.currentIndex(), view.model()->index(2, 1));
    view.goToPrevChange();
    QCOMPARE(view.currentIndex(), view.model()->index(0, 0));
}

// Column 0 is empty, column 1 is narrow and column 2 has a header of 40 letters, which makes one
// case each for the least width, a width set by the user and the cap.
void TestDataTableView::fitKeepsUserWidths()
{
    const QString wide(40, QLatin1Char('w'));
    const Dataset dataset = tableOf({"|b|" + wide, "|2|3"});
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, nullptr);
    view.resize(2000, 300);
    view.show();
    view.fitColumnWidths();
    // The least width of a fitted column, or the header's own least width,
    // which grows with the font of the machine.
    const int narrowest = qMax(30, view.horizontalHeader()->minimumSectionSize());
    QCOMPARE(view.columnWidth(0), narrowest);
    // A wide column is capped at 300, then takes its full width from the room left.
    const int full = int((view.fontMetrics().horizontalAdvance(wide) + 16) * 1.1);
    // Guards the test against unusual fonts: the full width must exceed the cap of 300 for the cap
    // to matter, and must fit in the room of a 2000 pixel view.
    QVERIFY(full > 300 && full < 1500);
    QCOMPARE(view.columnWidth(2), full);

    // Stands in for the user dragging the section. The fit runs twice because the first one
    // resizes other columns, and the width of 80 must survive the second as well.
    view.horizontalHeader()->resizeSection(1, 80);
    view.fitColumnWidths();
    view.fitColumnWidths();
    QCOMPARE(view.columnWidth(1), 80);
    QCOMPARE(view.columnWidth(0), narrowest);

    // With no room left the wide column stays at the cap.
    view.resize(200, 300);
    view.fitColumnWidths();
    QCOMPARE(view.columnWidth(2), 300);
}

// The 100 letters in the first cell would widen column 0 if it were fitted. With 1001 columns the
// call leaves the width as it was.
void TestDataTableView::fitSkipsWideTables()
{
    Dataset dataset;
    dataset.setColumnCount(1001);
    dataset.setRowCount(1);
    dataset.setValue(DataIndex(0), DataIndex(0), QString(100, QLatin1Char('w')));
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, nullptr);
    const int before = view.columnWidth(0);
    view.fitColumnWidths();
    QCOMPARE(view.columnWidth(0), before);
}

DARTFOLD_TEST_APPLESS_MAIN(TestDataTableView)
#include "tst_datatableview.moc"
