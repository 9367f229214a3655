// The data preview window: its title, the keys that close it, and the size
// it keeps from one preview to the next.
#include <QtTest>

#include "../core/testapplication.h"
#include "ui/views/datapreviewdialog.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"
#include "viewtables.h"
#include "testwaits.h"

#include <QHeaderView>
#include <QScreen>

class TestDataPreview : public QObject
{
    Q_OBJECT

private slots:
    void keysClose_data();
    void keysClose();
    void keepsSizeTakesPosition();
    void tooBigShowsItsText();
    void viewHeightHint_data();
    void viewHeightHint();

private:
    TestApplication m_application;
};

// Both keys are Latin-1 characters, which matters because keysClose converts them with toLatin1()
// before sending them.
void TestDataPreview::keysClose_data()
{
    QTest::addColumn<QChar>("key");
    QTest::newRow("#") << QChar('#');
    QTest::newRow("=") << QChar('=');
}

void TestDataPreview::keysClose()
{
    QFETCH(QChar, key);
    const Dataset dataset = tableOf({"a", "1"});
    DataPreviewDialog dialog(nullptr, QPoint(40, 50), QStringLiteral("in.csv (1 col x 1 row)"), dataset);
    // The caller's text becomes the front of the title, and the dialog adds its own suffix.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("in.csv (1 col x 1 row) - Data Preview"));
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    // The key is sent once the window is active, with the wait bounded by testWaitMs, so a hidden
    // dialog afterwards is the result of the key.
    QVERIFY(QTest::qWaitForWindowActive(&dialog, testWaitMs));
    QTest::keyClick(&dialog, key.toLatin1());
    QVERIFY(!dialog.isVisible());
}

// The inner block destroys the first dialog before the second is built, so the size must be kept
// somewhere outside the dialog. The position is not kept: the second one opens at its own point
// (70, 80), not at (10, 20).
void TestDataPreview::keepsSizeTakesPosition()
{
    const Dataset dataset = tableOf({"a", "1"});
    {
        DataPreviewDialog first(nullptr, QPoint(10, 20), QStringLiteral("x"), dataset);
        first.resize(333, 222);
    }
    DataPreviewDialog second(nullptr, QPoint(70, 80), QStringLiteral("x"), dataset);
    QCOMPARE(second.size(), QSize(333, 222));
    QCOMPARE(second.pos(), QPoint(70, 80));
}

void TestDataPreview::tooBigShowsItsText()
{
    Dataset wide;
    // One column over the limit is enough for the model to report no columns at all, instead of
    // the first maxColumns of them.
    wide.setColumnCount(DataTableModel::maxColumns + 1);
    wide.setRowCount(1);
    DataPreviewDialog dialog(nullptr, QPoint(), QStringLiteral("x"), wide);
    const DataTableModel *model = dialog.tableView()->dataModel();
    QCOMPARE(model->columnCount(), 0);
    QVERIFY(model->tooBigText().contains(QLatin1String("Remove Cols")));
}

// "rowsCounted" is how many rows enter the height: 500 rows count as 100, while 1 and 10 count in
// full.
void TestDataPreview::viewHeightHint_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("rowsCounted");
    QTest::newRow("a few rows, at least 132 pixels") << 1 << 1;
    QTest::newRow("ten rows") << 10 << 10;
    QTest::newRow("at most a hundred rows") << 500 << 100;
}

// The height the preview window starts from: the header and the first rows.
void TestDataPreview::viewHeightHint()
{
    QFETCH(int, rows);
    QFETCH(int, rowsCounted);
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setRowCount(rows);
    DataTableView view(nullptr);
    view.setDataset(&dataset, nullptr, nullptr);
    view.refresh();
    // With a header of 25 pixels and rows of 24, for example, ten rows give 25 + 240 + 2 = 267.
    const int expected = view.horizontalHeader()->height() + rowsCounted * view.verticalHeader()->defaultSectionSize() + 2;
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().height();
    // The screen height limits the sum first and the floor of 132 is applied last, so the floor
    // wins whenever the limited sum is smaller.
    QCOMPARE(view.sizeHint().height(), qMax(132, qMin(expected, screen)));
}

DARTFOLD_TEST_APPLESS_MAIN(TestDataPreview)
#include "tst_datapreview.moc"
