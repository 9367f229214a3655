// The column editors on wide datasets: building each editor, filtering the
// column list as the user types, select all, adding a sort level and typing in
// its column box, and sorting the column order. Each is timed on 1,000 and on
// 2,000 columns in the same run; the ratio of the two shows how the work grows
// (2 for linear work, 4 for quadratic).
#include "core/dataset.h"
#include "transform/parameter.h"
#include "ui/parameters/columnslistwidget.h"
#include "ui/parameters/multiplecolumnsparameterwidget.h"
#include "ui/parameters/reordercolumnsparameterwidget.h"
#include "ui/parameters/sortcolumnsparameterwidget.h"
#include "ui/parameters/sortcolumnstablewidget.h"
#include "ui/widgets/completercombobox.h"
#include "ui/widgets/delayedfilteredit.h"

#include "../tests/core/testapplication.h"
#include "../tests/graph/testnodes.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QtTest>

#include <algorithm>
#include <functional>

namespace {

// Odd, so that the sorted times have one middle element, which medianMs returns.
constexpr int runs = 5;

// Column names as a wide export has them: a few words and a number.
QStringList wideNames(int columns)
{
    const QStringList words{QStringLiteral("customer"), QStringLiteral("order"), QStringLiteral("amount"),
                            QStringLiteral("region"), QStringLiteral("date")};
    QStringList names;
    // The words take turns and the running number keeps the names distinct: column 6 is "order_6",
    // column 7 "amount_7". Each word therefore heads a fifth of the columns, 200 of 1,000.
    for (int column = 0; column < columns; ++column)
        names.append(QStringLiteral("%1_%2").arg(words.at(column % words.size())).arg(column));
    return names;
}

// A source with many columns but only three rows, so that the time measured follows the number of
// columns and not the cell data.
class WideSource : public FakeSource
{
public:
    explicit WideSource(int columns) : FakeSource(wideNames(columns), 7) { appendRows(3); }
};

// Median milliseconds of a step, each run on a fresh setup.
double medianMs(const std::function<void()> &setup, const std::function<void()> &step)
{
    // Only the step and the event processing after it are timed. Processing events there brings in
    // the layout and painting that widgets put off until the event loop runs; events that the
    // setup posted and left waiting are handled there too. The median keeps one slow run from
    // shifting the result.
    QVector<double> times;
    for (int run = 0; run < runs; ++run) {
        setup();
        QElapsedTimer timer;
        timer.start();
        step();
        QCoreApplication::processEvents();
        times.append(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(runs / 2);
}

// The same step on 1,000 and on 2,000 columns.
void report(const char *what, const std::function<double(int)> &measure)
{
    // Each call of measure builds its own source and editor, so nothing carries over from the
    // narrow case to the wide one. A narrow time of 3 ms and a wide one of 12 ms print as ratio
    // 4.00; a narrow time of zero prints 0.00 instead of dividing by it.
    const double narrow = measure(1000);
    const double wide = measure(2000);
    qInfo("%-46s 1,000 columns %8.2f ms   2,000 columns %8.2f ms   ratio %.2f", what, narrow, wide,
          narrow > 0 ? wide / narrow : 0.0);
}

} // namespace

// The slots share no state and assert nothing: their result is the lines that report prints, to be
// read by a person.
class BenchColumnPickers : public QObject
{
    Q_OBJECT

private slots:
    void columnList();
    void sortLevels();
    void columnOrder();
};

void BenchColumnPickers::columnList()
{
    report("build the column list", [](int columns) {
        WideSource source(columns);
        Parameter parameter(ParameterKind::MultipleColumns, QStringLiteral("Columns"), QStringLiteral("Columns"),
                            &source);
        // Declared after the source and the parameter it points to, so it is destroyed before
        // them.
        std::unique_ptr<MultipleColumnsParameterWidget> editor;
        // Destroys the previous editor outside the timing. Without this, the assignment in the
        // step would destroy it and add that to the cost of building.
        return medianMs([&] { editor.reset(); },
                        [&] {
                            editor = std::make_unique<MultipleColumnsParameterWidget>(nullptr, &parameter);
                            editor->resize(400, 600);
                            editor->show();
                        });
    });

    // Each keystroke of "order_1", then back out, as the filter reports them.
    const QString typed = QStringLiteral("order_1");
    report("filter per keystroke (typing, then erasing)", [&](int columns) {
        WideSource source(columns);
        Parameter parameter(ParameterKind::MultipleColumns, QStringLiteral("Columns"), QStringLiteral("Columns"),
                            &source);
        MultipleColumnsParameterWidget editor(nullptr, &parameter);
        editor.resize(400, 600);
        editor.show();
        auto *filter = editor.findChild<DelayedFilterEdit *>();
        // Needs no setup, since each pass ends with the empty text it began with.
        const double total = medianMs([] {},
                                      [&] {
                                          for (int length = 1; length <= typed.size(); ++length) {
                                              filter->setText(typed.left(length));
                                              // Applies the new text at once. Left to the edit's
                                              // own delay, the filtering could fall outside the
                                              // measured time.
                                              filter->flushPendingChange();
                                              QCoreApplication::processEvents();
                                          }
                                          // Starts one short of the full text, which the loop
                                          // above has already applied, and ends with the empty
                                          // filter. The two loops make 7 changes each.
                                          for (int length = typed.size() - 1; length >= 0; --length) {
                                              filter->setText(typed.left(length));
                                              filter->flushPendingChange();
                                              QCoreApplication::processEvents();
                                          }
                                      });
        // 14 changes for the 7 characters of "order_1", so a pass of 28 ms counts as 2 ms per
        // keystroke.
        return total / (2 * typed.size());
    });

    report("select all while filtered", [](int columns) {
        WideSource source(columns);
        Parameter parameter(ParameterKind::MultipleColumns, QStringLiteral("Columns"), QStringLiteral("Columns"),
                            &source);
        UndoRecorder window;
        MultipleColumnsParameterWidget editor(nullptr, &parameter);
        editor.resize(400, 600);
        editor.show();
        auto *filter = editor.findChild<DelayedFilterEdit *>();
        // Leaves the names that hold "region", 200 of 1,000 or 400 of 2,000, so the click works on
        // a filtered list.
        filter->setText(QStringLiteral("region"));
        filter->flushPendingChange();
        // Takes the first tool button found in the editor for the select all button; a tool button
        // created ahead of it would be clicked instead.
        auto *selectAll = editor.findChildren<QToolButton *>().first();
        // Unchecking the columns before each run gives each click the same work.
        return medianMs([&] { editor.setCheckedColumns({}); }, [&] { selectAll->click(); });
    });
}

void BenchColumnPickers::sortLevels()
{
    report("add a sort level", [](int columns) {
        WideSource source(columns);
        Parameter parameter(ParameterKind::SortColumns, QStringLiteral("Levels"), QStringLiteral("Sort"), &source);
        UndoRecorder window;
        SortColumnsParameterWidget editor(nullptr, &parameter);
        editor.resize(400, 300);
        editor.show();
        // Clearing first means that each run adds a level to an empty table, not to one that grows
        // from run to run.
        return medianMs([&] { editor.table()->onClear(); }, [&] { editor.table()->onAdd(); });
    });

    const QString typed = QStringLiteral("amount_19");
    // Among 1,000 columns 2 names begin with "amount_19" (192 and 197), among 2,000 columns 22, so
    // the list of matches grows faster than the columns do.
    report("type in a level's column box (per keystroke)", [&](int columns) {
        WideSource source(columns);
        CompleterComboBox box;
        box.addItems(source.dataset().columnNames());
        box.show();
        box.setFocus();
        const double total = medianMs([&] { box.lineEdit()->clear(); },
                                      [&] { QTest::keyClicks(box.lineEdit(), typed); });
        // The completer's popup is a window of its own and may still be open after the last key.
        box.completer()->popup()->hide();
        // The 9 characters share the total evenly, though early ones match more names than late
        // ones.
        return total / typed.size();
    });
}

void BenchColumnPickers::columnOrder()
{
    report("build the column order", [](int columns) {
        WideSource source(columns);
        Parameter parameter(ParameterKind::ReorderColumns, QStringLiteral("Order"), QStringLiteral("Order"),
                            &source);
        std::unique_ptr<ReorderColumnsParameterWidget> editor;
        return medianMs([&] { editor.reset(); },
                        [&] {
                            editor = std::make_unique<ReorderColumnsParameterWidget>(nullptr, &parameter);
                            editor->resize(400, 600);
                            editor->show();
                        });
    });

    report("sort the column order by name", [](int columns) {
        WideSource source(columns);
        Parameter parameter(ParameterKind::ReorderColumns, QStringLiteral("Order"), QStringLiteral("Order"),
                            &source);
        UndoRecorder window;
        ReorderColumnsParameterWidget editor(nullptr, &parameter);
        editor.show();
        // The reset restores the order before each run; otherwise the second run on would sort a
        // list that is already sorted.
        return medianMs([&] { editor.onReset(); }, [&] { editor.onSortDescending(); });
    });

    report("select a column (button states)", [](int columns) {
        WideSource source(columns);
        Parameter parameter(ParameterKind::ReorderColumns, QStringLiteral("Order"), QStringLiteral("Order"),
                            &source);
        ReorderColumnsParameterWidget editor(nullptr, &parameter);
        editor.show();
        int row = 0;
        // Selects rows 1 to 5 in turn. Choosing the same row again would change no selection and
        // could skip the work to be measured.
        return medianMs([] {}, [&] { editor.selectRows({++row}); });
    });
}

int main(int argc, char **argv)
{
    // Widgets need an application object, so it comes before the tests that create them and
    // outlives them.
    TestApplication application;
    BenchColumnPickers bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_columnpickers.moc"
