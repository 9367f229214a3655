// The column values window: the frequency list, its percentages and bars,
// the metric table with its highlighting, examples and drill-downs, column
// navigation, what it remembers, stopping, and the routes from a data view.
#include <QtTest>

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "modalwatcher.h"
#include "ui/panels/samplingcombobox.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/views/bardelegate.h"
#include "ui/views/colfrequenciesdialog.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"
#include "ui/views/drilldowndialog.h"
#include "ui/views/workstopper.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/completercombobox.h"
#include "viewtables.h"
#include "testwaits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace {

// Row order follows the list, so the value at index 1 becomes row 2 in the one-based row numbers
// that the example tooltips print.
Dataset columnOf(const QStringList &values)
{
    Dataset dataset;
    dataset.setColumnCount(1);
    dataset.setHeader({QStringLiteral("v")});
    for (const QString &value : values)
        dataset.appendRow({value}, true);
    return dataset;
}

// Gives an empty list for zero or fewer times. The results are joined with + to build columns
// whose counts are known exactly, such as 950 of one value and 50 of another.
QStringList repeated(const QString &value, int times)
{
    QStringList values;
    for (int index = 0; index < times; ++index)
        values.append(value);
    return values;
}

// Found by object name, here and in the helpers below, because the tables are not reached through
// the dialog's own interface. The name must match the one set in the dialog; otherwise findChild
// returns null, and callers use the result without checking it.
QTableWidget *frequencyTable(const QDialog &dialog)
{
    return dialog.findChild<QTableWidget *>(QStringLiteral("m_frequencyTableWidget"));
}

QTableWidget *metricTable(const QDialog &dialog)
{
    return dialog.findChild<QTableWidget *>(QStringLiteral("m_metricTableWidget"));
}

// Turns the first two columns into strings such as "a=3", so one QCOMPARE checks texts, counts and
// order together. Rows need an item in both columns, the summary row included.
QStringList rowsOf(const QTableWidget *table)
{
    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(table->item(row, 0)->text() + QLatin1Char('=') + table->item(row, 1)->text());
    return rows;
}

// Looks rows up by their exact label because their positions shift when date or statistics rows
// are switched on. Returns -1 for a label that is not in the table.
int metricRow(const QTableWidget *table, const QString &label)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == label)
            return row;
    }
    return -1;
}

// Three columns to choose from.
Dataset namesTable()
{
    // The first string is the header and | separates the cells. The names are chosen so that typed
    // fragments single out one column: "nam" fits only name (0), "cit" only city (1), and "coun"
    // or "try" only country (2).
    return tableOf({"name|city|country", "Anna|Rome|de", "Bob|Lyon|fr"});
}

SingleColumnFilteredWidget *chooser(const QDialog &dialog)
{
    return dialog.findChild<SingleColumnFilteredWidget *>(QStringLiteral("m_colsComboBox"));
}

// Shows the window and hands over its column chooser once the window is active.
SingleColumnFilteredWidget *shownChooser(QDialog &dialog)
{
    dialog.show();
    // The tests send keys and check focus, which needs an active window. A window that does not
    // become active in time gives null, so callers verify the result before going on.
    return QTest::qWaitForWindowActive(&dialog, testWaitMs) ? chooser(dialog) : nullptr;
}

// The window over namesTable(), shown, and the parts of its column chooser.
struct ShownChooser
{
    // The order of these members matters. The model points at the dataset and the dialog at the
    // model, so each is built after what it uses and destroyed before it.
    Dataset dataset = namesTable();
    DataTableModel model{nullptr, &dataset, nullptr, nullptr};
    ColFrequenciesDialog dialog{nullptr, &model, 0};
    // This initialiser also shows the window. When it yields null, the three pointers below become
    // null as well, so a test needs to verify only this one.
    SingleColumnFilteredWidget *columns = shownChooser(dialog);
    QToolButton *button = columns ? columns->findChild<QToolButton *>() : nullptr;
    CompleterComboBox *filter = columns ? columns->findChild<CompleterComboBox *>() : nullptr;
    ColumnComboBox *combo = columns ? columns->findChild<ColumnComboBox *>() : nullptr;
};

// Goes through setChecked, which emits toggled only if the state really changes. Asking for the
// state a box already has therefore triggers no refresh in the dialog.
void setCheckBox(QDialog &dialog, const char *name, bool on)
{
    dialog.findChild<QCheckBox *>(QLatin1String(name))->setChecked(on);
}

} // namespace

// Drives the real dialog through its child widgets and its double-click handlers, mostly without
// showing it. QtTest runs the private slots in order, calls init() before each test and before
// each data row, and feeds a test from the slot of the same name ending in _data. Most tests build
// a dataset, a model over it and a dialog on a column, in that order, then read the two tables.
class TestColFrequencies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void frequencyList_data();
    void frequencyList();
    void percentagesAndBars();
    void valueDrilldown();
    void navigationButtons();
    void columnPickedByTyping_data();
    void columnPickedByTyping();
    void filterButtonClosesItsBox();
    void escapeClosesOnlyTheFilterBox();
    void destroyedWithFilterOpen();
    void metricValues_data();
    void metricValues();
    void metricRowsPerOption();
    void examplesAndMetricDrilldown();
    void remembersCountBarsAndPercent();
    void stopShowsRowsReadSoFar();
    void routesFromTheDataView();

private:
    // As a member it is constructed with the test object, before the first slot runs, and it
    // outlives the widgets that the slots create.
    TestApplication m_application;
};

void TestColFrequencies::init()
{
    // The settings and the pause interval outlive a single test, and some tests change them, so
    // they are put back here. The expected lists below depend on these values: five frequencies
    // shown, no percentages, bars on.
    Settings *store = settings();
    store->setNumColFrequences(5);
    store->setShowPercentagesInColFrquencies(false);
    store->setShowBarsInColFrequencies(true);
    store->setSampleComboIndex(1);
    WorkStopper::setPauseInterval(200);
}

void TestColFrequencies::frequencyList_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("mostFrequent");
    QTest::addColumn<QStringList>("expected");
    // Seven distinct values against a limit of five: a and b lead by count, the ties c, d and e
    // follow by text, and f and g, once each, are folded into the summary row.
    QTest::newRow("seven values, five shown")
        << QStringList{"a", "a", "a", "b", "b", "g", "f", "e", "d", "c"} << true
        << QStringList{"a=3", "b=2", "c=1", "d=1", "e=1", "(2 other values)=2"};
    // One value over the limit is still listed under its own name; a summary row standing for a
    // single value would save no space.
    QTest::newRow("six values all shown") << QStringList{"a", "a", "b", "c", "d", "e", "f"} << true
                                          << QStringList{"a=2", "b=1", "c=1", "d=1", "e=1", "f=1"};
    // Turning the order round affects the counts only: a and b, both seen once, still come in
    // ascending text order ahead of c with two.
    QTest::newRow("least frequent, ties by text") << QStringList{"c", "b", "c", "a"} << false
                                                  << QStringList{"a=1", "b=1", "c=2"};
    // An empty string is counted like other values but shown as "(empty)". B and b stay separate
    // values, and their tie is settled with upper case first.
    QTest::newRow("upper case first, empty listed") << QStringList{"b", "", "B", ""} << true
                                                    << QStringList{"(empty)=2", "B=1", "b=1"};
}

void TestColFrequencies::frequencyList()
{
    QFETCH(QStringList, values);
    QFETCH(bool, mostFrequent);
    QFETCH(QStringList, expected);
    const Dataset dataset = columnOf(values);
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    // The combo box starts at index 0, so the most-frequent rows check the list as the constructor
    // built it, while index 1 checks the refill after a change. Both happen synchronously, so the
    // table can be read at once without waiting.
    dialog.findChild<QComboBox *>(QStringLiteral("m_topBottomComboBox"))->setCurrentIndex(mostFrequent ? 0 : 1);
    QCOMPARE(rowsOf(frequencyTable(dialog)), expected);
}

void TestColFrequencies::percentagesAndBars()
{
    // 873 + 123 + 4 makes 1000 rows, so the percentages come out exact. The share below ten is
    // padded with a space, "/  0.40%", to line up with the two-digit ones.
    const Dataset dataset = columnOf(repeated("c", 873) + repeated("a", 123) + repeated("b", 4));
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    setCheckBox(dialog, "m_frequenciesPercentageCheckBox", true);
    const QTableWidget *table = frequencyTable(dialog);
    QCOMPARE(rowsOf(table), QStringList({"c=873 / 87.30%", "a=123 / 12.30%", "b=4 /  0.40%"}));
    // The bar's length is the share of all rows, 123 / 1000 = 0.123, not the share of the largest
    // count, which would be 123 / 873, about 0.141.
    QCOMPARE(table->item(1, 1)->data(BarDelegate::fractionRole).toDouble(), 0.123);
    QCOMPARE(table->item(1, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    // Bars only repaint; the numbers stay.
    setCheckBox(dialog, "m_showFrequencyBarsCheckBox", false);
    QCOMPARE(rowsOf(table).first(), QStringLiteral("c=873 / 87.30%"));

    // One row in 20000 is 0.005%, too small for two decimals, so the text says "<0.01%" instead of
    // a rounded figure.
    const Dataset large = columnOf(repeated("x", 19999) + QStringList{"rare"});
    DataTableModel largeModel(nullptr, &large, nullptr, nullptr);
    ColFrequenciesDialog whole(nullptr, &largeModel, 0);
    auto *sampling = whole.findChild<SamplingComboBox *>();
    // The rare value is in the very last row, so a sample of the first rows would miss it. The
    // last entry of the sampling box is chosen to have it counted.
    sampling->setCurrentIndex(sampling->count() - 1);
    setCheckBox(whole, "m_frequenciesPercentageCheckBox", true);
    QCOMPARE(rowsOf(frequencyTable(whole)).last(), QStringLiteral("rare=1 / <0.01%"));
}

void TestColFrequencies::valueDrilldown()
{
    // Nine distinct values: the empty one leads with two rows, " s" comes next because a space
    // sorts before letters, then t, u and v. That fills the five places and leaves w, x, y and z
    // for the summary row.
    const Dataset dataset = columnOf({"x", "", "y", "", "z", "w", "v", "u", "t", " s"});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // With whitespace shown, the leading space of " s" appears as a middle dot. The drill-down has
    // to search for the stored value, since no cell contains the dot; the one row expected for "
    // s" below proves that it does.
    model.setShowWhitespace(true);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    QTableWidget *table = frequencyTable(dialog);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("(empty)"));
    QCOMPARE(table->item(1, 0)->text(), QString(QChar(0x00b7)) + "s");

    QList<int> shownRows;
    // The double-click handlers open modal windows, so the row count is taken in this callback
    // while the window exists. The list then tells both how many drill-downs opened and what they
    // held.
    ModalWatcher watcher([&shownRows](QWidget *window) {
        if (auto *drilldown = qobject_cast<DrilldownDialog *>(window))
            shownRows.append(drilldown->shownDataset().rowCount());
    });
    // Either column of the frequency table opens the drill-down, unlike the metric table, where
    // the label column does not react.
    dialog.onFrequencyTableCellDoubleClicked(0, 1);
    dialog.onFrequencyTableCellDoubleClicked(1, 0);
    // The summary row "(4 other values)" opens nothing.
    QCOMPARE(table->item(table->rowCount() - 1, 0)->data(Qt::UserRole).toString(), QStringLiteral("(4 other values)"));
    dialog.onFrequencyTableCellDoubleClicked(table->rowCount() - 1, 0);
    // Two rows for the empty value and one for " s". A third entry would mean that the summary row
    // had opened a window too.
    QCOMPARE(shownRows, QList<int>({2, 1}));
}

void TestColFrequencies::navigationButtons()
{
    const Dataset three = tableOf({"a|b|c", "1|2|3"});
    DataTableModel model(nullptr, &three, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    // Reads the four buttons afresh on each call, in the order first, previous, next, last, so the
    // expected lists can be read from left to right.
    auto enabled = [&dialog] {
        QList<bool> states;
        for (const char *name : {"m_firstToolButton", "m_prevToolButton", "m_nextToolButton", "m_lastToolButton"})
            states.append(dialog.findChild<QToolButton *>(QLatin1String(name))->isEnabled());
        return states;
    };
    QCOMPARE(enabled(), QList<bool>({false, false, true, true}));
    dialog.findChild<QToolButton *>(QStringLiteral("m_lastToolButton"))->click();
    QCOMPARE(chooser(dialog)->currentIndex(), 2);
    QCOMPARE(enabled(), QList<bool>({true, true, false, false}));
    // The column index alone would not show that the tables were refilled; the value 3 occurs only
    // in column c.
    QCOMPARE(rowsOf(frequencyTable(dialog)), QStringList({"3=1"}));
    // From column 2 back to column 1, the middle one of three, where there is somewhere to go in
    // both directions.
    dialog.findChild<QToolButton *>(QStringLiteral("m_prevToolButton"))->click();
    QCOMPARE(enabled(), QList<bool>({true, true, true, true}));

    // A single column is the first and the last at once, so all four buttons are disabled.
    const Dataset one = tableOf({"a", "1"});
    DataTableModel oneModel(nullptr, &one, nullptr, nullptr);
    ColFrequenciesDialog single(nullptr, &oneModel, 0);
    for (const char *name : {"m_firstToolButton", "m_prevToolButton", "m_nextToolButton", "m_lastToolButton"})
        QVERIFY(!single.findChild<QToolButton *>(QLatin1String(name))->isEnabled());
}

void TestColFrequencies::columnPickedByTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("values");
    // Each value occurs once in its column, so the expected lists are in text order.
    QTest::newRow("start of a name") << "coun" << 2 << QStringList{"de=1", "fr=1"};
    // The match may start anywhere in the name and ignores case: "TRY" finds the end of "country".
    QTest::newRow("inside a name, any case") << "TRY" << 2 << QStringList{"de=1", "fr=1"};
    QTest::newRow("the first column") << "nam" << 0 << QStringList{"Anna=1", "Bob=1"};
}

// The chooser filters the column names as the user types.
void TestColFrequencies::columnPickedByTyping()
{
    QFETCH(QString, typed);
    QFETCH(int, column);
    QFETCH(QStringList, values);
    const Dataset dataset = namesTable();
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // Starts on column 1, which no data row expects, so the final index can only be right if
    // typing really changed the choice.
    ColFrequenciesDialog dialog(nullptr, &model, 1);
    SingleColumnFilteredWidget *columns = shownChooser(dialog);
    QVERIFY(columns);
    // Every entry is a real column, so none is framed for attention.
    auto *combo = columns->findChild<ColumnComboBox *>();
    QCOMPARE(combo->toolTip(), QStringLiteral("Select the column to show values for."));
    QCOMPARE(columns->currentIndex(), 1);
    // Index 0 is checked on its own because a chooser may use its first entry as a "nothing
    // chosen" placeholder; here it is the column "name" and must look ordinary. The index is then
    // set back to 1 for the typing below.
    columns->setCurrentIndex(0);
    QVERIFY(!combo->isHighlighted());
    columns->setCurrentIndex(1);

    columns->findChild<QToolButton *>()->click();
    auto *filter = columns->findChild<CompleterComboBox *>();
    QVERIFY(filter->isVisible());
    // Before anything is typed, the box offers the complete list of three columns.
    QCOMPARE(filter->count(), 3);
    QTest::keyClicks(filter->lineEdit(), typed);
    // Down to the one name left in the list, and Return takes it.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return}) {
        // An open completer popup takes the keys, otherwise the line edit does. Visibility is
        // looked up again for each key, as the first one may change it.
        QWidget *popup = filter->completer()->popup();
        QTest::keyClick(popup->isVisible() ? popup : static_cast<QWidget *>(filter->lineEdit()), key);
    }
    // The combo box coming back marks the end of filtering. It may need a turn of the event loop,
    // hence a wait instead of a plain check.
    QTRY_VERIFY_WITH_TIMEOUT(combo->isVisible(), testWaitMs);
    QCOMPARE(columns->currentIndex(), column);
    QCOMPARE(rowsOf(frequencyTable(dialog)), values);
    // With three columns, "first" is usable from column 1 on and "last" up to column 1, so the
    // buttons must follow a typed choice just as they follow a clicked one.
    QCOMPARE(dialog.findChild<QToolButton *>(QStringLiteral("m_firstToolButton"))->isEnabled(), column > 0);
    QCOMPARE(dialog.findChild<QToolButton *>(QStringLiteral("m_lastToolButton"))->isEnabled(), column < 2);
}

void TestColFrequencies::filterButtonClosesItsBox()
{
    ShownChooser w;
    QVERIFY(w.columns);

    QTest::mouseClick(w.button, Qt::LeftButton);
    QVERIFY(w.filter->isVisible());
    QVERIFY(w.button->isChecked());
    // The window opened on column 0, so index 1 further down proves that closing the box by its
    // button accepts the typed name.
    QTest::keyClicks(w.filter->lineEdit(), QStringLiteral("city"));
    // Puts away the list of matches while keeping the typed text, so that the next click is dealt
    // with by the button and not by the popup.
    if (w.filter->completer()->popup()->isVisible())
        QTest::keyClick(w.filter->completer()->popup(), Qt::Key_Escape);
    // This click moves the focus as well as toggling the button. It has to leave the box closed:
    // if the focus loss closed it and the click then opened it again, the user could not get rid
    // of it.
    QTest::mouseClick(w.button, Qt::LeftButton);
    QVERIFY(!w.filter->isVisible());
    QVERIFY(w.combo->isVisible());
    QVERIFY(!w.button->isChecked());
    QCOMPARE(w.columns->currentIndex(), 1);
    QVERIFY(rowsOf(frequencyTable(w.dialog)).contains(QStringLiteral("Rome=1")));

    // Pressed, dragged off the button and released: no click, the box stays open for typing.
    QTest::mouseClick(w.button, Qt::LeftButton);
    QVERIFY(w.filter->isVisible());
    QTest::mousePress(w.button, Qt::LeftButton);
    const QPoint outside(w.button->width() + 50, w.button->height() / 2);
    // A move event names no button of its own, so the first button argument is NoButton and the
    // held left button goes into the second. QAbstractButton reads that one to notice that the
    // pointer has left while pressed, and a release outside then makes no click.
    QMouseEvent drag(QEvent::MouseMove, outside, w.button->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.button, &drag);
    QTest::mouseRelease(w.button, Qt::LeftButton, Qt::NoModifier, outside);
    QVERIFY(w.filter->isVisible());
    QVERIFY(w.button->isChecked());
    // The press must not cost the box its focus for good, or the user would have to click into it
    // again before typing.
    QVERIFY(w.filter->hasFocus());
    QTest::mouseClick(w.button, Qt::LeftButton);
    QVERIFY(!w.filter->isVisible());
    QVERIFY(!w.button->isChecked());
}

// Escape in the open filter box closes the list of matches, then the box,
// keeping the column chosen before; only then does it close the window.
void TestColFrequencies::escapeClosesOnlyTheFilterBox()
{
    ShownChooser w;
    QVERIFY(w.columns);
    // Column 0 as shown before filtering, kept to compare with the table after Escape.
    const QStringList shown = rowsOf(frequencyTable(w.dialog));
    // Sends Escape where a user's key would land: to the list of matches if it is open, otherwise
    // to the widget with the focus. Both are looked up at each press, since every Escape changes
    // them.
    auto pressEscape = [filter = w.filter] {
        QWidget *popup = filter->completer()->popup();
        QTest::keyClick(popup->isVisible() ? popup : QApplication::focusWidget(), Qt::Key_Escape);
    };

    QTest::mouseClick(w.button, Qt::LeftButton);
    QVERIFY(w.filter->isVisible());
    // Typing into the focus widget, rather than into the filter directly, also checks that opening
    // the box gave it the focus.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cit"));
    // The list of matches may not be on screen here, so its own Escape is sent only if it is. It
    // must close the list and leave the box open.
    if (w.filter->completer()->popup()->isVisible()) {
        pressEscape();
        QVERIFY(!w.filter->completer()->popup()->isVisible());
        QVERIFY(w.filter->isVisible());
    }
    pressEscape();
    QVERIFY(w.dialog.isVisible());
    QVERIFY(!w.filter->isVisible());
    QVERIFY(w.combo->isVisible());
    QVERIFY(!w.button->isChecked());
    // "cit" matches column 1, so index 0 shows that Escape dropped the typed text, whereas the
    // button in the test above accepts it.
    QCOMPARE(w.columns->currentIndex(), 0);
    QCOMPARE(rowsOf(frequencyTable(w.dialog)), shown);

    // With the filter gone, Escape reaches the dialog itself, and QDialog closes on it.
    pressEscape();
    QVERIFY(!w.dialog.isVisible());
}

// The filter box settles its choice when it loses the focus, also while
// the window is being destroyed: the window must not hear of it then.
void TestColFrequencies::destroyedWithFilterOpen()
{
    const Dataset dataset = namesTable();
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // Created on the heap so that it can be deleted in mid-filtering while the model and the
    // dataset are still alive.
    auto *dialog = new ColFrequenciesDialog(nullptr, &model, 0);
    SingleColumnFilteredWidget *columns = shownChooser(*dialog);
    QVERIFY(columns);
    QTest::mouseClick(columns->findChild<QToolButton *>(), Qt::LeftButton);
    auto *filter = columns->findChild<CompleterComboBox *>();
    // A precondition: without the focus in the box, the delete would cause no focus loss and the
    // test would prove nothing.
    QVERIFY(filter->hasFocus());
    QTest::keyClicks(filter->lineEdit(), QStringLiteral("city"));
    if (filter->completer()->popup()->isVisible())
        QTest::keyClick(filter->completer()->popup(), Qt::Key_Escape);
    // Attached after the typing, so what it counts comes from the delete alone. Exactly one signal
    // shows that the box did settle on "city" during destruction; the window passes by getting
    // through that without touching parts already gone.
    QSignalSpy picked(columns, &SingleColumnFilteredWidget::currentIndexChanged);
    delete dialog;
    QCOMPARE(picked.count(), 1);
}

void TestColFrequencies::metricValues_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("highlighted");
    // Integers are told by value, not by spelling: 1.0, 0, -1, 1e3 and -0 make five. 1.2345 and
    // 1e-3 are the two reals, and 0 and -0 the two zeros.
    const QStringList numbers{"1.0", "0", "-1", "1e3", "1.2345", "1e-3", "-0"};
    QTest::newRow("integers") << numbers << "Integer values" << "5" << false;
    QTest::newRow("reals") << numbers << "Real values" << "2" << false;
    QTest::newRow("zeros") << numbers << "Zero numeric" << "2" << false;
    // Nine values split without overlap: $12 and 1 are numbers, TRUE, True and false are booleans,
    // and nan, inf, yes and the two blanks are texts, so 2 + 3 + 4 = 9.
    const QStringList mixed{"$12", "nan", "inf", "TRUE", "True", "false", "yes", "1", "  "};
    QTest::newRow("currency counts as a number") << mixed << "Numeric values" << "2" << false;
    QTest::newRow("booleans") << mixed << "Boolean values" << "3" << false;
    QTest::newRow("texts") << mixed << "Text values" << "4" << false;
    QTest::newRow("blanks are text of their length") << QStringList{"  "} << "Min length ex empty" << "2" << false;
    // The quartiles are medians of the halves. For 1 to 4 the lower half is 1, 2 and Q1 is 1.5.
    // For 1 to 5 the middle value 3 belongs to neither half, so Q3 is the median of 4 and 5, which
    // is 4.5.
    QTest::newRow("quartiles of four") << QStringList{"1", "2", "3", "4"} << "Q1 numeric" << "1.5" << false;
    QTest::newRow("quartiles of five") << QStringList{"1", "2", "3", "4", "5"} << "Q3 numeric" << "4.5" << false;
    // Seven numbers occur once each, so all are modes. Five are listed in ascending order,
    // although the input descends, and the rest are only counted.
    QTest::newRow("seven modes") << QStringList{"7", "6", "5", "4", "3", "2", "1"} << "Mode numeric"
                                 << "1,2,3,4,5 + 2 more" << false;
    // A sample deviation divides by n - 1, which is zero for one number, hence N/A. The
    // interquartile range below is still defined, as both quartiles are 7 and their difference is
    // 0.
    QTest::newRow("one number has no deviation") << QStringList{"7"} << "Stddev numeric" << "N/A" << false;
    QTest::newRow("one number, no spread") << QStringList{"7"} << "IQR numeric" << "0" << false;
    QTest::newRow("empties only") << QStringList{"", ""} << "Min length inc empty" << "0" << false;
    QTest::newRow("any empty value stands out") << QStringList{"", "x"} << "Empty values" << "1" << true;
    QTest::newRow("empties have no numbers") << QStringList{"", ""} << "Min numeric" << "N/A" << false;
    // 50 of 1000 is exactly 5% and still counts as suspiciously few, while 51 is 5.1% and does
    // not. The pair pins the limit down on both sides.
    QTest::newRow("fifty numbers in a thousand") << repeated("x", 950) + repeated("1", 50) << "Numeric values"
                                                 << "50" << true;
    QTest::newRow("fifty-one in a thousand") << repeated("x", 949) + repeated("1", 51) << "Numeric values"
                                             << "51" << false;
    QTest::newRow("all distinct, none duplicated") << QStringList{"a", "b"} << "Duplicated values" << "0" << false;
}

void TestColFrequencies::metricValues()
{
    QFETCH(QStringList, values);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(bool, highlighted);
    const Dataset dataset = columnOf(values);
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    // Switched on for every data row, because the option adds statistics rows to the table and the
    // tested labels come from both groups.
    setCheckBox(dialog, "m_includeStatsCheckBox", true);
    const QTableWidget *table = metricTable(dialog);
    const int row = metricRow(table, label);
    // Stops before the lookups below, as item() returns null for row -1.
    QVERIFY(row >= 0);
    QCOMPARE(table->item(row, 1)->text(), value);
    // Highlighting has two parts: the value in column 1 turns bold, 75 being QFont::Bold on the 0
    // to 99 scale, and the label in column 0 turns red. Both must agree with the expected flag.
    QCOMPARE(table->item(row, 1)->font().weight() == 75, highlighted);
    QCOMPARE(table->item(row, 0)->foreground().color() == QColor(0xfc, 0x33, 0x00), highlighted);
}

void TestColFrequencies::metricRowsPerOption()
{
    // Set before the dialog is built, so that the first two values are recognised as dates and "x"
    // is not.
    settings()->setDateFormats(QStringLiteral("yyyy-MM-dd"));
    const Dataset dataset = columnOf({"2020-02-01", "2020-02-03", "x"});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    const QTableWidget *table = metricTable(dialog);
    // The basic table has 21 rows. Dates add 7 (28), statistics another 10 (38), and without dates
    // 31 remain, so the two options work independently of each other.
    QCOMPARE(table->rowCount(), 21);
    setCheckBox(dialog, "m_includeDatesCheckBox", true);
    QCOMPARE(table->rowCount(), 28);
    // The date rows are inserted after the first six rows, not appended, which is why tests should
    // find rows by label.
    QCOMPARE(table->item(6, 0)->text(), QStringLiteral("Date values"));
    QCOMPARE(table->item(6, 1)->text(), QStringLiteral("2"));
    // The range counts both ends: 1 to 3 February is three days. The 2nd lies inside it without
    // occurring, so it is the missing date in the tooltip.
    QCOMPARE(table->item(metricRow(table, "Range date"), 1)->text(), QStringLiteral("3 days"));
    QCOMPARE(table->item(metricRow(table, "Missing dates"), 1)->toolTip(),
             QStringLiteral("Example(s):\n2020-02-02"));
    setCheckBox(dialog, "m_includeStatsCheckBox", true);
    QCOMPARE(table->rowCount(), 38);
    setCheckBox(dialog, "m_includeDatesCheckBox", false);
    QCOMPARE(table->rowCount(), 31);
}

void TestColFrequencies::examplesAndMetricDrilldown()
{
    const Dataset dataset = columnOf({"a", "", "a", "b", ""});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    const QTableWidget *table = metricTable(dialog);
    QCOMPARE(table->item(metricRow(table, "Empty values"), 1)->toolTip(),
             QStringLiteral("Example(s):\nrow 2: ''\nrow 5: ''\nDouble click to drilldown."));
    // Both duplicated values occur twice, so the tie goes by text and the empty value is named
    // first.
    QCOMPARE(table->item(metricRow(table, "Duplicated values"), 1)->toolTip(),
             QStringLiteral("Example(s):\n'' occurs 2 times\n'a' occurs 2 times\nDouble click to drilldown."));
    QCOMPARE(table->item(metricRow(table, "Distinct values"), 1)->toolTip(),
             QStringLiteral("Use the 'Count' transform to find distinct values."));

    // Without a callback, the watcher serves only to record the class names of the windows opened.
    ModalWatcher watcher;
    // Three double clicks that must do nothing: one on the label column of a row that does have a
    // drill-down, and two on the value column of rows that have none.
    dialog.onMetricTableCellDoubleClicked(metricRow(table, "Empty values"), 0);
    dialog.onMetricTableCellDoubleClicked(metricRow(table, "Distinct values"), 1);
    dialog.onMetricTableCellDoubleClicked(metricRow(table, "Average length inc empty"), 1);
    QVERIFY(watcher.opened.isEmpty());
    dialog.onMetricTableCellDoubleClicked(metricRow(table, "Empty values"), 1);
    dialog.onMetricTableCellDoubleClicked(metricRow(table, "Duplicated values"), 1);
    QCOMPARE(watcher.opened, QStringList({"DrilldownDialog", "DrilldownDuplicatesDialog"}));
}

void TestColFrequencies::remembersCountBarsAndPercent()
{
    const Dataset dataset = columnOf({"a", "b"});
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    {
        // The inner scope destroys this dialog before the next is built, so the second can know
        // the choices only from the settings. The count, bars and percentages all differ from what
        // init() stored.
        ColFrequenciesDialog dialog(nullptr, &model, 0);
        dialog.findChild<QSpinBox *>(QStringLiteral("m_numFrequenciesSpinBox"))->setValue(25);
        setCheckBox(dialog, "m_showFrequencyBarsCheckBox", false);
        setCheckBox(dialog, "m_frequenciesPercentageCheckBox", true);
        setCheckBox(dialog, "m_includeStatsCheckBox", true);
        dialog.findChild<QComboBox *>(QStringLiteral("m_topBottomComboBox"))->setCurrentIndex(1);
    }
    ColFrequenciesDialog again(nullptr, &model, 0);
    QCOMPARE(again.findChild<QSpinBox *>(QStringLiteral("m_numFrequenciesSpinBox"))->value(), 25);
    QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("m_showFrequencyBarsCheckBox"))->isChecked());
    QVERIFY(again.findChild<QCheckBox *>(QStringLiteral("m_frequenciesPercentageCheckBox"))->isChecked());
    // Statistics and the most/least choice belong to one window and start again from off and index
    // 0.
    QVERIFY(!again.findChild<QCheckBox *>(QStringLiteral("m_includeStatsCheckBox"))->isChecked());
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("m_topBottomComboBox"))->currentIndex(), 0);
}

void TestColFrequencies::stopShowsRowsReadSoFar()
{
    const Dataset dataset = columnOf(repeated("a", 9000));
    DataTableModel model(nullptr, &dataset, nullptr, nullptr);
    // An interval of 0 makes a pause due at the first opportunity, so the test does not depend on
    // how fast 9000 rows are read. init() restores the usual interval for the next test.
    WorkStopper::setPauseInterval(0);
    // Stop at the first pause, which comes after the first block of rows.
    StopClicker stopper;
    // The constructor itself reads the rows, so the stopper above has to be waiting already. When
    // this line returns, the reading has been cut short.
    ColFrequenciesDialog dialog(nullptr, &model, 0);
    QVERIFY(dialog.wasStopped());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Column Values - stopped by user"));
    // The exact number depends on the size of a block, so the test asks only for fewer than all.
    // The profile must then be marked as sampled, because its figures cover part of the rows.
    QVERIFY(dialog.profile().nonEmptyCount < 9000);
    QVERIFY(dialog.profile().sampled);
}

void TestColFrequencies::routesFromTheDataView()
{
    FakeInputNode node;
    node.dataset() = tableOf({"a|b", "1|x", "2|x"});
    // The view gets its dataset together with this node, which is put in the up-to-date state
    // first.
    node.setState(int(ItemStatus::UpToDate), false);
    DataTableView view(nullptr);
    view.setDataset(&node.dataset(), &node, nullptr);
    int column = -1;
    // The chooser's index is read while the modal window is open. It starts at -1 so that a window
    // that never came cannot pass for column 0.
    ModalWatcher watcher([&column](QWidget *window) {
        column = window->findChild<SingleColumnFilteredWidget *>(QStringLiteral("m_colsComboBox"))->currentIndex();
    });
    view.onHorizontalHeaderDoubleClicked(1);
    QCOMPARE(watcher.opened, QStringList({"ColFrequenciesDialog"}));
    QCOMPARE(column, 1);

    // A view of a dataset without an item opens no window from its header.
    const Dataset loose = node.dataset();
    DataTableView looseView(nullptr);
    looseView.setDataset(&loose, nullptr, nullptr);
    looseView.onHorizontalHeaderDoubleClicked(0);
    QCOMPARE(watcher.opened.size(), 1);

    // The header menu offers the window for the column under the mouse.
    QStringList entries;
    // Queued before the menu opens, because the menu blocks the caller until it is closed. The
    // timer fires in the menu's own event loop, notes the entries and closes it; without that the
    // test would hang.
    QTimer::singleShot(0, [&entries] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (const QAction *action : menu->actions())
                entries.append(action->text());
            menu->close();
        }
    });
    view.resize(300, 200);
    view.show();
    // Two pixels inside the first section, so the click belongs to column 0. The view was sized
    // and shown first to give the header a real layout.
    view.onHorizontalHeaderRightClicked(QPoint(view.horizontalHeader()->sectionPosition(0) + 2, 2));
    // value(0) yields an empty string if no menu appeared, so the comparison fails cleanly instead
    // of reading past the end of the list.
    QCOMPARE(entries.value(0), QStringLiteral("Show &Column Values"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestColFrequencies)
#include "tst_colfrequencies.moc"
