/*
 * Checks three transforms that work along a direction: one copies values into empty cells, one
 * empties repeated values and one packs values towards an edge. A shared table drives them, with a
 * factory in each row that execute calls to get a new transform before running it on small text
 * tables. The vertical directions can be limited by a key column, while the sideways ones ignore
 * it, and both the results and the enabled options are checked for that. Separate tests compare
 * the texts shown to the user and the progress reported per column.
 */
#include "formatruns.h"
#include "transforms/format/transformfilldown.h"
#include "transforms/format/transformslide.h"
#include "transforms/format/transformunfill.h"

#include <QtTest>

#include <functional>

using DirectionKindMaker = std::function<std::unique_ptr<Transform>()>;
// QTest stores the cells of its data table by metatype, so a type of one's own must be declared
// before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(DirectionKindMaker)

namespace {

// The table holds a maker and not a transform, because a QObject cannot be copied. Every call
// creates a new transform owned by the caller, so no options or warnings carry over from one row
// to the next.
template<typename Kind>
DirectionKindMaker directionKind()
{
    return [] { return std::unique_ptr<Transform>(new Kind); };
}

} // namespace

// Fill, Unfill and Slide: the three kinds that work in a direction, with an
// optional key column for the vertical ones.
class TestTransformFillDirections : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void states_data();
    void states();
    void toolTips();
    void progressPerColumn();
};

void TestTransformFillDirections::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformFillDirections::execute_data()
{
    QTest::addColumn<DirectionKindMaker>("make");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    const DirectionKindMaker fill = directionKind<TransformFillDown>();
    const DirectionKindMaker unfill = directionKind<TransformUnfill>();
    const DirectionKindMaker slide = directionKind<TransformSlide>();
    // These maps leave out For, and the default then takes in all rows: "unfill all rows" uses
    // down and clears a value although the keys differ.
    const QVariantMap down{{"Direction", "Down"}};
    const QVariantMap up{{"Direction", "Up"}};
    const QVariantMap right{{"Direction", "Right"}};
    const QVariantMap left{{"Direction", "Left"}};
    // Column numbers start at 1, so 2 is the K column of the "#A|K" tables.
    const QVariantMap keyed{{"Direction", "Down"}, {"For", "Rows with same key value"},
                            {"Key_Column", 2}};
    const QVariantMap keyedUp{{"Direction", "Up"}, {"For", "Rows with same key value"},
                              {"Key_Column", 2}};
    // Asks for matching keys without naming a column. The rows that use it expect the result of a
    // run over all rows.
    const QVariantMap keyedWithoutColumn{{"Direction", "Down"},
                                         {"For", "Rows with same key value"}};

    // Fill
    QTest::newRow("fill down") << fill << columnA({"a", "", "", "b", ""}) << QList<int>{1} << down
                               << columnA({"a", "a", "a", "b", "b"}) << "3 changed, 2 unchanged";
    // "b" is copied up into the two empty cells above it. The last cell has nothing below it to
    // take, so it stays empty and counts as unchanged.
    QTest::newRow("fill up") << fill << columnA({"a", "", "", "b", ""}) << QList<int>{1} << up
                             << columnA({"a", "b", "b", "b", ""}) << "2 changed, 3 unchanged";
    QTest::newRow("fill down leaves the top") << fill << columnA({"", "a", ""}) << QList<int>{1}
                                              << down << columnA({"", "a", "a"})
                                              << "1 changed, 2 unchanged";
    // Only a text without characters is empty: the space is copied down like any other value.
    QTest::newRow("a space is a value") << fill << columnA({" ", ""}) << QList<int>{1} << down
                                        << columnA({" ", " "}) << "1 changed, 1 unchanged";
    // A line starting with # gives the header, and | separates the cells. "a" reaches the second
    // row, which shares k1, but not the third, where the key changes to k2.
    QTest::newRow("fill down by key") << fill << QStringList{"#A|K", "a|k1", "|k1", "|k2"}
                                      << QList<int>{1} << keyed
                                      << QStringList{"#A|K", "a|k1", "a|k1", "|k2"}
                                      << "1 changed, 2 unchanged";
    // The mirror case: "b" goes up within k2 and stops before the k1 row.
    QTest::newRow("fill up by key") << fill << QStringList{"#A|K", "|k1", "|k2", "b|k2"}
                                    << QList<int>{1} << keyedUp
                                    << QStringList{"#A|K", "|k1", "b|k2", "b|k2"}
                                    << "1 changed, 2 unchanged";
    // The same input as for filling by key, but now "a" crosses from k1 into k2, giving 2 changed
    // cells where the key allowed 1.
    QTest::newRow("fill by key without a key column fills all")
        << fill << QStringList{"#A|K", "a|k1", "|k1", "|k2"} << QList<int>{1} << keyedWithoutColumn
        << QStringList{"#A|K", "a|k1", "a|k1", "a|k2"} << "2 changed, 1 unchanged";
    // A is not selected and still supplies the value. "x" must get through B to reach C, and the
    // counts cover the two selected columns alone.
    QTest::newRow("fill right across columns")
        << fill << QStringList{"#A|B|C", "x||"} << QList<int>{2, 3} << right
        << QStringList{"#A|B|C", "x|x|x"} << "2 changed, 0 unchanged";
    // B takes "y" from C and A must then get it too. Going through the columns from the left and
    // looking just at the old neighbour would leave A empty.
    QTest::newRow("fill left across columns")
        << fill << QStringList{"#A|B|C", "||y"} << QList<int>{1, 2} << left
        << QStringList{"#A|B|C", "y|y|y"} << "2 changed, 0 unchanged";
    // There is no column to the left to take from, and the "x" on the right must not be used
    // instead.
    QTest::newRow("fill right on the first column") << fill << QStringList{"#A|B", "|x"}
                                                    << QList<int>{1} << right
                                                    << QStringList{"#A|B", "|x"} << "No changes";
    QTest::newRow("fill left on the last column") << fill << QStringList{"#A|B", "x|"}
                                                  << QList<int>{2} << left
                                                  << QStringList{"#A|B", "x|"} << "No changes";
    // Both key options are set, yet "x" is copied: keys compare rows, and a sideways fill stays
    // within one row.
    QTest::newRow("sideways ignores the key")
        << fill << QStringList{"#A|K", "x|"} << QList<int>{2}
        << QVariantMap{{"Direction", "Right"}, {"For", "Rows with same key value"},
                       {"Key_Column", 1}}
        << QStringList{"#A|K", "x|x"} << "1 changed, 0 unchanged";

    // Unfill
    QTest::newRow("unfill down") << unfill << columnA({"a", "a", "a", "b", "b"}) << QList<int>{1}
                                 << down << columnA({"a", "", "", "b", ""})
                                 << "3 changed, 2 unchanged";
    // The cell that survives depends on the direction. Going up, it is the last of each run: the
    // third "a" and the second "b".
    QTest::newRow("unfill up") << unfill << columnA({"a", "a", "a", "b", "b"}) << QList<int>{1}
                               << up << columnA({"", "", "a", "", "b"})
                               << "3 changed, 2 unchanged";
    // The second "a" is compared with the empty cell directly above it, not with the last value
    // seen, so it stays.
    QTest::newRow("an empty cell breaks the run") << unfill << columnA({"a", "", "a"})
                                                  << QList<int>{1} << down
                                                  << columnA({"a", "", "a"}) << "No changes";
    // Neither case nor trailing spaces are ignored: "A" differs from "a", and "a " from "A". Only
    // the fourth cell equals the one above it.
    QTest::newRow("exact comparison") << unfill << columnA({"a", "A", "a ", "a "}) << QList<int>{1}
                                      << down << columnA({"a", "A", "a ", ""})
                                      << "1 changed, 3 unchanged";
    // Equal values in rows with different keys are not repeats. The next row runs the same table
    // without the key and does clear the second "a".
    QTest::newRow("unfill by key") << unfill << QStringList{"#A|K", "a|k1", "a|k2"}
                                   << QList<int>{1} << keyed
                                   << QStringList{"#A|K", "a|k1", "a|k2"} << "No changes";
    QTest::newRow("unfill all rows") << unfill << QStringList{"#A|K", "a|k1", "a|k2"}
                                     << QList<int>{1} << down
                                     << QStringList{"#A|K", "a|k1", "|k2"}
                                     << "1 changed, 1 unchanged";
    // C has to be compared with the original "x" of B. If B were emptied first and then compared,
    // C would differ from it and stay.
    QTest::newRow("unfill right") << unfill << QStringList{"#A|B|C", "x|x|x"}
                                  << QList<int>{1, 2, 3} << right
                                  << QStringList{"#A|B|C", "x||"} << "2 changed, 1 unchanged";
    QTest::newRow("unfill left") << unfill << QStringList{"#A|B|C", "x|x|x"}
                                 << QList<int>{1, 2, 3} << left
                                 << QStringList{"#A|B|C", "||x"} << "2 changed, 1 unchanged";
    // The unselected column A is read for the comparison but not changed, and it is left out of
    // the counts.
    QTest::newRow("unfill right against an unselected column")
        << unfill << QStringList{"#A|B", "x|x"} << QList<int>{2} << right
        << QStringList{"#A|B", "x|"} << "1 changed, 0 unchanged";

    // Slide
    QTest::newRow("slide down") << slide << columnA({"a", "", "b", ""}) << QList<int>{1} << down
                                << columnA({"", "", "a", "b"}) << "1 column changed";
    // Packing keeps the order of the values, "a" before "b". The result counts columns here, not
    // cells as for the other two kinds.
    QTest::newRow("slide up") << slide << columnA({"a", "", "b", ""}) << QList<int>{1} << up
                              << columnA({"a", "b", "", ""}) << "1 column changed";
    QTest::newRow("slide two columns")
        << slide << QStringList{"#A|B", "|", "a|b"} << QList<int>{1, 2} << up
        << QStringList{"#A|B", "a|b", "|"} << "2 columns changed";
    // The empty cell is already on the side the values move away from, so nothing moves and the
    // column is not counted.
    QTest::newRow("already packed") << slide << columnA({"", "a", "b"}) << QList<int>{1} << down
                                    << columnA({"", "a", "b"}) << "No changes";
    // The rows of each key are packed on their own: "a" drops to the end of the k1 rows and "b" to
    // the end of the k2 rows.
    QTest::newRow("slide down by key")
        << slide << QStringList{"#A|K", "a|k1", "|k1", "b|k2", "|k2"} << QList<int>{1} << keyed
        << QStringList{"#A|K", "|k1", "a|k1", "|k2", "b|k2"} << "1 column changed";
    // A value can move more than one row: "b" passes two empty cells to reach the first k2 row.
    QTest::newRow("slide up by key")
        << slide << QStringList{"#A|K", "|k1", "a|k1", "|k2", "|k2", "b|k2"} << QList<int>{1}
        << keyedUp << QStringList{"#A|K", "a|k1", "|k1", "b|k2", "|k2", "|k2"}
        << "1 column changed";
    // Without a key column "a" leaves the k1 rows and ends up in a k2 row. The K cells stay where
    // they are, since just column A is selected.
    QTest::newRow("slide by key without a key column packs all")
        << slide << QStringList{"#A|K", "a|k1", "|k1", "b|k2", "|k2"} << QList<int>{1}
        << keyedWithoutColumn << QStringList{"#A|K", "|k1", "|k1", "a|k2", "b|k2"}
        << "1 column changed";
    // Sideways slides are counted by row, so three changed rows over three columns give "3 rows
    // changed".
    QTest::newRow("slide right") << slide << QStringList{"#A|B|C", "a||b", "a||b", "a||b"}
                                 << QList<int>{1, 2, 3} << right
                                 << QStringList{"#A|B|C", "|a|b", "|a|b", "|a|b"}
                                 << "3 rows changed";
    // The second row is already packed to the left and is not counted, which leaves the singular
    // "1 row changed".
    QTest::newRow("slide left") << slide << QStringList{"#A|B|C", "a||b", "ab||"}
                                << QList<int>{1, 2, 3} << left
                                << QStringList{"#A|B|C", "a|b|", "ab||"} << "1 row changed";
    // C keeps its "X" and acts as a wall: A and B are packed as one part, D and E as another. "a"
    // moves to B and "b" to E, and neither jumps over C.
    QTest::newRow("an unselected column splits the row")
        << slide << QStringList{"#A|B|C|D|E", "a||X|b|"} << QList<int>{1, 2, 4, 5} << right
        << QStringList{"#A|B|C|D|E", "|a|X||b"} << "1 row changed";
    QTest::newRow("a space moves like a value") << slide << columnA({" ", ""}) << QList<int>{1}
                                                << down << columnA({"", " "})
                                                << "1 column changed";
}

void TestTransformFillDirections::execute()
{
    QFETCH(DirectionKindMaker, make);
    QFETCH(QStringList, input);
    QFETCH(QList<int>, columns);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    const std::unique_ptr<Transform> transform = make();
    const FormatRun run = runFormat(*transform, input, columns, options);
    QCOMPARE(run.output, expected);
    QCOMPARE(run.result, result);
    QVERIFY(run.warnings.isEmpty());
    // A key choice that has no effect, because it lacks a column or the direction is sideways, is
    // not reported to the user either.
    QVERIFY(run.information.isEmpty());
    QVERIFY(run.inputKept);
}

void TestTransformFillDirections::states_data()
{
    QTest::addColumn<DirectionKindMaker>("make");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("forRows");
    QTest::addColumn<bool>("forEnabled");
    QTest::addColumn<bool>("keyEnabled");

    // Gives four rows for each of the three kinds, 12 in all. The kind is part of the row name, so
    // that a failure shows which transform it came from.
    for (const auto &kind : {qMakePair(QStringLiteral("fill"), directionKind<TransformFillDown>()),
                             qMakePair(QStringLiteral("unfill"), directionKind<TransformUnfill>()),
                             qMakePair(QStringLiteral("slide"), directionKind<TransformSlide>())}) {
        const QByteArray name = kind.first.toUtf8();
        // The outer QByteArray turns the concatenation into real bytes, also where + returns a
        // string builder. They live until the end of the statement, long enough for newRow.
        QTest::newRow(QByteArray(name + " down, all rows").constData()) << kind.second << "Down" << "All rows" << true
                                                << false;
        QTest::newRow(QByteArray(name + " up, by key").constData()) << kind.second << "Up" << "Rows with same key value"
                                            << true << true;
        // For still holds the key choice, but a sideways direction turns off both options.
        // Key_Column needs a vertical direction and the key choice together.
        QTest::newRow(QByteArray(name + " right, by key").constData())
            << kind.second << "Right" << "Rows with same key value" << false << false;
        QTest::newRow(QByteArray(name + " left").constData()) << kind.second << "Left" << "All rows" << false << false;
    }
}

void TestTransformFillDirections::states()
{
    QFETCH(DirectionKindMaker, make);
    QFETCH(QString, direction);
    QFETCH(QString, forRows);
    QFETCH(bool, forEnabled);
    QFETCH(bool, keyEnabled);

    const std::unique_ptr<Transform> transform = make();
    // Before createParameters there are no options, and the states must cope with that by being
    // empty.
    QVERIFY(transform->parameterStates().isEmpty());
    transform->createParameters({}, false);
    transform->optionByName("Direction")->setValue(direction);
    // Set even where the direction disables it, so that the states are derived from both values
    // and not from the direction alone.
    transform->optionByName("For")->setValue(forRows);
    QCOMPARE(transform->parameterStates(),
             ParameterStates({qMakePair(QStringLiteral("For"), forEnabled),
                              qMakePair(QStringLiteral("Key_Column"), keyEnabled)}));
}

void TestTransformFillDirections::toolTips()
{
    TransformFillDown fill;
    fill.createParameters({}, false);
    // The order of the choices is compared too, not just their presence.
    QCOMPARE(fill.optionByName("Direction")->options().toStringList(),
             QStringList({"Down", "Right", "Up", "Left"}));
    QCOMPARE(fill.optionByName("Direction")->toolTip(),
             QStringLiteral("Direction to fill to. E.g. 'Down' means fill downward from non-empty "
                            "cells."));
    QCOMPARE(fill.optionByName("For")->toolTip(),
             QStringLiteral("Use 'Rows with same key value' to fill a cell only when it has the "
                            "same value in the 'Key column' column as adjacent cell."));
    QCOMPARE(fill.optionByName("Key_Column")->label(), QStringLiteral("Key column"));

    // The option has the same name in each kind but its own explanation, so the texts are compared
    // per kind and in full: a change of wording must be repeated here.
    TransformUnfill unfill;
    unfill.createParameters({}, false);
    QCOMPARE(unfill.optionByName("Direction")->toolTip(),
             QStringLiteral("Direction to unfill to. E.g. 'Down' means set identical values below "
                            "each cell to empty."));
    TransformSlide slide;
    slide.createParameters({}, false);
    QCOMPARE(slide.optionByName("Key_Column")->toolTip(),
             QStringLiteral("Only slide if the 2 adjacent rows have the same value in this "
                            "column."));
}

void TestTransformFillDirections::progressPerColumn()
{
    TransformFillDown fill;
    // No options are passed, so this runs on the defaults. Progress is reported before each of the
    // four columns as the share already done: 0/4, 1/4, 2/4 and 3/4, with no final 1.0.
    const FormatRun run = runFormat(fill, {"#A|B|C|D", "1|2|3|4"}, {1, 2, 3, 4});
    QCOMPARE(run.progress, QList<double>({0.0, 0.25, 0.5, 0.75}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformFillDirections)
#include "tst_transformfilldirections.moc"
