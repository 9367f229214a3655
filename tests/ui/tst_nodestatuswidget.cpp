// The item status counts: which groups show, the tool tip, and the kind a
// click asks for.
#include <QtTest>

#include "ui/widgets/nodestatuswidget.h"

#include "../core/testapplication.h"

#include <QLabel>
#include <QPushButton>

// Checks the row of status counts by setting five numbers and reading back labels, buttons, tool
// tip and visibility. The five groups keep one order throughout: up to date, needing an update,
// warnings, errors, empty. A group is shown only while its count is above zero, and the whole
// widget only while some group is. Clicking a group's button sends the number of an item kind,
// which is not the group's own index.
class TestNodeStatusWidget : public QObject
{
    Q_OBJECT

private slots:
    void setCounts_data();
    void setCounts();
    void clickAsksForKind_data();
    void clickAsksForKind();

private:
    TestApplication m_application;
};

void TestNodeStatusWidget::setCounts_data()
{
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("parts");
    // Groups with a count of 0 are left out of the text, and the wording follows the number: "1
    // needs update" here, "2 need update" in the next row.
    QTest::newRow("ok, one update, errors")
        << QList<int>{3, 1, 0, 2, 0} << QStringLiteral("3 ok, 1 needs update, 2 errors");
    QTest::newRow("updates and one warning") << QList<int>{0, 2, 1, 0, 0} << QStringLiteral("2 need update, 1 warning");
    QTest::newRow("one error, warnings, empty")
        << QList<int>{0, 0, 4, 1, 5} << QStringLiteral("4 warnings, 1 error, 5 empty");
    QTest::newRow("none") << QList<int>{0, 0, 0, 0, 0} << QString();
}

void TestNodeStatusWidget::setCounts()
{
    QFETCH(QList<int>, counts);
    QFETCH(QString, parts);
    QWidget parent;
    // Owned by the parent on the stack. The parent is shown because isVisible() is true only when
    // all ancestors are visible too.
    auto *widget = new NodeStatusWidget(&parent);
    parent.show();
    widget->setCounts(counts[0], counts[1], counts[2], counts[3], counts[4]);
    int sum = 0;
    for (int group = 0; group < 5; ++group) {
        QCOMPARE(widget->countLabel(group)->text(), QString::number(counts[group]));
        QCOMPARE(widget->button(group)->isVisibleTo(widget), counts[group] > 0);
        QCOMPARE(widget->countLabel(group)->isVisibleTo(widget), counts[group] > 0);
        sum += counts[group];
    }
    QCOMPARE(widget->toolTip(),
             QStringLiteral("Item status: %1.\nClick an icon to select and zoom to items with that status.").arg(parts));
    // With all counts at 0 the widget hides itself, though the labels were still set to "0" and
    // the tool tip was still written.
    QCOMPARE(widget->isVisible(), sum > 0);
    widget->clear();
    QVERIFY(!widget->isVisible());
}

void TestNodeStatusWidget::clickAsksForKind_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("kind");
    // Group and kind are numbered differently: group 0 asks for kind 2, group 4 for kind 0.
    // Reordering the buttons must not change the kind each one sends.
    QTest::newRow("up to date") << 0 << 2;
    QTest::newRow("need update") << 1 << 5;
    QTest::newRow("warnings") << 2 << 3;
    QTest::newRow("errors") << 3 << 4;
    QTest::newRow("empty") << 4 << 0;
}

void TestNodeStatusWidget::clickAsksForKind()
{
    QFETCH(int, group);
    QFETCH(int, kind);
    NodeStatusWidget widget;
    // A count of 1 in each group keeps all five buttons shown, so every data row can click its
    // own.
    widget.setCounts(1, 1, 1, 1, 1);
    QSignalSpy spy(&widget, &NodeStatusWidget::selectIconsOfType);
    widget.button(group)->click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toInt(), kind);
}

DARTFOLD_TEST_APPLESS_MAIN(TestNodeStatusWidget)
#include "tst_nodestatuswidget.moc"
