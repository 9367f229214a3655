// The column order editor: moves, sorts and reset as one named undo step
// each with the document text they leave, the button states, the entries'
// order of names, drag and drop, the keys, and columns kept by identity.
#include <QtTest>

#include "../core/testapplication.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/reordercolumnsparameterwidget.h"
#include "testwaits.h"

#include <QToolButton>

namespace {

// Position in this list gives the one-based column number used in the document text, so "a" is 1
// and "f" is 6.
const QStringList sixNames{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                           QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")};

// Joins one-based column numbers with the unit separator character, so {3, 1, 2} becomes "3", "1"
// and "2" with a 0x1f between neighbours. An empty list gives an empty string.
QString documentText(const QList<int> &numbers)
{
    QStringList elements;
    for (int number : numbers)
        elements.append(QString::number(number));
    return elements.join(QChar(0x1f));
}

// The values double as indices into the editor's tool buttons and as the loop range in
// enabledButtons(), so they must follow the order in which the editor holds its buttons, with
// First at 0 and Reset at the end.
enum Button { First, Up, Down, Last, SortAscending, SortDescending, Reset };

// Owns one editor with what it works on. Member order matters: the parameter points at the source
// and the editor at the parameter, and since members are destroyed in reverse, the spy and the
// editor go before the objects they use.
struct OrderEditor
{
    explicit OrderEditor(const QStringList &names = sixNames)
        : source(names), parameter(ParameterKind::ReorderColumns, QStringLiteral("Order"), QStringLiteral("Order"),
                                   &source)
    {
    }
    // A null text skips readValue(), which leaves the parameter as it is: unset on a fresh
    // fixture, or still holding the earlier order when a test builds a second editor after
    // changing the source.
    void build(const QString &stored = QString())
    {
        if (!stored.isNull())
            parameter.readValue(stored, 70);
        editor = std::make_unique<ReorderColumnsParameterWidget>(nullptr, &parameter);
        // The spy is attached after construction, so a signal sent while the editor fills itself
        // is not counted.
        changes = std::make_unique<QSignalSpy>(editor.get(), &ReorderColumnsParameterWidget::parameterValueChanged);
        editor->resize(300, 400);
        editor->show();
        // Undo steps recorded during the build are dropped here, so tests count from zero.
        window.prepared.clear();
    }
    // Finds a button by its place among the editor's direct children. Tool buttons nested deeper
    // are left out, since they would shift the indices. An index past the end asserts in debug
    // builds.
    QToolButton *button(int index) const
    {
        return editor->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly).at(index);
    }
    QStringList texts() const
    {
        QStringList result;
        for (int row = 0; row < editor->listWidget()->count(); ++row)
            result.append(editor->listWidget()->item(row)->text());
        return result;
    }
    // The result is in enum order, which is also the order of the expected lists in the test data.
    QList<bool> enabledButtons() const
    {
        QList<bool> enabled;
        for (int index = First; index <= Reset; ++index)
            enabled.append(button(index)->isEnabled());
        return enabled;
    }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<ReorderColumnsParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

} // namespace

class TestReorderColumnsWidget : public QObject
{
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void buttonStates_data();
    void buttonStates();
    void sortOrder_data();
    void sortOrder();
    void dropCommitsOnce();
    void keysPressFirstAndLast();
    void upstreamChanges();
    void noResultUpstream();

private:
    TestApplication m_application;
};

// Two ways of counting meet in this table: "selected" and "reselected" are zero-based rows of the
// list, while the document texts hold one-based column numbers.
void TestReorderColumnsWidget::edits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QList<int>>("reselected");

    const QString natural = documentText({1, 2, 3, 4, 5, 6});
    // Rows 2 and 4 hold columns 3 and 5. They go to the front in their own order, giving 3, 5, 1,
    // 2, 4, 6, and stay selected as rows 0 and 1.
    QTest::newRow("first") << natural << QList<int>{2, 4} << int(First) << documentText({3, 5, 1, 2, 4, 6})
                           << QList<int>{0, 1};
    // Each run of selected rows steps over the entry above it: rows 1 and 2 pass column 1, and row
    // 5 swaps with row 4, giving 2, 3, 1 and then 4, 6, 5.
    QTest::newRow("up") << natural << QList<int>{1, 2, 5} << int(Up) << documentText({2, 3, 1, 4, 6, 5})
                        << QList<int>{0, 1, 4};
    // The mirror case: column 1 passes column 2, and the pair 4, 5 passes column 6 as a block, so
    // neighbours do not swap with each other.
    QTest::newRow("down") << natural << QList<int>{0, 3, 4} << int(Down) << documentText({2, 1, 3, 6, 4, 5})
                          << QList<int>{1, 4, 5};
    QTest::newRow("last") << natural << QList<int>{0, 2} << int(Last) << documentText({2, 4, 5, 6, 1, 3})
                          << QList<int>{4, 5};
    QTest::newRow("sort descending") << natural << QList<int>{} << int(SortDescending)
                                     << documentText({6, 5, 4, 3, 2, 1}) << QList<int>{};
    // The stored order names three of the six columns. The others are shown after them, so the
    // sort writes all six numbers.
    QTest::newRow("sort ascending") << documentText({3, 1, 2}) << QList<int>{} << int(SortAscending) << natural
                                    << QList<int>{};
    // The list opens as 2, 1, 3, 4, 5, 6, and edits() first moves row 3 to the front, giving 4, 2,
    // 1, 3, 5, 6. Reset restores the opening order, writes it in full rather than as the short
    // stored text, and clears the selection.
    QTest::newRow("reset to the order stored when built") << documentText({2, 1}) << QList<int>{0} << int(Reset)
                                                           << documentText({2, 1, 3, 4, 5, 6}) << QList<int>{};
}

void TestReorderColumnsWidget::edits()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, selected);
    QFETCH(int, button);
    QFETCH(QString, written);
    QFETCH(QList<int>, reselected);

    OrderEditor fixture;
    fixture.build(stored);
    if (button == Reset) {
        // Something to reset: the user moved a column first.
        fixture.editor->selectRows({3});
        fixture.button(First)->click();
        // Forgets the preparatory move, so the checks below see what the reset click alone did.
        fixture.window.prepared.clear();
        fixture.changes->clear();
    }
    fixture.editor->selectRows(selected);
    fixture.button(button)->click();
    QCOMPARE(fixture.parameter.writeValue(), written);
    // Comparing the whole list also catches a click that records a second step, for example one
    // for each moved row.
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Order' change")});
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.editor->selectedRows(), reselected);
    if (!reselected.isEmpty()) {
        // The current row is the selected one furthest in the direction of the move: after "down"
        // with rows 1, 4 and 5 it is 5, after "up" with rows 0, 1 and 4 it is 0.
        const int current = fixture.editor->listWidget()->currentRow();
        QCOMPARE(current, button == Down || button == Last ? reselected.last() : reselected.first());
    }
}

void TestReorderColumnsWidget::buttonStates_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<bool>>("enabled"); // first, up, down, last, ascending, descending, reset

    const QString natural = documentText({1, 2, 3, 4, 5, 6});
    // The names already ascend, so sorting ascending would change nothing and its button is off.
    // Reset is off too, because the stored order equals the one shown.
    QTest::newRow("nothing selected, in order") << natural << QList<int>{}
                                                << QList<bool>{false, false, false, false, false, true, false};
    // A selection that touches row 0 has nothing above it, so first and up are off. The next row
    // checks the same at the bottom.
    QTest::newRow("row 0 selected") << natural << QList<int>{0}
                                    << QList<bool>{false, false, true, true, false, true, false};
    QTest::newRow("last row selected") << natural << QList<int>{5}
                                       << QList<bool>{true, true, false, false, false, true, false};
    // A stored order shorter than the columns differs from what is shown: reset stores it whole.
    QTest::newRow("middle, out of order") << documentText({2, 1}) << QList<int>{2}
                                          << QList<bool>{true, true, true, true, true, true, true};
    // The null text means build() stores nothing. Reset is then enabled although the columns stand
    // in their natural order.
    QTest::newRow("nothing stored: reset stores the order") << QString() << QList<int>{}
                                                            << QList<bool>{false, false, false, false, false, true, true};
}

void TestReorderColumnsWidget::buttonStates()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, selected);
    QFETCH(QList<bool>, enabled);

    OrderEditor fixture;
    fixture.build(stored);
    fixture.editor->selectRows(selected);
    QCOMPARE(fixture.enabledButtons(), enabled);
    // Selecting rows moves the button states but must not count as a change of the value.
    QCOMPARE(fixture.changes->count(), 0);
}

// The names are compared by kind first. Plain text comparison for mixed pairs would form a circle:
// 2 is below 10 by value, "10" is below "1a" as text, and "1a" is below "2" as text.
void TestReorderColumnsWidget::sortOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ascending");

    // As text "10" would come before "9"; by value 9 comes first.
    QTest::newRow("numbers by value, then text") << QStringList{"10", "abc", "9"} << QStringList{"9", "10", "abc"};
    // As text "05/01/2024" would come first, but read as day, month and year it is the later date.
    QTest::newRow("dates of the settings' formats") << QStringList{"05/01/2024", "31/12/2023"}
                                                    << QStringList{"31/12/2023", "05/01/2024"};
    // Upper case "B" (0x42) sorts before "a" (0x61) and "b" (0x62), so there is no case folding or
    // locale order here.
    QTest::newRow("text by code units") << QStringList{"b", "B", "a"} << QStringList{"B", "a", "b"};
    // Numbers rank before other texts, so that the order is one that sorting can reach.
    QTest::newRow("mixed kinds stay ordered") << QStringList{"1a", "10", "2"} << QStringList{"2", "10", "1a"};
}

void TestReorderColumnsWidget::sortOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ascending);

    // The settings outlive the fixture, so the format is set in this test rather than taken from
    // whatever was there before.
    settings()->setDateFormats(QStringLiteral("dd/MM/yyyy"));
    OrderEditor fixture(names);
    fixture.build();
    fixture.button(SortAscending)->click();
    QCOMPARE(fixture.texts(), ascending);
    // A finished sort must leave its own button disabled, which also shows that the button state
    // and the sort agree on the order.
    QVERIFY(!fixture.button(SortAscending)->isEnabled());
    fixture.button(SortDescending)->click();
    // No two names in a data row are equal, so descending is the exact reverse of ascending.
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(fixture.texts(), ascending);
    QVERIFY(!fixture.button(SortDescending)->isEnabled());
    QVERIFY(fixture.button(SortAscending)->isEnabled());
}

void TestReorderColumnsWidget::dropCommitsOnce()
{
    OrderEditor fixture;
    fixture.build(documentText({1, 2, 3, 4, 5, 6}));
    QListWidget *list = fixture.editor->listWidget();
    fixture.editor->selectRows({0, 1});
    // What a drop of the two selected entries on the last one does to the
    // list's model (the offscreen platform has no drag and drop of its own).
    QVERIFY(list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 5));
    // Destination 5 means "before the entry now at row 5". The first move gives b, c, d, e, a, f;
    // "b" is then at row 0, so the same call gives c, d, e, a, b, f.
    QVERIFY(list->model()->moveRow(QModelIndex(), 0, QModelIndex(), 5));
    // Nothing is stored between the two moves. The commit waits for the event loop, which is how
    // several row moves become one undo step.
    QCOMPARE(fixture.window.prepared.size(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(fixture.texts(), (QStringList{"c", "d", "e", "a", "b", "f"}));
    QCOMPARE(fixture.parameter.writeValue(), documentText({3, 4, 5, 1, 2, 6}));
    QCOMPARE(fixture.window.prepared.size(), 1);
    QCOMPARE(fixture.changes->count(), 1);
}

void TestReorderColumnsWidget::keysPressFirstAndLast()
{
    OrderEditor fixture;
    fixture.build(documentText({1, 2, 3, 4, 5, 6}));
    // Qt triggers shortcuts in an active window, so the key clicks must not start before the
    // editor is one.
    QVERIFY(QTest::qWaitForWindowActive(fixture.editor.get(), testWaitMs));
    fixture.editor->selectRows({3});
    QTest::keyClick(fixture.editor->listWidget(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(fixture.parameter.writeValue(), documentText({4, 1, 2, 3, 5, 6}));
    // No new selection is needed: column 4 is still selected at row 0 after the first key, so this
    // one takes it from the front to the end.
    QTest::keyClick(fixture.editor->listWidget(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(fixture.parameter.writeValue(), documentText({1, 2, 3, 5, 6, 4}));
    QCOMPARE(fixture.window.prepared.size(), 2);
    QVERIFY(fixture.button(First)->toolTip().endsWith(
        QStringLiteral("(%1)").arg(QKeySequence(Qt::ALT + Qt::Key_Up).toString(QKeySequence::NativeText))));
}

void TestReorderColumnsWidget::upstreamChanges()
{
    OrderEditor fixture({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    fixture.build(documentText({3, 1, 2}));
    // The id has to be read before the removal, because index 0 belongs to "b" afterwards.
    const ColumnId a = fixture.source.dataset().columnId(DataIndex(0));
    Dataset &dataset = fixture.source.mutableDataset();
    // Upstream "a" goes, "b" gets a new name and a column "d" arrives.
    dataset.removeColumn(DataIndex(0));
    dataset.setColumnName(DataIndex(0), QStringLiteral("bee"));
    // With "a" gone, "bee" is at index 0 and "c" at 1, so the added column is index 2 in the two
    // calls that follow.
    dataset.addColumn();
    dataset.setColumnName(DataIndex(2), QStringLiteral("d"));
    dataset.setColumnId(DataIndex(2), ColumnId(8, 1));
    // Without a text, this builds a new editor on the parameter that still holds c, a, b by
    // identity.
    fixture.build();
    // Stored order first, the missing column in its place, then the new one.
    QCOMPARE(fixture.texts(), (QStringList{"c", "<Missing column>", "bee", "d"}));
    QCOMPARE(fixture.editor->listWidget()->item(1)->foreground().color(), attentionColor());
    QVERIFY(fixture.button(Reset)->isEnabled());

    fixture.editor->selectRows({3});
    fixture.button(First)->click();
    QCOMPARE(fixture.texts(), (QStringList{"d", "c", "<Missing column>", "bee"}));
    // The edit keeps the id of the removed column at its place, so the order is not lost if that
    // column comes back.
    QCOMPARE(fixture.parameter.toColumnIds().at(2), a);
    // The text can number only columns that exist: "d" is now 3, "c" is 2 and "bee" is 1. The
    // missing column is left out.
    QCOMPARE(fixture.parameter.writeValue(), documentText({3, 2, 1}));
}

void TestReorderColumnsWidget::noResultUpstream()
{
    OrderEditor fixture;
    // The state is set before the build, so the editor opens without a result to list columns
    // from.
    fixture.source.setState(int(ItemStatus::NeedsUpdating));
    fixture.build(documentText({2, 1}));
    const QVariant stored = fixture.parameter.value();
    QCOMPARE(fixture.editor->listWidget()->count(), 0);
    QCOMPARE(fixture.enabledButtons(), (QList<bool>{false, false, false, false, false, false, false}));
    // Qt ignores click() on a disabled button. The stored order must survive a time when no
    // columns can be shown.
    fixture.button(Reset)->click();
    QCOMPARE(fixture.parameter.value(), stored);
    // An empty list still asks for a usable height instead of collapsing.
    QVERIFY(fixture.editor->listWidget()->sizeHint().height() >= 50);
}

DARTFOLD_TEST_APPLESS_MAIN(TestReorderColumnsWidget)
#include "tst_reordercolumnswidget.moc"
