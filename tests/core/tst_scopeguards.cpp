/*
 * Checks three scope guards (for the application's override cursor, a widget's updates and a set
 * of objects' signals) by reading Qt's state inside a block and again after it, once the guards'
 * destructors have run. The rule behind the tests is that a guard gives back the state it found,
 * even when guards are nested or other code changed that state first. Widgets and objects are
 * local to a test, but the cursor stack belongs to the application, so cleanup() empties it
 * between tests.
 */
#include "core/busycursor.h"
#include "core/signalblockerlist.h"
#include "core/updateblocker.h"

#include <QApplication>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// With no override cursor this gives Qt::BitmapCursor, a shape that no test sets, so a missing
// cursor fails the comparison instead of dereferencing null.
Qt::CursorShape overrideShape()
{
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor;
}

bool hasOverrideCursor()
{
    return QGuiApplication::overrideCursor() != nullptr;
}

} // namespace

class TestScopeGuards : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void busyCursorNests();
    void busyCursorLeavesForeignCursor();
    void busyCursorAfterForeignCursorRemoved();

    void updateBlocker_data();
    void updateBlocker();
    void updateBlockerNullAndDestroyedWidget();

    void signalBlockerSilencesAndReleases();
    void signalBlockerAddsEachObjectOnce();
    void signalBlockerLeavesForeignBlock();
    void signalBlockerSkipsDestroyedObject();
};

// Qt Test calls this after each test function. A failed QCOMPARE returns from the test at once and
// skips its own restore call, and override cursors stack up, hence the loop.
void TestScopeGuards::cleanup()
{
    // A failed test must not leave a cursor behind for the next one.
    while (hasOverrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void TestScopeGuards::busyCursorNests()
{
    QVERIFY(!hasOverrideCursor());
    {
        BusyCursor outer;
        QCOMPARE(overrideShape(), Qt::WaitCursor);
        {
            // The inner guard's end must not take the cursor away from the outer guard, which is
            // still alive.
            BusyCursor inner;
            QCOMPARE(overrideShape(), Qt::WaitCursor);
        }
        QCOMPARE(overrideShape(), Qt::WaitCursor);
    }
    // One cursor was pushed and one removed: nothing is left on the stack.
    QVERIFY(!hasOverrideCursor());

    {
        // A second scope shows the wait cursor again only if the first one left no nesting state
        // behind.
        BusyCursor again;
        QCOMPARE(overrideShape(), Qt::WaitCursor);
    }
    QVERIFY(!hasOverrideCursor());
}

void TestScopeGuards::busyCursorLeavesForeignCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        BusyCursor outer;
        BusyCursor inner;
        QCOMPARE(overrideShape(), Qt::CrossCursor);
    }
    // Had a guard removed a cursor it did not push, the cross would be gone and overrideShape()
    // would return Qt::BitmapCursor.
    QCOMPARE(overrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!hasOverrideCursor());
}

void TestScopeGuards::busyCursorAfterForeignCursorRemoved()
{
    // Once the other code's cursor is gone, a new busy scope shows the wait cursor.
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        BusyCursor outer;
        // The outer guard is still alive here but has put nothing over the cross cursor, so this
        // call empties the stack.
        QGuiApplication::restoreOverrideCursor();
        {
            BusyCursor inner;
            QCOMPARE(overrideShape(), Qt::WaitCursor);
        }
        // The cursor shown for the inner guard has to stay until the outer one ends too.
        QCOMPARE(overrideShape(), Qt::WaitCursor);
    }
    QVERIFY(!hasOverrideCursor());
}

void TestScopeGuards::updateBlocker_data()
{
    QTest::addColumn<bool>("initiallyEnabled");
    QTest::addColumn<int>("depth");

    QTest::newRow("enabled, one guard") << true << 1;
    QTest::newRow("enabled, nested guards") << true << 3;
    QTest::newRow("already disabled") << false << 1;
    QTest::newRow("already disabled, nested") << false << 2;
}

void TestScopeGuards::updateBlocker()
{
    QFETCH(bool, initiallyEnabled);
    QFETCH(int, depth);

    QWidget widget;
    widget.setUpdatesEnabled(initiallyEnabled);
    {
        // Holding the guards in a vector lets the data row set the depth. With depth 3, two are
        // popped one by one, last made first, and the third ends with the block.
        std::vector<std::unique_ptr<UpdateBlocker>> guards;
        for (int i = 0; i < depth; ++i) {
            guards.push_back(std::make_unique<UpdateBlocker>(&widget));
            QVERIFY(!widget.updatesEnabled());
        }
        // Inner guards ending must not let the widget repaint early.
        while (guards.size() > 1) {
            guards.pop_back();
            QVERIFY(!widget.updatesEnabled());
        }
    }
    // The guard restores the earlier state rather than simply enabling updates, so a widget that
    // was disabled before stays disabled.
    QCOMPARE(widget.updatesEnabled(), initiallyEnabled);
}

void TestScopeGuards::updateBlockerNullAndDestroyedWidget()
{
    {
        UpdateBlocker nothing(nullptr);
    }
    {
        auto widget = std::make_unique<QWidget>();
        UpdateBlocker blocker(widget.get());
        QVERIFY(!widget->updatesEnabled());
        // The widget goes first, so the guard's destructor has to cope with a widget that no
        // longer exists.
        widget.reset();
    }
}

void TestScopeGuards::signalBlockerSilencesAndReleases()
{
    QObject first;
    QObject second;
    QSignalSpy firstSpy(&first, &QObject::objectNameChanged);
    QSignalSpy secondSpy(&second, &QObject::objectNameChanged);
    {
        SignalBlockerList blockers;
        blockers.add(&first);
        blockers.add(nullptr);
        blockers.add(&second);
        // Signals emitted while blocked are dropped, not queued, which is why the spy counts 1 and
        // not 2 after the later change to "c".
        first.setObjectName("a");
        second.setObjectName("b");
        QCOMPARE(firstSpy.count(), 0);
        QCOMPARE(secondSpy.count(), 0);
    }
    QVERIFY(!first.signalsBlocked());
    QVERIFY(!second.signalsBlocked());
    first.setObjectName("c");
    QCOMPARE(firstSpy.count(), 1);
}

void TestScopeGuards::signalBlockerAddsEachObjectOnce()
{
    QObject object;
    {
        SignalBlockerList blockers;
        blockers.add(&object);
        // The object is already blocked by the list at this point. The list must not take that for
        // somebody else's block, or the object would stay blocked after the scope.
        blockers.add(&object);
        QVERIFY(object.signalsBlocked());
    }
    QVERIFY(!object.signalsBlocked());
}

void TestScopeGuards::signalBlockerLeavesForeignBlock()
{
    QObject foreign;
    QObject own;
    foreign.blockSignals(true);
    {
        SignalBlockerList blockers;
        blockers.add(&foreign);
        blockers.add(&own);
    }
    QVERIFY(foreign.signalsBlocked());
    QVERIFY(!own.signalsBlocked());
}

void TestScopeGuards::signalBlockerSkipsDestroyedObject()
{
    QObject survivor;
    {
        SignalBlockerList blockers;
        auto doomed = std::make_unique<QObject>();
        blockers.add(doomed.get());
        blockers.add(&survivor);
        doomed.reset();
        // A new object may reuse the address; it was never blocked by the list.
        auto newcomer = std::make_unique<QObject>();
        // If the address is reused, a list comparing bare pointers would think the object was
        // already added and leave its signals on.
        blockers.add(newcomer.get());
        QVERIFY(newcomer->signalsBlocked());
        newcomer.reset();
    }
    QVERIFY(!survivor.signalsBlocked());
}

DARTFOLD_TEST_MAIN(TestScopeGuards)
#include "tst_scopeguards.moc"
