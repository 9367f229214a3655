/*
 * Checks the conversion of integers held as text from one base to another, and the guess of the
 * source base when none is given. Table rows of values, options and expected texts go through
 * runFormat, and the cells, the summary line and both message lists are compared. The guess is
 * tested in whole runs and by calling guessBase() directly. Its starting point comes from the
 * first 25 rows; later rows can only widen it among 2, 8 and 10.
 */
#include "formatruns.h"
#include "transforms/format/transformnumbase.h"

#include <QtTest>

// QtTest runs the private slots as tests, initTestCase first. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestTransformNumBase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void guessBase_data();
    void guessBase();
    void guessFromEveryRow();
    void options();
};

void TestTransformNumBase::initTestCase()
{
    // Code that uses a default QLocale then gives the same texts on machines with other regional
    // settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each row has to stream its values in the order and with the types given to addColumn. A row
// without From leaves that option at its default of 1, which means guessing, so such rows also
// expect an information message.
void TestTransformNumBase::execute_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QVariantMap>("options");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("information");

    // With both bases given nothing is guessed, so the information list stays empty.
    const QVariantMap decimalToHex{{"From", 10}, {"To", 16}};
    // 255 is 15 * 16 + 15, hence ff, and 16 becomes 10. 0 is written alike in both bases and is
    // the one unchanged value.
    QTest::newRow("decimal to hexadecimal")
        << QStringList{"255", "16", "0"} << decimalToHex << QStringList{"ff", "10", "0"}
        << "2 changed, 1 unchanged, 0 non-integer" << QStringList() << QStringList();
    // -1 comes out as its 64-bit two's complement pattern, sixteen f digits, and the warning tells
    // that the sign is gone.
    QTest::newRow("negative shown as unsigned")
        << QStringList{"-1"} << decimalToHex << QStringList{"ffffffffffffffff"}
        << "1 changed, 0 unchanged, 0 non-integer"
        << QStringList{"Negative input values are shown as unsigned when converted to base 16."}
        << QStringList();
    // Output in base 10 keeps the minus sign, so -ff becomes -255 without the warning about
    // unsigned values.
    QTest::newRow("negative to decimal") << QStringList{"-ff"}
                                         << QVariantMap{{"From", 16}, {"To", 10}}
                                         << QStringList{"-255"}
                                         << "1 changed, 0 unchanged, 0 non-integer"
                                         << QStringList() << QStringList();
    // Grouped numbers are not integers here: 1,000 is kept and not read as 1000. The hint about
    // the characters comes before the list, and 3 is still converted to 11.
    QTest::newRow("separators")
        << QStringList{"1,000", "2.5", "3"} << QVariantMap{{"From", 10}, {"To", 2}}
        << QStringList{"1,000", "2.5", "11"} << "1 changed, 0 unchanged, 2 non-integer"
        << QStringList{"Input values should not contain ',' or '.' characters.",
                       "2 non-integer values:", "'1,000' at column 'A' row 1",
                       "'2.5' at column 'A' row 2"}
        << QStringList();
    // An empty cell counts as a non-integer and is listed with empty quotes. 7 is the same in base
    // 16, so no cell differs and a short text takes the place of the three counts.
    QTest::newRow("empty cell") << QStringList{"", "7"} << decimalToHex << QStringList{"", "7"}
                                << "No changes"
                                << QStringList{"1 non-integer value:", "'' at column 'A' row 1"}
                                << QStringList();
    // Replaced cells are counted as non-integer and not as changed: x and y become NaN, yet the
    // one change reported is 10 to a.
    QTest::newRow("change to NaN")
        << QStringList{"x", "y", "10"}
        << QVariantMap{{"From", 10}, {"To", 16}, {"Non_Numeric", "Change to NaN"}}
        << QStringList{"NaN", "NaN", "a"} << "1 changed, 0 unchanged, 2 non-integer"
        << QStringList{"2 non-integer values:", "'x' at column 'A' row 1",
                       "'y' at column 'A' row 2"}
        << QStringList();
    // No letter is a digit in base 8. The heading gives the full count of 7, but only five values
    // are listed and the last line sums up the other two.
    QTest::newRow("many non-integers")
        << QStringList{"a", "b", "c", "d", "e", "f", "g"} << QVariantMap{{"From", 8}, {"To", 10}}
        << QStringList{"a", "b", "c", "d", "e", "f", "g"} << "No changes"
        << QStringList{"7 non-integer values:", "'a' at column 'A' row 1",
                       "'b' at column 'A' row 2", "'c' at column 'A' row 3",
                       "'d' at column 'A' row 4", "'e' at column 'A' row 5", "+ 2 others"}
        << QStringList();
    // All digits are 0 or 1, so base 2 is guessed: 101 is 4 + 1 = 5 and 110 is 4 + 2 = 6.
    QTest::newRow("guess binary") << QStringList{"101", "110", "11"} << QVariantMap{{"To", 10}}
                                  << QStringList{"5", "6", "3"}
                                  << "3 changed, 0 unchanged, 0 non-integer" << QStringList()
                                  << QStringList{"Guessing base 2 for column 1 ('A')."};
    // The guessed base equals the target, but the cells are still rewritten: the prefix goes and F
    // turns into f, so both count as changed. The warning expected in the "same bases" row does
    // not appear for a guessed base.
    QTest::newRow("guess hexadecimal, to 16")
        << QStringList{"0x1F", "0xff"} << QVariantMap{{"To", 16}} << QStringList{"1f", "ff"}
        << "2 changed, 0 unchanged, 0 non-integer" << QStringList()
        << QStringList{"Guessing base 16 for column 1 ('A')."};
    // The first rows read in base 2; a later 12 has every row counted, and
    // the column is read again in base 8, its empty cell told once.
    QTest::newRow("guess changed by a late value")
        << QStringList{"10", "11", ""} + repeated(22, QStringLiteral("1")) + QStringList{"12"}
        << QVariantMap{{"To", 16}} << QStringList{"8", "9", ""} + repeated(22, QStringLiteral("1")) + QStringList{"a"}
        << "3 changed, 22 unchanged, 1 non-integer" << QStringList{"1 non-integer value:", "'' at column 'A' row 3"}
        << QStringList{"Guessing base 8 for column 1 ('A'): the first rows read in base 2, but not '12' at row 26."};
    // Later values of digits alone widen the first rows' base to the
    // smallest of 2, 8 and 10 that reads them; later letters never make 16.
    const QString hexadecimalHint = QStringLiteral(
        "1 value of column 'A' would read in base 16, the first 'ff' at row 27: set 'Base from' to 16 to read the "
        "column in base 16.");
    // The 25 rows of 19 settle on base 10, so 19 becomes 13 and 10000 becomes 2710. ff does not
    // read in that base: it is kept, listed, and followed by the hint about base 16.
    QTest::newRow("decimal with a late ff")
        << repeated(25, QStringLiteral("19")) + QStringList{"10000", "ff"} << QVariantMap{{"To", 16}}
        << repeated(25, QStringLiteral("13")) + QStringList{"2710", "ff"} << "26 changed, 0 unchanged, 1 non-integer"
        << QStringList{"1 non-integer value:", "'ff' at column 'A' row 27", hexadecimalHint}
        << QStringList{"Guessing base 10 for column 1 ('A')."};
    // 17 alone would be octal 15, written f. The 9 at row 26 moves the whole column to base 10, so
    // the 25 values before it become 11.
    QTest::newRow("0 to 7 with a late 19")
        << repeated(25, QStringLiteral("17")) + QStringList{"19"} << QVariantMap{{"To", 16}}
        << repeated(25, QStringLiteral("11")) + QStringList{"13"} << "26 changed, 0 unchanged, 0 non-integer"
        << QStringList()
        << QStringList{"Guessing base 10 for column 1 ('A'): the first rows read in base 8, but not '19' at row 26."};
    // Without a later 8 or 9 the same 17 stays octal: 8 + 7 = 15, written f.
    QTest::newRow("0 to 7 alone") << repeated(30, QStringLiteral("17")) << QVariantMap{{"To", 16}}
                                  << repeated(30, QStringLiteral("f")) << "30 changed, 0 unchanged, 0 non-integer"
                                  << QStringList() << QStringList{"Guessing base 8 for column 1 ('A')."};
    // A single 2 moves the base from 2 to 8, not to 10, as 8 is the smallest that reads it. 101
    // then means 64 + 1 = 65 and not 5, while 2 and 1 look the same in base 10.
    QTest::newRow("binary with a late 2")
        << repeated(25, QStringLiteral("101")) + QStringList{"2", "1"} << QVariantMap{{"To", 10}}
        << repeated(25, QStringLiteral("65")) + QStringList{"2", "1"} << "25 changed, 2 unchanged, 0 non-integer"
        << QStringList()
        << QStringList{"Guessing base 8 for column 1 ('A'): the first rows read in base 2, but not '2' at row 26."};
    // Letters within the first rows do lead to base 16, and 10 is then read as 16 along with them.
    QTest::newRow("hexadecimal") << QStringList{"ff", "1a", "10"} << QVariantMap{{"To", 10}}
                                 << QStringList{"255", "26", "16"} << "3 changed, 0 unchanged, 0 non-integer"
                                 << QStringList() << QStringList{"Guessing base 16 for column 1 ('A')."};
    // Prefixed values lead to base 16 without setting From: 0x1F is 16 + 15 = 31.
    QTest::newRow("0x values") << QStringList{"0x1F", "0xff", "0x10"} << QVariantMap{{"To", 10}}
                               << QStringList{"31", "255", "16"} << "3 changed, 0 unchanged, 0 non-integer"
                               << QStringList() << QStringList{"Guessing base 16 for column 1 ('A')."};
    // A late 0x value among decimals stays too.
    QTest::newRow("decimal with a late 0x value")
        << repeated(25, QStringLiteral("19")) + QStringList{"0x1f", "0x20"} << QVariantMap{{"To", 10}}
        << repeated(25, QStringLiteral("19")) + QStringList{"0x1f", "0x20"} << "No changes"
        << QStringList{"2 non-integer values:", "'0x1f' at column 'A' row 26", "'0x20' at column 'A' row 27",
                       "2 values of column 'A' would read in base 16, the first '0x1f' at row 26: set 'Base from' to "
                       "16 to read the column in base 16."}
        << QStringList{"Guessing base 10 for column 1 ('A')."};
    // Later values never decide a guess: they are read in base 10, widened
    // by nothing.
    QTest::newRow("guess after 25 empty rows")
        << repeated(25, QString()) + QStringList{"0", "1", "10", "11", "101", "ff"} << QVariantMap{{"To", 16}}
        << repeated(25, QString()) + QStringList{"0", "1", "a", "b", "65", "ff"}
        << "3 changed, 2 unchanged, 26 non-integer"
        << QStringList{"26 non-integer values:", "'' at column 'A' row 1", "'' at column 'A' row 2",
                       "'' at column 'A' row 3", "'' at column 'A' row 4", "'' at column 'A' row 5", "+ 21 others",
                       "1 value of column 'A' would read in base 16, the first 'ff' at row 31: set 'Base from' to 16 "
                       "to read the column in base 16."}
        << QStringList{"Guessing base 10 for column 1 ('A'): none of the first 25 row(s) holds an integer."};
    // The message gives the number of rows looked at, here 2 and not 25 because the column is
    // shorter.
    QTest::newRow("guess on text alone")
        << QStringList{"x", ""} << QVariantMap{{"To", 16}} << QStringList{"x", ""} << "No changes"
        << QStringList{"2 non-integer values:", "'x' at column 'A' row 1", "'' at column 'A' row 2"}
        << QStringList{"Guessing base 10 for column 1 ('A'): none of the first 2 row(s) holds an integer."};
    // Equal bases that are both set explicitly give this warning, and no counts in the summary.
    QTest::newRow("same bases") << QStringList{"ff"} << QVariantMap{{"From", 16}, {"To", 16}}
                                << QStringList{"ff"} << "No changes"
                                << QStringList{"'Base from' and 'Base to' values are the same."}
                                << QStringList();
    // Bases beyond the reader's reach come only from documents.
    QTest::newRow("bases brought within reach")
        << QStringList{"z"} << QVariantMap{{"From", 99}, {"To", 0}} << QStringList{"100011"}
        << "1 changed, 0 unchanged, 0 non-integer" << QStringList() << QStringList();
}

// Messages are compared as whole lists, so a changed wording or order fails here just as a wrong
// cell does.
void TestTransformNumBase::execute()
{
    QFETCH(QStringList, values);
    QFETCH(QVariantMap, options);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, information);

    TransformNumBase transform;
    // Selected columns count from 1, as in the messages, whereas guessBase() takes an index from
    // 0.
    const FormatRun run = runFormat(transform, columnA(values), {1}, options);
    QCOMPARE(run.output, columnA(expected));
    QCOMPARE(run.result, result);
    QCOMPARE(run.warnings, warnings);
    QCOMPARE(run.information, information);
    QVERIFY(run.inputKept);
}

void TestTransformNumBase::guessBase_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<int>("base");
    // The empty cell has no say, and the others read in base 2, the smallest candidate.
    QTest::newRow("zeros and ones") << QStringList{"0", "1", "10", ""} << 2;
    // The digits from 2 to 7 rule out base 2, and without an 8 or 9 base 8 is enough.
    QTest::newRow("no 8 or 9") << QStringList{"12", "345", "7"} << 8;
    QTest::newRow("decimal") << QStringList{"19", "8"} << 10;
    // Blanks around a value and the case of its letters do not matter.
    QTest::newRow("hex letters") << QStringList{"ff", " 1A "} << 16;
    // 10 would read in base 2 as well, but the two prefixed values read in base 16 only and decide
    // the guess.
    QTest::newRow("0x counts for 16 only") << QStringList{"0x10", "0x11", "10"} << 16;
    // With no integer at all the caller still gets a usable base, not an error value.
    QTest::newRow("nothing reads") << QStringList{"x", ""} << 10;
    // Every row counts, not only the first 25.
    QStringList smallCounts;
    // i % 8 runs through 0 to 7, which makes 8 the base of the first 25 rows.
    for (int i = 0; i < 25; ++i)
        smallCounts.append(QString::number(i % 8));
    // 98 and 1089 have digits above 7, so base 8 gives way to 10.
    QTest::newRow("late decimal values") << smallCounts + QStringList{"17", "100", "1000", "98", "1089"} << 10;
    QTest::newRow("late values of the first rows' base") << smallCounts + QStringList{"17", "100", "1000"} << 8;
    // With no integer in the first 25 rows nothing is guessed: decimal.
    QTest::newRow("late values after empty first rows") << repeated(25, QString()) + QStringList{"0", "1", "10"}
                                                        << 10;
    // The texts and the empty cell fill exactly 25 rows. The values after them would all read in
    // base 2 but come too late to count.
    QTest::newRow("late values after text first rows")
        << repeated(24, QStringLiteral("n/a")) + QStringList{"", "0", "1", "10", "11", "101"} << 10;
    // Row 25 is the last one that can start a guess: its 1 gives base 2, and the later values fit
    // that.
    QTest::newRow("an integer in row 25") << repeated(24, QString()) + QStringList{"1", "0", "1", "10"} << 2;
    // Later letters are no evidence of base 16.
    QTest::newRow("late hexadecimal letters") << repeated(30, QStringLiteral("10")) + repeated(31, QStringLiteral("ff")) << 2;
    QTest::newRow("late 2 after binary") << repeated(25, QStringLiteral("10")) + QStringList{"2"} << 8;
    // The 2 would widen the base to 8, and the 9 after it widens it further to 10.
    QTest::newRow("late 9 after binary") << repeated(25, QStringLiteral("10")) + QStringList{"2", "9"} << 10;
}

void TestTransformNumBase::guessBase()
{
    QFETCH(QStringList, values);
    QFETCH(int, base);
    // The pointer owns the source behind dataset(), so it is held in a variable until the guess is
    // done.
    const std::unique_ptr<FakeSource> source = sourceFromLines(columnA(values), formatItemId);
    QCOMPARE(TransformNumBase::guessBase(source->dataset(), 0), base);
}

// The guessed base reads every row's digits: a late 9 among small counts
// makes a 17 seventeen, not fifteen.
void TestTransformNumBase::guessFromEveryRow()
{
    QStringList values;
    for (int i = 0; i < 25; ++i)
        values.append(QString::number(i % 8));
    // These are rows 26 to 29. As the 9 comes last, the base has to be settled before the first
    // cell is converted, or 17 would already have been read in base 8.
    values << "17" << "100" << "1000" << "9";
    TransformNumBase transform;
    const FormatRun run = runFormat(transform, columnA(values), {1}, {{"To", 16}});
    // Index 0 is the header and 1 to 25 are the small counts, so mid(26) starts at 17. In base 16
    // that is 11, 100 is 64 and 1000 is 3e8.
    QCOMPARE(run.output.mid(26), QStringList({"11", "64", "3e8", "9"}));
    QCOMPARE(run.information,
             QStringList{"Guessing base 10 for column 1 ('A'): the first rows read in base 8, but not '9' at row 29."});
    QCOMPARE(run.warnings, QStringList());
}

void TestTransformNumBase::options()
{
    TransformNumBase transform;
    transform.createParameters({}, true);
    const Parameter *from = transform.optionByName("From");
    // 1 is not a base. It is the minimum, shown as "Guess", so real bases start at 2.
    QCOMPARE(from->toInt(), 1);
    QCOMPARE(from->minimum(), 1);
    // A run itself accepts more than the option offers: z in the execute() table is digit 35 and
    // reads only in base 36, to which the 99 given there is lowered.
    QCOMPARE(from->maximum(), 32);
    QCOMPARE(from->specialValueText(), QStringLiteral("Guess"));
    QVERIFY(!from->remembersDefault());
    const Parameter *to = transform.optionByName("To");
    QCOMPARE(to->toInt(), 16);
    // The target cannot be guessed, so its range starts at 2 and has no special value below that.
    QCOMPARE(to->minimum(), 2);
    QCOMPARE(to->maximum(), 32);
    QCOMPARE(transform.optionByName("Non_Numeric")->label(), QStringLiteral("Non-integer"));
    QCOMPARE(transform.optionByName("Non_Numeric")->toolTip(),
             QStringLiteral("What to do with non-integer values.\n(NaN=not a number)."));
    // No states are reported, as no option here is switched by the value of another.
    QVERIFY(transform.parameterStates().isEmpty());
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below, after
// the class is declared.
DARTFOLD_TEST_APPLESS_MAIN(TestTransformNumBase)
#include "tst_transformnumbase.moc"
