/*
 * Checks what ValuesTableWidget copies to the clipboard as text and HTML, in which sessions it has
 * a tool tip, and how its size hint follows the number of rows. The copy cases set up a small
 * table, hide a row or column, select a block and press the real shortcut. The clipboard and the
 * settings are shared by the tests, so each one sets what it depends on, and the session count is
 * put back at the end.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/settings.h"
#include "ui/widgets/valuestablewidget.h"

#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>

namespace {

// Header X, Y, Z and the given rows, each cell an item.
void fill(ValuesTableWidget &table, const QList<QStringList> &rows)
{
    // The counts have to be set first: header labels and items need existing columns and rows to
    // go to.
    table.setColumnCount(3);
    table.setHorizontalHeaderLabels({QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    table.setRowCount(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        // value() gives an empty string past the end of a short row, so {"v"} fills X and leaves Y
        // and Z blank. The table owns the new items.
        for (int column = 0; column < 3; ++column)
            table.setItem(row, column, new QTableWidgetItem(rows.at(row).value(column)));
    }
}

void select(ValuesTableWidget &table, int top, int left, int bottom, int right)
{
    // Ranges add up, so an earlier selection would otherwise be copied too. Both corners are
    // inclusive.
    table.clearSelection();
    table.setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
}

} // namespace

class TestValueTables : public QObject
{
    Q_OBJECT

private slots:
    void copy_data();
    void copy();
    void copyWithNothingSelected();
    void toolTipOnlyInFirstSessions();
    void heightFitsRows();

private:
    TestApplication m_application;
};

void TestValueTables::copy_data()
{
    QTest::addColumn<bool>("withHeader");
    // For the hidden row and column, -1 means that none is hidden.
    QTest::addColumn<int>("hiddenRow");
    QTest::addColumn<int>("hiddenColumn");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("html");

    QTest::newRow("with header") << true << -1 << -1 << "X,Y\r\na,b\r\nc,d"
                                 << "<table><tr><th>X</th><th>Y</th></tr><tr><td>a</td><td>b</td></tr>"
                                    "<tr><td>c</td><td>d</td></tr></table>";
    QTest::newRow("without header") << false << -1 << -1 << "a,b\r\nc,d"
                                    << "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>";
    // Column 1 lies inside the selection, yet Y, b and d are missing from both formats.
    QTest::newRow("hidden column") << true << -1 << 1 << "X\r\na\r\nc"
                                   << "<table><tr><th>X</th></tr><tr><td>a</td></tr><tr><td>c</td></tr></table>";
    // A hidden row keeps its line break, so the text holds an empty line.
    QTest::newRow("hidden row") << false << 0 << -1 << "\r\nc,d"
                                << "<table><tr></tr><tr><td>c</td><td>d</td></tr></table>";
}

void TestValueTables::copy()
{
    QFETCH(bool, withHeader);
    QFETCH(int, hiddenRow);
    QFETCH(int, hiddenColumn);
    QFETCH(QString, text);
    QFETCH(QString, html);

    ValuesTableWidget table;
    fill(table, {{"a", "b", "e"}, {"c", "shown", "f"}});
    // The cell displays "shown" but "d" is expected on the clipboard: a value under Qt::UserRole
    // takes precedence over the displayed text.
    table.item(1, 1)->setData(Qt::UserRole, QStringLiteral("d"));
    if (hiddenRow >= 0)
        table.setRowHidden(hiddenRow, true);
    if (hiddenColumn >= 0)
        table.setColumnHidden(hiddenColumn, true);
    // Covers two of the three columns, so Z, e and f must not appear in the result.
    select(table, 0, 0, 1, 1);
    // Ctrl+C copies with the header, and adding Shift leaves it out.
    QTest::keyClick(&table, Qt::Key_C, withHeader ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), text);
    QCOMPARE(data->html(), html);
}

void TestValueTables::copyWithNothingSelected()
{
    // Puts a known text there first, so the empty result proves that the copy replaced it.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    ValuesTableWidget table;
    fill(table, {{"a", "b", "c"}});
    table.onCopySelectedWithHeader();
    QCOMPARE(QApplication::clipboard()->text(), QString());
}

void TestValueTables::toolTipOnlyInFirstSessions()
{
    Settings *store = m_application.application()->settings();
    const int sessions = store->sessions();
    store->setValue(QStringLiteral("sessions"), 2);
    // A fresh widget is made for each check, after the count is set. The limit lies between 2 and
    // 3 sessions.
    QCOMPARE(ValuesTableWidget().toolTip(), QStringLiteral("Data values.\nSelect cell(s) and Ctrl+C to copy to clipboard."));
    store->setValue(QStringLiteral("sessions"), 3);
    QCOMPARE(ValuesTableWidget().toolTip(), QString());
    store->setValue(QStringLiteral("sessions"), sessions);
}

void TestValueTables::heightFitsRows()
{
    ValuesTableWidget table;
    table.show();
    fill(table, {});
    const int rowHeight = table.verticalHeader()->defaultSectionSize();
    const int headerHeight = table.horizontalHeader()->height();
    // With no rows the hint still leaves room for two of them below the header.
    QCOMPARE(table.sizeHint().height(), 2 * rowHeight + headerHeight);
    fill(table, QVector<QStringList>(1000, QStringList{"v"}).toList());
    // A long table does not grow without bound: for 1000 rows the hint lies between the empty
    // table's height and that of all rows.
    QVERIFY(table.sizeHint().height() < 1000 * rowHeight);
    QVERIFY(table.sizeHint().height() > 2 * rowHeight + headerHeight);
}

DARTFOLD_TEST_APPLESS_MAIN(TestValueTables)
#include "tst_valuetables.moc"
