/*
 * Checks that a drill-down leads from a result cell, or from a group of duplicates, back to the
 * right source rows, and what copying those rows puts on the clipboard. The tests build a Dataset,
 * hand it to a dialog together with row indexes, and compare shownDataset(), the view's row labels
 * or the clipboard with what they expect. The dialogs are never shown: slots are called and tree
 * items selected directly. The clipboard is shared, so a test that reads it first fills it itself.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"
#include "ui/views/drilldowndialog.h"
#include "ui/views/drilldownduplicatesdialog.h"
#include "viewtables.h"

#include <QClipboard>
#include <QTreeWidget>

namespace {

// Order and repeats are kept and no range is checked, so a test can pass {1, 1} or a row past the
// end.
QList<DataIndex> indexes(const QList<int> &rows)
{
    QList<DataIndex> result;
    for (const int row : rows)
        result.append(DataIndex(row));
    return result;
}

// Reads the vertical headers, which number source rows from 1. The dialog must hold a
// DataTableView, as the pointer is used unchecked.
QStringList rowLabels(const QDialog &dialog)
{
    const auto *view = dialog.findChild<DataTableView *>();
    QStringList labels;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        labels.append(view->model()->headerData(row, Qt::Vertical).toString());
    return labels;
}

// Numbered rows "0", "1", ... under the header "n".
Dataset numbered(int rows)
{
    // The header takes the first line, so row 4 holds the text "4" and carries the label "5".
    QStringList lines{"n"};
    for (int row = 0; row < rows; ++row)
        lines.append(QString::number(row));
    return tableOf(lines);
}

} // namespace

class TestDrilldown : public QObject
{
    Q_OBJECT

private slots:
    void rowsOfACell();
    void headerlessSourceCopiesNoHeader();
    void duplicatesTree();
    void largeCopyAsksFirst();

private:
    TestApplication m_application;
};

// A result row recorded as a whole comes first, then the cell's own rows.
void TestDrilldown::rowsOfACell()
{
    const Dataset source = numbered(12);
    Dataset result = tableOf({"count", "3"});
    // Rows 4 and 9 belong to the cell itself. Row 2 is added after them with column -1, for the
    // whole result row, yet sourceRows() returns it first.
    result.addSourceRows(DataIndex(0), DataIndex(0), indexes({4, 9}));
    result.addSourceRow(DataIndex(0), DataIndex(-1), DataIndex(2));
    const QList<DataIndex> rows = result.sourceRows(DataIndex(0), DataIndex(0));
    QCOMPARE(rows, indexes({2, 4, 9}));

    // Row 40 lies beyond the 12 source rows and is dropped, which leaves three.
    DrilldownDialog dialog(nullptr, source, rows + indexes({40}));
    QCOMPARE(dialog.shownDataset().rowCount(), 3);
    QCOMPARE(dialog.shownDataset().cell(DataIndex(1), DataIndex(0)), QStringLiteral("4"));
    QCOMPARE(rowLabels(dialog), QStringList({"3", "5", "10"}));
    QVERIFY(dialog.shownDataset().hasHeader());
}

void TestDrilldown::headerlessSourceCopiesNoHeader()
{
    Dataset source;
    source.setColumnCount(2);
    source.setHasHeader(false);
    source.appendRow({QStringLiteral("1"), QStringLiteral("2")}, false);
    source.appendRow({QStringLiteral("3"), QStringLiteral("4")}, false);
    // Row 1 is asked for twice and must be copied twice, with no header line and no line break at
    // the end.
    DrilldownDialog dialog(nullptr, source, indexes({1, 1}));
    dialog.onClickedClipboard();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3,4\r\n3,4"));
}

void TestDrilldown::duplicatesTree()
{
    const Dataset source = numbered(120);
    QMap<QString, QList<DataIndex>> duplicates;
    QList<int> hundred;
    for (int row = 0; row < 100; ++row)
        hundred.append(row);
    // The map iterates as hundred, nine, ten, so the expected order cannot come from it. It comes
    // from the counts, compared as descending texts: "9", "100", "10".
    duplicates.insert(QStringLiteral("nine"), indexes({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    duplicates.insert(QStringLiteral("ten"), indexes({10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
    duplicates.insert(QStringLiteral("hundred"), indexes(hundred));
    DrilldownDuplicatesDialog dialog(nullptr, source, duplicates);
    auto *tree = dialog.findChild<QTreeWidget *>();
    QStringList order;
    for (int item = 0; item < tree->topLevelItemCount(); ++item)
        order.append(tree->topLevelItem(item)->text(0));
    // Counts sort as texts.
    QCOMPARE(order, QStringList({"nine", "hundred", "ten"}));
    QCOMPARE(dialog.shownDataset().rowCount(), 0);

    // Item 2 is "ten", whose rows 10 to 19 are labelled from 11.
    tree->topLevelItem(2)->setSelected(true);
    QCOMPARE(dialog.shownDataset().rowCount(), 10);
    QCOMPARE(rowLabels(dialog).first(), QStringLiteral("11"));
    tree->clearSelection();
    QCOMPARE(dialog.shownDataset().rowCount(), 0);
    QCOMPARE(dialog.findChild<DataTableView *>()->model()->rowCount(), 0);
}

void TestDrilldown::largeCopyAsksFirst()
{
    Dataset source;
    source.setColumnCount(1000);
    source.setRowCount(1001);
    QList<int> all;
    for (int row = 0; row < 1001; ++row)
        all.append(row);
    DrilldownDialog dialog(nullptr, source, indexes(all));
    // A known text shows afterwards that Cancel left the clipboard alone.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QString asked;
    // The handler holds the local asked by reference, so it must not run after this function
    // returns.
    setMessageBoxHandler([&asked](QMessageBox::Icon, QWidget *, const QString &, const QString &text,
                                  QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        asked = text;
        return QMessageBox::Cancel;
    });
    dialog.onClickedClipboard();
    m_application.recordMessages();
    QCOMPARE(asked, QStringLiteral("Are you sure you want to copy 1001 rows x 1000 cols into the clipboard?"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestDrilldown)
#include "tst_drilldown.moc"
