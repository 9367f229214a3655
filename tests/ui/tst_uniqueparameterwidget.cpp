// The editor of Unique's column options: the table it shows for a stored
// value, every edit as one named undo step with the document text it
// leaves, the filter, the "Set" row and the summary.
#include <QtTest>

#include "../core/testapplication.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "parameterfixtures.h"
#include "transform/columnoption.h"
#include "transform/parameter.h"
#include "ui/parameters/uniqueparameterwidget.h"
#include "ui/parameters/uniquetablewidget.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace {

// These names also fix the ids the tests use: the first column is ColumnId(7, 1), the fourth
// ColumnId(7, 4).
const QStringList fourNames{QStringLiteral("Name"), QStringLiteral("City"), QStringLiteral("Amount"),
                            QStringLiteral("Notes")};

// Option numbers as a document stores them: one per source column.
QString optionsText(const QList<int> &options)
{
    // The order of the numbers is the order of the source's columns, so {0, 1, 3, 7} reads as Name
    // 0, City 1, Amount 3 and Notes 7.
    QStringList elements;
    for (int option : options)
        elements.append(QString::number(option));
    return documentText(elements);
}

QList<int> menuValues(const QComboBox *combo)
{
    // Reads the number behind each entry instead of its text, so the result can be compared with
    // aggregateValues() for both content and order.
    QList<int> values;
    for (int index = 0; index < combo->count(); ++index)
        values.append(combo->itemData(index).toInt());
    return values;
}

// Holds an editor with all it depends on. The constructor makes just the source and the parameter;
// build() creates the widget, so a test can give the parameter a value in between. The accessors
// below reach into the built editor and may not be called before build().
struct OptionsEditor
{
    // The parameter keeps to the source given by address here, so source has to be declared before
    // parameter among the members below.
    explicit OptionsEditor(const QStringList &names = fourNames, int state = int(ItemStatus::UpToDate))
        : source(names, state),
          parameter(ParameterKind::ColumnOptions, QStringLiteral("Column_Options"),
                    QStringLiteral("Column options"), &source)
    {
    }
    void build(const QString &stored = QString())
    {
        // A null string means that no text was given and leaves the parameter's value alone, as
        // showsStoredOptions() needs after its own setValue(). An empty but non-null string would
        // still be read.
        if (!stored.isNull())
            parameter.readValue(stored, 70);
        // The stored text is read before this point, so the widget is constructed on the final
        // value and reading it is no edit. The parent is nullptr, which leaves the unique_ptr as
        // the sole owner.
        editor = std::make_unique<UniqueParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &UniqueParameterWidget::parameterValueChanged);
        editor->resize(500, 400);
        editor->show();
        // Drops whatever was recorded while setting up, so that the undo counts the tests compare
        // start from zero at the first edit.
        window.prepared.clear();
        window.finished = 0;
    }
    UniqueTableWidget *table() const { return editor->table(); }
    QComboBox *rowCombo(int row) const { return qobject_cast<QComboBox *>(table()->cellWidget(row, 1)); }
    QComboBox *setCombo(const QString &toolTip) const
    {
        // The search is recursive and also finds the combos inside the table's rows, so the tool
        // tip has to tell the "Set" row's combos apart. It is matched in full: rewording it in the
        // widget means rewording it here.
        const QList<QComboBox *> combos = editor->findChildren<QComboBox *>();
        for (QComboBox *combo : combos) {
            if (combo->toolTip() == toolTip)
                return combo;
        }
        return nullptr;
    }
    QComboBox *modeCombo() const { return setCombo(QStringLiteral("Columns to set.")); }
    QComboBox *optionCombo() const { return setCombo(QStringLiteral("Option to set.")); }
    // Takes the first push button found, so a second one in the editor would make this lookup
    // ambiguous.
    QPushButton *applyButton() const { return editor->findChild<QPushButton *>(); }
    QLabel *summaryLabel() const
    {
        // The editor may hold other labels, and the summary's own text changes with the options,
        // so the start of its tool tip identifies it.
        const QList<QLabel *> labels = editor->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (label->toolTip().startsWith(QStringLiteral("Summary of")))
                return label;
        }
        return nullptr;
    }
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < table()->rowCount(); ++row)
            names.append(table()->item(row, 0)->text());
        return names;
    }
    QStringList shownOptions() const
    {
        // Reads the texts of the combos and not the parameter, so a test can tell what is
        // displayed from what is stored. Hidden rows are included.
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts.append(rowCombo(row)->currentText());
        return texts;
    }
    void selectRows(const QList<int> &rows) const
    {
        // setRangeSelected() adds to the selection, so the old one has to go first. Each range
        // spans both columns, which selects the row as a whole.
        table()->clearSelection();
        for (int row : rows)
            table()->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 1), true);
    }
    void setFilter(const QString &text) const
    {
        auto *filter = editor->findChild<DelayedFilterEdit *>();
        filter->setText(text);
        // The edit reports a new text with a delay. Flushing it makes the filter take effect
        // before this returns, so callers can check the rows without waiting.
        filter->flushPendingChange();
    }
    void apply(int mode, Aggregate option) const
    {
        // Mode and option have to be chosen before the click, which acts on what the two combos
        // hold at that moment. The option is picked by its place in the menu, not by its stored
        // number.
        modeCombo()->setCurrentIndex(mode);
        optionCombo()->setCurrentIndex(aggregateMenuIndex(option));
        applyButton()->click();
    }

    // Members are destroyed in reverse order: the spy and the editor go before the parameter and
    // source they refer to, and the recorder goes last. Keep this order when adding members.
    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<UniqueParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

// The ways to set options to Sum that editIsOneUndoStep() runs, each turned into calls on the
// fixture by its switch.
enum class Edit { RowCombo, ApplyAll, ApplySelected, ApplyAllFiltered, ApplySelectedFiltered };

// Positions in the mode combo, which is set by index. They have to follow the order of its
// entries.
constexpr int allMode = 0;
constexpr int selectedMode = 1;

} // namespace
// QTest needs these types registered to carry them in data columns. The macro has to stand at
// global scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ColumnId)
Q_DECLARE_METATYPE(ColumnOption)

class TestUniqueParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void showsStoredOptions_data();
    void showsStoredOptions();
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();
    void followsSourceColumns_data();
    void followsSourceColumns();
    void unprocessedSourceShowsNoColumns();
    void filterHidesAndDeselects();
    void applyButtonFollowsRowsToSet();
    void summaryCountsKeyColumns_data();
    void summaryCountsKeyColumns();

private:
    // Built together with the test object, so it exists before any slot creates a widget.
    TestApplication m_application;
};

void TestUniqueParameterWidget::layout()
{
    OptionsEditor fixture;
    fixture.build();
    UniqueTableWidget *table = fixture.table();
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("Column"));
    QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("Option"));
    QVERIFY(!table->verticalHeader()->isVisibleTo(fixture.editor.get()));
    // The comparison is exact, so it also proves that the name cell lacks Qt::ItemIsEditable and
    // cannot be typed into.
    QCOMPARE(table->item(0, 0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // The table, the option combo and Unique's menu list the aggregates alike.
    QCOMPARE(menuValues(fixture.optionCombo()), aggregateValues());
    QCOMPARE(fixture.rowCombo(0)->count(), aggregateValues().size());
    for (int index = 0; index < fixture.rowCombo(0)->count(); ++index)
        QCOMPARE(fixture.rowCombo(0)->itemText(index), fixture.optionCombo()->itemText(index));
    QCOMPARE(fixture.modeCombo()->currentText(), QStringLiteral("All"));
    QCOMPARE(fixture.applyButton()->text(), QStringLiteral("Apply"));
    QVERIFY(!fixture.editor->isPopupOpen());
    // Opening the editor on an untouched parameter must neither report a change nor start an undo
    // step.
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
}

void TestUniqueParameterWidget::showsStoredOptions_data()
{
    QTest::addColumn<QList<ColumnOption>>("records");
    QTest::addColumn<QStringList>("shown");

    // Numbers columns from 1 as the source does, so id(3) is Amount in row 2 of the table.
    const auto id = [](int column) { return ColumnId(7, uint(column)); };
    const int unique = int(Aggregate::KeepUnique);
    const int sum = int(Aggregate::Sum);
    // One record for four columns: the three without a record fall back to "Keep first".
    QTest::newRow("the new parameter's first key column")
        << QList<ColumnOption>{{id(1), unique}}
        << QStringList{"Keep unique", "Keep first", "Keep first", "Keep first"};
    // Records are matched to rows by column id, not by position: Notes comes first in the list and
    // still shows "Concat" in the last row.
    QTest::newRow("records in any order")
        << QList<ColumnOption>{{id(4), int(Aggregate::Concat)}, {id(3), sum}, {id(2), unique}}
        << QStringList{"Keep first", "Keep unique", "Sum", "Concat"};
    // Amount has Sum and then Average, and the row shows Average.
    QTest::newRow("the later record of a column counts")
        << QList<ColumnOption>{{id(3), sum}, {id(3), int(Aggregate::Average)}}
        << QStringList{"Keep first", "Keep first", "Average", "Keep first"};
    // Column 9 matches none of the ids 1 to 4, so its Sum appears nowhere and the table keeps four
    // rows.
    QTest::newRow("a column the source lacks is not shown")
        << QList<ColumnOption>{{id(9), sum}, {id(1), int(Aggregate::CountDistinct)}}
        << QStringList{"Count distinct", "Keep first", "Keep first", "Keep first"};
}

void TestUniqueParameterWidget::showsStoredOptions()
{
    QFETCH(QList<ColumnOption>, records);
    QFETCH(QStringList, shown);

    OptionsEditor fixture;
    // Sets records directly instead of a text, since a text with one number per column could not
    // express missing, repeated or unknown columns.
    fixture.parameter.setValue(columnOptionsToVariant(records));
    fixture.build();
    QCOMPARE(fixture.shownNames(), fourNames);
    QCOMPARE(fixture.shownOptions(), shown);
    QCOMPARE(fixture.changes->count(), 0);
}

void TestUniqueParameterWidget::editIsOneUndoStep_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("document");
    QTest::addColumn<int>("keyColumns");

    // The options of Name, City, Amount, Notes as a hand-written document holds them.
    const QString stored = optionsText({0, 1, 1, 1});
    // Row 2 is Amount, so the third number goes from 1 to 3. Name keeps 0, "Keep unique", which
    // leaves one key column.
    QTest::newRow("one row's combo") << stored << Edit::RowCombo << optionsText({0, 1, 3, 1}) << 1;
    // Name is overwritten along with the rest, so no key column remains.
    QTest::newRow("all rows") << stored << Edit::ApplyAll << optionsText({3, 3, 3, 3}) << 0;
    QTest::newRow("selected rows") << stored << Edit::ApplySelected << optionsText({0, 3, 1, 3}) << 1;
    // Hidden rows count for "All" and are never selected.
    QTest::newRow("all rows under a filter") << stored << Edit::ApplyAllFiltered << optionsText({3, 3, 3, 3}) << 0;
    // All four rows are selected before the filter leaves just Amount visible, so only the third
    // number may change.
    QTest::newRow("selected rows under a filter")
        << stored << Edit::ApplySelectedFiltered << optionsText({0, 1, 3, 1}) << 1;
    // Editing Amount must not rewrite City from its combo, because the combo has no entry for 42
    // and the stored number would be lost.
    QTest::newRow("a stored option that no menu shows stays")
        << optionsText({0, 42, 1, 1}) << Edit::RowCombo << optionsText({0, 42, 3, 1}) << 1;
}

void TestUniqueParameterWidget::editIsOneUndoStep()
{
    QFETCH(QString, stored);
    QFETCH(Edit, edit);
    QFETCH(QString, document);
    QFETCH(int, keyColumns);

    OptionsEditor fixture;
    fixture.build(stored);
    // Establishes that the text survives reading and writing unchanged, so any later difference
    // comes from the edit.
    QCOMPARE(fixture.parameter.writeValue(), stored);
    switch (edit) {
    case Edit::RowCombo:
        fixture.rowCombo(2)->setCurrentIndex(aggregateMenuIndex(Aggregate::Sum));
        break;
    case Edit::ApplyAll:
        fixture.apply(allMode, Aggregate::Sum);
        break;
    case Edit::ApplySelected:
        fixture.selectRows({1, 3});
        fixture.apply(selectedMode, Aggregate::Sum);
        break;
    case Edit::ApplyAllFiltered:
        fixture.setFilter(QStringLiteral("AMOUNT"));
        fixture.apply(allMode, Aggregate::Sum);
        break;
    case Edit::ApplySelectedFiltered:
        fixture.selectRows({0, 1, 2, 3});
        // The filter comes after the selection on purpose: hiding Name, City and Notes has to take
        // them out of it before Apply runs.
        fixture.setFilter(QStringLiteral("mount"));
        fixture.apply(selectedMode, Aggregate::Sum);
        break;
    }
    // Even when Apply changes four rows, there is one prepared step, one finish and one signal, so
    // a single undo takes the whole edit back.
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Column options' change")});
    QCOMPARE(fixture.window.finished, 1);
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.changes->first().first().toBool(), true);
    QCOMPARE(fixture.parameter.writeValue(), document);
    QCOMPARE(fixture.table()->keyColumnCount(), keyColumns);
    QCOMPARE(fixture.summaryLabel()->text(),
             QStringLiteral("'Keep unique' for %1 of 4 columns").arg(keyColumns));

    // Read back, the document shows the same options.
    OptionsEditor reread;
    // The first editor was updated in place and this one is built from the text, so a display that
    // drifted from the stored value would show up here.
    reread.build(document);
    QCOMPARE(reread.shownOptions(), fixture.shownOptions());
}

void TestUniqueParameterWidget::followsSourceColumns_data()
{
    QTest::addColumn<QStringList>("upstream");
    QTest::addColumn<QList<ColumnId>>("ids");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("document");

    // The same ids the source starts with. Reusing them after the reshape is what marks a column
    // as the same one in a new place.
    const ColumnId name(7, 1);
    const ColumnId city(7, 2);
    const ColumnId amount(7, 3);
    const ColumnId notes(7, 4);
    // Stored: Name key, Amount Sum, Notes Concat; the edit sets City to Maximum.
    QTest::newRow("reordered") << QStringList{"Notes", "Amount", "City", "Name"}
                               << QList<ColumnId>{notes, amount, city, name}
                               << QStringList{"Concat", "Sum", "Maximum", "Keep unique"} << optionsText({7, 3, 4, 0});
    // The Sum of the missing Amount is dropped on writing: {0, 1, 3, 7} becomes {0, 4, 7}.
    QTest::newRow("removed") << QStringList{"Name", "City", "Notes"} << QList<ColumnId>{name, city, notes}
                             << QStringList{"Keep unique", "Maximum", "Concat"} << optionsText({0, 4, 7});
    // Extra has an id that no record names, so it shows "Keep first" and is written as 1 between
    // City's 4 and Amount's 3.
    QTest::newRow("added") << QStringList{"Name", "City", "Extra", "Amount", "Notes"}
                           << QList<ColumnId>{name, city, ColumnId(7, 5), amount, notes}
                           << QStringList{"Keep unique", "Maximum", "Keep first", "Sum", "Concat"}
                           << optionsText({0, 4, 1, 3, 7});
}

void TestUniqueParameterWidget::followsSourceColumns()
{
    QFETCH(QStringList, upstream);
    QFETCH(QList<ColumnId>, ids);
    QFETCH(QStringList, shown);
    QFETCH(QString, document);

    OptionsEditor fixture;
    fixture.build(optionsText({0, 1, 3, 7}));
    // The columns change under an editor that is already built, and refresh() brings the table in
    // line with them.
    reshapeSource(fixture.source, upstream, ids);
    fixture.editor->refresh();
    QCOMPARE(fixture.shownNames(), upstream);
    // City's row depends on the new order: 2 when reordered, 1 in the other two cases.
    const int cityRow = upstream.indexOf(QStringLiteral("City"));
    fixture.rowCombo(cityRow)->setCurrentIndex(aggregateMenuIndex(Aggregate::Maximum));
    QCOMPARE(fixture.shownOptions(), shown);
    // The edit accounts for the one step, so the refresh before it recorded none.
    QCOMPARE(fixture.window.prepared.size(), 1);
    QCOMPARE(fixture.parameter.writeValue(), document);
    // One record per current column, in the source's order.
    QCOMPARE(fixture.parameter.toColumnOptions().size(), upstream.size());
    QCOMPARE(fixture.parameter.toColumnOptions().first().column, ids.first());
}

void TestUniqueParameterWidget::unprocessedSourceShowsNoColumns()
{
    // With the source in this state the editor lists no columns, although the parameter holds four
    // stored options.
    OptionsEditor fixture(fourNames, int(ItemStatus::NeedsUpdating));
    fixture.build(optionsText({0, 3, 1, 1}));
    QCOMPARE(fixture.table()->rowCount(), 0);
    QVERIFY(showsAttentionFrame(fixture.table()));
    QVERIFY(!fixture.summaryLabel()->isVisible());
    // There are no rows at all, so even "All" has nothing to set and the button stays off in both
    // modes.
    for (int mode : {allMode, selectedMode}) {
        fixture.modeCombo()->setCurrentIndex(mode);
        QVERIFY(!fixture.applyButton()->isEnabled());
    }
    // An empty table must not be written back, or the stored options would be lost while the
    // source waits for its update.
    QCOMPARE(fixture.parameter.writeValue(), optionsText({0, 3, 1, 1}));
    QCOMPARE(fixture.changes->count(), 0);

    // Once the source is up to date, a refresh brings the stored options back, again without
    // reporting a change.
    fixture.source.setState(int(ItemStatus::UpToDate));
    fixture.editor->refresh();
    QCOMPARE(fixture.shownOptions(), (QStringList{"Keep unique", "Sum", "Keep first", "Keep first"}));
    QVERIFY(fixture.summaryLabel()->isVisible());
    QCOMPARE(fixture.changes->count(), 0);
}

void TestUniqueParameterWidget::filterHidesAndDeselects()
{
    // Chosen for the filter "ab": it matches "AB" and "Tab" regardless of case and "cab" in the
    // middle, but not "a b", where a space parts the letters.
    OptionsEditor fixture({QStringLiteral("AB"), QStringLiteral("cab"), QStringLiteral("a b"), QStringLiteral("Tab")});
    fixture.build();
    fixture.selectRows({2, 3});
    fixture.setFilter(QStringLiteral("ab"));
    UniqueTableWidget *table = fixture.table();
    QCOMPARE((QList<bool>{table->isRowHidden(0), table->isRowHidden(1), table->isRowHidden(2),
                          table->isRowHidden(3)}),
             (QList<bool>{false, false, true, false}));
    // Rows 2 and 3 were selected. Row 2 is now hidden and drops out, while the visible row 3 stays
    // selected.
    QCOMPARE(table->selectedRows(), QList<int>{3});
    // Spaces count: the filter is not trimmed.
    fixture.setFilter(QStringLiteral(" "));
    QCOMPARE(table->isRowHidden(2), false);
    QCOMPARE(table->isRowHidden(0), true);
    fixture.setFilter(QString());
    QCOMPARE(table->isRowHidden(0), false);
    // Filtering and selecting affect the view alone and must leave the document and the undo
    // history untouched.
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
}

void TestUniqueParameterWidget::applyButtonFollowsRowsToSet()
{
    OptionsEditor fixture;
    fixture.build();
    QVERIFY(fixture.applyButton()->isEnabled());
    // Nothing is selected yet, so this mode has no row to act on.
    fixture.modeCombo()->setCurrentIndex(selectedMode);
    QVERIFY(!fixture.applyButton()->isEnabled());
    fixture.selectRows({1});
    QVERIFY(fixture.applyButton()->isEnabled());
    // The selected row hidden by the filter is deselected: nothing to set.
    fixture.setFilter(QStringLiteral("name"));
    QVERIFY(!fixture.applyButton()->isEnabled());
    // "All" also covers hidden rows, so the filter that is still set does not keep the button off.
    fixture.modeCombo()->setCurrentIndex(allMode);
    QVERIFY(fixture.applyButton()->isEnabled());
    QCOMPARE(fixture.changes->count(), 0);
}

void TestUniqueParameterWidget::summaryCountsKeyColumns_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("attention");

    QTest::newRow("one key column") << optionsText({0, 1, 3, 1}) << true
                                    << QStringLiteral("'Keep unique' for 1 of 4 columns") << false;
    QTest::newRow("two key columns") << optionsText({0, 0, 3, 7}) << true
                                     << QStringLiteral("'Keep unique' for 2 of 4 columns") << false;
    // Without a key column the summary is drawn in the attention colour. The next row has the same
    // options but a disabled editor, which keeps the text and drops the colour.
    QTest::newRow("no key column") << optionsText({1, 1, 3, 7}) << true
                                   << QStringLiteral("'Keep unique' for 0 of 4 columns") << true;
    QTest::newRow("no key column, disabled") << optionsText({1, 1, 3, 7}) << false
                                             << QStringLiteral("'Keep unique' for 0 of 4 columns") << false;
}

void TestUniqueParameterWidget::summaryCountsKeyColumns()
{
    QFETCH(QString, stored);
    QFETCH(bool, enabled);
    QFETCH(QString, text);
    QFETCH(bool, attention);

    OptionsEditor fixture;
    fixture.build(stored);
    fixture.editor->setEnabled(enabled);
    QLabel *summary = fixture.summaryLabel();
    QVERIFY(summary->font().italic());
    QCOMPARE(summary->text(), text);
    // Renders the editor at once, without waiting for the event loop, so that any update made
    // while painting is done before the style sheet is read.
    fixture.editor->grab();
    // Looks for the colour as QColor::name() spells it, "#rrggbb", so the widget's style sheet has
    // to use that same form.
    QCOMPARE(summary->styleSheet().contains(attentionColor().name()), attention);
}

DARTFOLD_TEST_APPLESS_MAIN(TestUniqueParameterWidget)
#include "tst_uniqueparameterwidget.moc"
