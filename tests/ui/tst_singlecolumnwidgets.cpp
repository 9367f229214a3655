/*
 * Drives the widgets that choose one column, from the plain list and the filtering completer box
 * up to the editor bound to a parameter. The editor tests share a fixture in which a source feeds
 * a parameter and the parameter feeds the editor, while a signal spy and an undo recorder watch
 * what comes back. They set the source, stored value and flags first and build the editor last.
 * Their checks read both ends: the entries and frame on screen, and the column identity held by
 * the parameter.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/completercombobox.h"

#include "caseblindnames.h"
#include "testwaits.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QStringList names{QStringLiteral("name"), QStringLiteral("city"), QStringLiteral("country")};

// Keys go to the completer's list while it shows, as the keyboard sends them.
void pressKey(CompleterComboBox *box, Qt::Key key)
{
    // The popup's state is read on each call, because typing can open the list and a pick can
    // close it between two keys.
    QWidget *popup = box->completer()->popup();
    QTest::keyClick(popup->isVisible() ? popup : static_cast<QWidget *>(box->lineEdit()), key);
}

// Holds the whole chain for one editor. Members are destroyed in reverse order of declaration, so
// the spy and the editor go before the parameter, source and recorder they were built on; keep
// that order when adding members.
struct ColumnEditor
{
    explicit ColumnEditor(int state = int(ItemStatus::UpToDate))
        : source(names, state),
          parameter(ParameterKind::SingleColumn, QStringLiteral("Column"), QStringLiteral("column"), &source)
    {
    }
    // Can be called again after the source changes: assigning the new editor destroys the old one,
    // and the new spy counts from zero. The parameter is left alone, so a rebuilt editor shows the
    // value chosen in the earlier one.
    void build()
    {
        editor = std::make_unique<SingleColumnFilteredParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &SingleColumnFilteredParameterWidget::parameterValueChanged);
        editor->resize(300, 40);
        editor->show();
    }
    QStringList entries() const
    {
        QStringList texts;
        for (int i = 0; i < editor->count(); ++i)
            texts.append(editor->itemText(i));
        return texts;
    }
    ColumnComboBox *combo() const { return editor->findChild<ColumnComboBox *>(); }
    CompleterComboBox *filterBox() const { return editor->findChild<CompleterComboBox *>(); }
    QToolButton *filterButton() const { return editor->findChild<QToolButton *>(); }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<SingleColumnFilteredParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

} // namespace

class TestSingleColumnWidgets : public QObject
{
    Q_OBJECT

private slots:
    void columnComboItems_data();
    void columnComboItems();
    void completerSettles_data();
    void completerSettles();
    void completerIgnoresCaseByTheOneRule_data();
    void completerIgnoresCaseByTheOneRule();
    void editorShowsSourceColumns_data();
    void editorShowsSourceColumns();
    void choosingCommitsIdentity();
    void filterPicksColumn();
    void filterStartText_data();
    void filterStartText();
    void nodeColumnsKeepEntry_data();
    void nodeColumnsKeepEntry();

private:
    // As a member it exists before the first slot creates a widget and lasts as long as the test
    // object.
    TestApplication m_application;
};

void TestSingleColumnWidgets::columnComboItems_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("current");

    const QStringList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // An index past the end falls back to the first item, not the last: 5 with three items gives
    // 0. An empty list gives -1, Qt's value for no current item.
    QTest::newRow("beyond the items") << three << 5 << 0;
    QTest::newRow("within") << three << 1 << 1;
    QTest::newRow("no items") << QStringList() << 0 << -1;
}

void TestSingleColumnWidgets::columnComboItems()
{
    QFETCH(QStringList, texts);
    QFETCH(int, index);
    QFETCH(int, current);

    ColumnComboBox combo;
    combo.addItem(QStringLiteral("old"));
    combo.addItem(QStringLiteral("older"));
    combo.setCurrentIndex(1);
    // Attached after the old items are in place, so a count of zero speaks for setItems alone: it
    // swaps the items and may move the index without currentIndexChanged.
    QSignalSpy changes(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    QStringList samples;
    for (int i = 0; i < texts.size(); ++i)
        samples.append(QStringLiteral("( 1, 2 )"));
    combo.setItems(texts, samples, index);
    QCOMPARE(combo.count(), texts.size());
    QCOMPARE(combo.currentIndex(), current);
    QCOMPARE(changes.count(), 0);
    if (!texts.isEmpty())
        QCOMPARE(combo.itemData(0, Qt::UserRole).toString(), QStringLiteral("( 1, 2 )"));
}

void TestSingleColumnWidgets::completerSettles_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("current");

    QTest::newRow("exact name") << QStringLiteral("city") << 1;
    // Text that matches no name settles at -1. The item count checked afterwards stays at three,
    // so the typed text must not become an item.
    QTest::newRow("no such name") << QStringLiteral("zzz") << -1;
}

void TestSingleColumnWidgets::completerSettles()
{
    QFETCH(QString, typed);
    QFETCH(int, current);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *box = new CompleterComboBox(&window);
    auto *next = new QLineEdit(&window);
    layout->addWidget(box);
    layout->addWidget(next);
    box->addItems(names);
    // With no current item at the start, index 1 after typing "city" can only come from the typed
    // text.
    box->setCurrentIndex(-1);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, testWaitMs));
    QCOMPARE(box->lineEdit()->placeholderText(), QStringLiteral("Type column name"));
    QSignalSpy finished(box, &CompleterComboBox::finished);
    box->setFocus();
    QTest::keyClicks(box->lineEdit(), typed);
    pressKey(box, Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, testWaitMs);
    QCOMPARE(box->currentIndex(), current);
    QCOMPARE(box->count(), names.size());
}

void TestSingleColumnWidgets::completerIgnoresCaseByTheOneRule_data()
{
    addCaseBlindFilterRows();
}

// The names offered for typed text, and the one picked by Return.
void TestSingleColumnWidgets::completerIgnoresCaseByTheOneRule()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);

    QWidget window;
    auto *layout = new QHBoxLayout(&window);
    auto *box = new CompleterComboBox(&window);
    layout->addWidget(box);
    box->addItems(caseBlindNames());
    box->setCurrentIndex(-1);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, testWaitMs));
    box->setFocus();
    typeText(box->lineEdit(), typed);
    QCOMPARE(box->lineEdit()->text(), typed);
    QStringList offered;
    // The completion model holds the rows that match the current prefix, so it can be compared
    // with the expected list directly.
    const QAbstractItemModel *offers = box->completer()->completionModel();
    for (int row = 0; row < offers->rowCount(); ++row)
        offered.append(offers->index(row, 0).data().toString());
    QCOMPARE(offered, listed);
    QCOMPARE(box->completer()->popup()->isVisible(), !listed.isEmpty());
    if (listed.isEmpty())
        return;
    // The first offer, picked, is the box's name: its own text, not its key.
    pressKey(box, Qt::Key_Down);
    pressKey(box, Qt::Key_Return);
    QCOMPARE(box->lineEdit()->text(), listed.first());
    QCOMPARE(box->currentIndex(), caseBlindNames().indexOf(listed.first()));
}

// stored is a 1-based column number, 0 for a parameter left untouched, or negative for an identity
// the source does not have. A frame is expected where entry 0 shows and flag is on: stored 0 is
// framed with flag true and plain with flag false.
void TestSingleColumnWidgets::editorShowsSourceColumns_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("framed");

    const QStringList all = QStringList{QStringLiteral("<None selected>")} + names;
    const int upToDate = int(ItemStatus::UpToDate);
    QTest::newRow("stored column") << upToDate << 2 << true << all << 2 << false;
    QTest::newRow("nothing stored") << upToDate << 0 << true << all << 0 << true;
    QTest::newRow("nothing stored, frame switched off") << upToDate << 0 << false << all << 0 << false;
    QTest::newRow("column gone upstream") << upToDate << -1 << true << all << 0 << true;
    QTest::newRow("source in error still offers columns") << int(ItemStatus::Error) << 3 << true << all << 3 << false;
    // No columns are offered in this state, so stored column 2 shows as entry 0, yet the stored
    // value has to survive.
    QTest::newRow("source needs updating") << int(ItemStatus::NeedsUpdating) << 2 << true
                                           << QStringList{QStringLiteral("<None selected>")} << 0 << true;
}

void TestSingleColumnWidgets::editorShowsSourceColumns()
{
    QFETCH(int, state);
    QFETCH(int, stored);
    QFETCH(bool, flag);
    QFETCH(QStringList, entries);
    QFETCH(int, current);
    QFETCH(bool, framed);

    ColumnEditor fixture(state);
    if (stored > 0)
        fixture.parameter.setValue(fixture.parameter.valueForColumnNumber(stored));
    else if (stored < 0)
        fixture.parameter.setValue(ColumnId(99, 1).toVariant());
    // Taken after the value is set and before the editor exists, so a write made while building or
    // showing would turn up as a difference.
    const QVariant before = fixture.parameter.value();
    fixture.parameter.setHighlightNoColumn(flag);
    fixture.parameter.setToolTip(QStringLiteral("The column to use."));
    fixture.build();
    QCOMPARE(fixture.entries(), entries);
    QCOMPARE(fixture.editor->currentIndex(), current);
    QCOMPARE(showsAttentionFrame(fixture.combo()), framed);
    QCOMPARE(fixture.combo()->toolTip(), QStringLiteral("The column to use."));
    // What is shown is never written back by itself.
    QCOMPARE(fixture.parameter.value(), before);
    QCOMPARE(fixture.changes->count(), 0);
    // Entry 1 is the first real column and carries its sample text; a list with the empty choice
    // alone has none to check.
    if (entries.size() > 1)
        QCOMPARE(fixture.combo()->itemData(1, Qt::UserRole).toString(), QStringLiteral("( 0, 10 )"));
}

// Follows a choice from entry to identity. Entry 3 is the dataset's column 2, "country", because
// the empty choice takes entry 0. The parameter keeps that column's id, so once a column is put in
// front the same choice shows as entry 4.
void TestSingleColumnWidgets::choosingCommitsIdentity()
{
    ColumnEditor fixture;
    fixture.build();
    fixture.combo()->setCurrentIndex(3);
    const ColumnId chosen = fixture.parameter.columnId();
    QCOMPARE(chosen, fixture.source.dataset().columnId(2));
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'column' change")});

    // A column added in front upstream leaves the choice on the same column.
    Dataset &dataset = fixture.source.mutableDataset();
    dataset.prependColumn();
    dataset.setColumnName(DataIndex(0), QStringLiteral("id"));
    dataset.setColumnId(DataIndex(0), ColumnId(8, 1));
    fixture.build();
    QCOMPARE(fixture.editor->currentIndex(), 4);
    QCOMPARE(fixture.editor->itemText(4), QStringLiteral("country"));

    fixture.combo()->setCurrentIndex(0);
    QVERIFY(fixture.parameter.columnId().isNull());
}

// Opens the filter with the button, picks by typing, then opens and closes it again without a
// pick. While open, the filter takes the place of the combo box.
void TestSingleColumnWidgets::filterPicksColumn()
{
    ColumnEditor fixture;
    fixture.build();
    QVERIFY(QTest::qWaitForWindowActive(fixture.editor.get(), testWaitMs));
    QVERIFY(!fixture.editor->isPopupOpen());
    fixture.filterButton()->click();
    QVERIFY(fixture.editor->isPopupOpen());
    QVERIFY(fixture.filterBox()->isVisible());
    QVERIFY(!fixture.combo()->isVisible());
    QCOMPARE(fixture.filterBox()->count(), names.size() + 1);

    QTest::keyClicks(fixture.filterBox()->lineEdit(), QStringLiteral("country"));
    pressKey(fixture.filterBox(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.combo()->isVisible(), testWaitMs);
    QVERIFY(!fixture.filterBox()->isVisible());
    QVERIFY(!fixture.filterButton()->isChecked());
    QVERIFY(!fixture.editor->isPopupOpen());
    QCOMPARE(fixture.editor->currentIndex(), 3);
    QCOMPARE(fixture.parameter.columnId(), fixture.source.dataset().columnId(2));
    QCOMPARE(fixture.window.prepared.size(), 1);

    // Closing by the button without a pick keeps the choice.
    fixture.filterButton()->click();
    // Leaves the filter without a choice, so closing it has nothing to commit and the undo count
    // stays at the one step from the first pick.
    fixture.filterBox()->setCurrentIndex(-1);
    fixture.filterButton()->click();
    QVERIFY(fixture.combo()->isVisible());
    QCOMPARE(fixture.editor->currentIndex(), 3);
    QCOMPARE(fixture.window.prepared.size(), 1);
}

void TestSingleColumnWidgets::filterStartText_data()
{
    QTest::addColumn<bool>("emptyChoiceInFilter");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("startText");

    QTest::newRow("editor, nothing chosen") << true << 0 << QStringLiteral("<None selected>");
    QTest::newRow("editor, a column") << true << 2 << QStringLiteral("city");
    // Four names meet three samples: the filter lists three entries, index 0 has no text there,
    // and it opens empty. In the rows above, an empty sample pairs with the empty choice, so all
    // four names are listed.
    QTest::newRow("one more name than samples") << false << 0 << QString();
}

void TestSingleColumnWidgets::filterStartText()
{
    QFETCH(bool, emptyChoiceInFilter);
    QFETCH(int, index);
    QFETCH(QString, startText);

    SingleColumnFilteredWidget chooser;
    const QStringList samples{QStringLiteral("( a )"), QStringLiteral("( b )"), QStringLiteral("( c )")};
    chooser.setColumns(QStringList{QStringLiteral("<None selected>")} + names,
                       emptyChoiceInFilter ? QStringList{QString()} + samples : samples, index);
    chooser.show();
    auto *filterBox = chooser.findChild<CompleterComboBox *>();
    QCOMPARE(filterBox->count(), emptyChoiceInFilter ? names.size() + 1 : names.size());
    chooser.findChild<QToolButton *>()->click();
    QCOMPARE(filterBox->currentText(), startText);
    // The start text is selected in full, so the first key typed replaces it.
    QCOMPARE(filterBox->lineEdit()->selectedText(), startText);
}

void TestSingleColumnWidgets::nodeColumnsKeepEntry_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("current");

    QTest::newRow("entry still there") << 5 << 3;
    QTest::newRow("entry gone") << 2 << 0;
}

// Entry 3, column "c", is current when the node changes. With five columns it is still there; with
// two, the entries run from 0 to 2 and the choice falls back to 0. Neither case emits
// currentIndexChanged.
void TestSingleColumnWidgets::nodeColumnsKeepEntry()
{
    QFETCH(int, columns);
    QFETCH(int, current);

    const QStringList five{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")};
    StateSource wide(five);
    // This source needs updating, yet its columns are expected in the list, unlike in the
    // parameter editor, which then shows the empty choice alone.
    StateSource narrow(five.mid(0, columns), int(ItemStatus::NeedsUpdating));
    NodeColumnComboBox combo;
    QCOMPARE(combo.count(), 1);
    QCOMPARE(combo.itemText(0), QStringLiteral("<None selected>"));
    combo.setNode(&wide);
    combo.setCurrentIndex(3);
    QSignalSpy changes(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
    combo.setNode(&narrow);
    QCOMPARE(combo.count(), columns + 1);
    QCOMPARE(combo.currentIndex(), current);
    QCOMPARE(changes.count(), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestSingleColumnWidgets)
#include "tst_singlecolumnwidgets.moc"
