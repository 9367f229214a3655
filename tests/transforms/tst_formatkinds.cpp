/*
 * Runs the same checks over a table of format transforms: identity, declared options, behaviour on
 * bad input and the round trip of option values through document text. The tables hold factories
 * rather than objects, so a test builds its own transform for a row and shares no state with other
 * rows. A transform gets its options from createParameters, which needs a source; execute or
 * runFormat then works on them. The tests therefore differ mainly in which of these steps is left
 * out or given something unusual. The clone test stands apart, with one number format followed
 * through copying and a run.
 */
#include "formatruns.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformchop.h"
#include "transforms/format/transformdateformat.h"
#include "transforms/format/transformdecode.h"
#include "transforms/format/transformextract.h"
#include "transforms/format/transformfilldown.h"
#include "transforms/format/transforminsert.h"
#include "transforms/format/transformnumbase.h"
#include "transforms/format/transformnumberformat.h"
#include "transforms/format/transformpad.h"
#include "transforms/format/transformreplacemulti.h"
#include "transforms/format/transformscale.h"
#include "transforms/format/transformslide.h"
#include "transforms/format/transformunfill.h"
#include "transforms/format/transformwhitespace.h"

#include <QtTest>

#include <functional>

using KindMaker = std::function<std::unique_ptr<Transform>()>;
// QTest keeps table cells by meta type, so addColumn and QFETCH accept KindMaker only once it is
// declared here. The macro has to stand outside any namespace and before the first use of the
// type.
Q_DECLARE_METATYPE(KindMaker)

namespace {

// Turns a class into a value that fits in a table row. Kind must derive from Transform and have a
// default constructor.
template<typename Kind>
KindMaker maker()
{
    // Nothing is built until the factory is called; a call gives a new object that the caller
    // owns.
    return [] { return std::unique_ptr<Transform>(new Kind); };
}

// Keeps the order in which the transform declares its options, so a comparison with the expected
// list also fails when two names change places.
QStringList rememberedNames(const Transform &transform)
{
    QStringList names;
    for (const Parameter *parameter : transform.options()) {
        if (parameter->remembersDefault())
            names.append(parameter->name());
    }
    return names;
}

} // namespace

// What every format kind says about itself, the options it declares and how
// it treats a wrong number of inputs.
class TestFormatKinds : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase runs once before the tests, and a slot
    // ending in _data fills the table for the test of the same name. Renaming one of a pair
    // without the other leaves the test without its rows.
    void initTestCase();
    void identity_data();
    void identity();
    void wrongInputCounts_data();
    void wrongInputCounts();
    void missingOptions_data();
    void missingOptions();
    void goneAndMissingColumns_data();
    void goneAndMissingColumns();
    void cloneCopiesOptions();
    void documentTexts_data();
    void documentTexts();
};

void TestFormatKinds::initTestCase()
{
    // Pins what a default QLocale gives, so that results which depend on it do not change with the
    // settings of the machine running the tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFormatKinds::identity_data()
{
    // The rows below must stream their values in exactly this order and with these types, as QTest
    // checks both against the columns. A plain string literal is stored as a QString.
    QTest::addColumn<KindMaker>("make");
    QTest::addColumn<int>("typeId");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("dependent");
    QTest::addColumn<QStringList>("keywords");
    // The options column lists the full set in declared order; remembered is the part of it whose
    // last value serves as a default. Columns is in the first list and not in the second for any
    // row, since a choice of columns belongs to one input.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("remembered");

    QTest::newRow("Case") << maker<TransformCase>() << 1 << "Case" << "Case"
                          << "Change the case in the selected column(s)." << false << true
                          << QStringList{"cases", "toupper", "tolower", "kebab", "inverted"}
                          << QStringList{"Columns", "Case", "Keep_Upper"}
                          << QStringList{"Case", "Keep_Upper"};
    QTest::newRow("Whitespace")
        << maker<TransformWhitespace>() << 74 << "Whitespace" << "Whitespace"
        << "Tidy whitespace (Spaces, Tabs, Carriage Returns etc) in the selected column(s)."
        << false << false << QStringList{"whitespaces", "nbsp", "cleanse", "carriage"}
        << QStringList{"Columns", "Trim", "Line_Feed", "Tab", "Non_Standard_Spaces",
                       "Carriage_Return", "Consecutive_Spaces", "Non_Printable"}
        << QStringList{"Trim", "Line_Feed", "Tab", "Non_Standard_Spaces", "Carriage_Return",
                       "Consecutive_Spaces", "Non_Printable"};
    QTest::newRow("Decode")
        << maker<TransformDecode>() << 13 << "Decode" << "Decode"
        << "Convert to/from Base64 encoding, URL encoding, escaped HTML or escaped XML." << true
        << false << QStringList{"decodes", "base64", "decodings"}
        << QStringList{"Columns", "Decode"} << QStringList{"Decode"};
    // Key_Column is missing from the remembered names for the same reason as Columns: it points
    // into a particular input. Unfill and Slide declare the same four options and follow the same
    // rule.
    QTest::newRow("Fill") << maker<TransformFillDown>() << 17 << "Fill" << "Fill"
                          << "Fill empty cells in selected columns from adjacent cells." << false
                          << true << QStringList{"fills", "completes", "copies"}
                          << QStringList{"Columns", "Direction", "For", "Key_Column"}
                          << QStringList{"Direction", "For"};
    QTest::newRow("Unfill")
        << maker<TransformUnfill>() << 69 << "Unfill" << "Unfill"
        << "Set adjacent cells with identical values to empty in selected columns." << true << true
        << QStringList{"unfills", "blank", "repeat"}
        << QStringList{"Columns", "Direction", "For", "Key_Column"}
        << QStringList{"Direction", "For"};
    QTest::newRow("Slide")
        << maker<TransformSlide>() << 54 << "Slide" << "Slide"
        << "Move non-empty values in selected columns to adjacent empty cells." << true << true
        << QStringList{"aligns", "unindents", "justify", "shuffles"}
        << QStringList{"Columns", "Direction", "For", "Key_Column"}
        << QStringList{"Direction", "For"};
    // The display name and the type name are separate strings: here a blank against an underscore,
    // while the next row has "DateTime Format" against "Date_Format". Changing one does not imply
    // changing the other.
    QTest::newRow("Num Format")
        << maker<TransformNumberFormat>() << 35 << "Num Format" << "Num_Format"
        << "Change the number format in the selected column(s)." << false << true
        << QStringList{"num", "radix", "scientific", "precision"}
        << QStringList{"Columns", "Decimal_From", "Input_Locale", "Format", "Precision",
                       "Output_Locale", "Group_Separator", "Non_Numeric"}
        << QStringList{"Decimal_From", "Input_Locale", "Format", "Precision", "Output_Locale",
                       "Group_Separator", "Non_Numeric"};
    QTest::newRow("DateTime Format")
        << maker<TransformDateFormat>() << 12 << "DateTime Format" << "Date_Format"
        << "Change the date and/or time format in the selected column(s)." << false << true
        << QStringList{"datetime", "iso", "dddd", "mmmm", "yyyy"}
        << QStringList{"Columns", "Input_Locale", "Input", "Output_Locale", "Output", "Non_Date",
                       "User_Defined"}
        << QStringList{"Input_Locale", "Input", "Output_Locale", "Output", "Non_Date",
                       "User_Defined"};
    // From is declared but not remembered, unlike To, so the second list is not simply the first
    // without Columns.
    QTest::newRow("Num Base")
        << maker<TransformNumBase>() << 34 << "Num Base" << "Num_Base"
        << "Change the number base of integer values, e.g. decimal to hexadecimal." << true
        << false << QStringList{"base", "octal", "hexadecimal"}
        << QStringList{"Columns", "From", "To", "Non_Numeric"}
        << QStringList{"To", "Non_Numeric"};
    QTest::newRow("Extract")
        << maker<TransformExtract>() << 16 << "Extract" << "Extract"
        << "Extract text in the selected column(s)." << false << true
        << QStringList{"regex", "offsets", "extracts"}
        << QStringList{"Columns", "Using", "Length", "From", "Offset", "Matching",
                       "Case_Sensitive"}
        << QStringList{"Using", "Length", "From", "Offset", "Matching", "Case_Sensitive"};
    QTest::newRow("Chop")
        << maker<TransformChop>() << 2 << "Chop" << "Chop"
        << "Remove a number of characters from the start or end of the selected column(s)."
        << false << false << QStringList{"chops", "characters"}
        << QStringList{"Columns", "Length", "From"} << QStringList{"Length", "From"};
    QTest::newRow("Insert") << maker<TransformInsert>() << 24 << "Insert" << "Insert"
                            << "Append/prepend text in the selected column(s)." << false << false
                            << QStringList{"at", "prepends", "appends"}
                            << QStringList{"Columns", "Insert", "With"}
                            << QStringList{"Insert", "With"};
    // The Replace option, which holds the terms, is not remembered; Case_Sensitive is the one
    // option here that carries over.
    QTest::newRow("Replace")
        << maker<TransformReplaceMulti>() << 47 << "Replace" << "Replace_Multi"
        << "Replace multiple text in the selected column(s)." << false << false
        << QStringList{"substitutes", "find", "punctuation", "replaces"}
        << QStringList{"Columns", "Replace", "Case_Sensitive"} << QStringList{"Case_Sensitive"};
    QTest::newRow("Scale") << maker<TransformScale>() << 51 << "Scale" << "Scale"
                           << "Scale numeric values, e.g. to a percentage or 0 to 1." << true
                           << true << QStringList{"normalise", "percentages", "rescale"}
                           << QStringList{"Columns", "From", "To", "By", "Of"}
                           << QStringList{"From", "To", "By", "Of"};
    QTest::newRow("Pad") << maker<TransformPad>() << 38 << "Pad" << "Pad"
                         << "Pad the selected column(s) to a fixed length." << false << false
                         << QStringList{"pads", "lengths", "minimum"}
                         << QStringList{"Columns", "Length", "Left_Right", "Pad_With"}
                         << QStringList{"Length", "Left_Right", "Pad_With"};
}

// Checks the fixed facts first, which need no options, then creates options twice on the same
// transform: from a two-column input with remembering on, and from a one-column input with it off.
void TestFormatKinds::identity()
{
    QFETCH(KindMaker, make);
    QFETCH(int, typeId);
    QFETCH(QString, displayName);
    QFETCH(QString, typeName);
    QFETCH(QString, description);
    QFETCH(bool, advanced);
    QFETCH(bool, dependent);
    QFETCH(QStringList, keywords);
    QFETCH(QStringList, options);
    QFETCH(QStringList, remembered);

    const std::unique_ptr<Transform> transform = make();
    QCOMPARE(transform->typeId(), typeId);
    // category() is compared as an int, and QCOMPARE wants the same type on both sides, hence the
    // cast of the enumerator.
    QCOMPARE(transform->category(), int(Transform::Format));
    QCOMPARE(transform->displayName(), displayName);
    QCOMPARE(transform->typeName(), typeName);
    QCOMPARE(transform->description(), description);
    QCOMPARE(transform->isAdvanced(), advanced);
    QCOMPARE(transform->hasDependentParameters(), dependent);
    QVERIFY(transform->supportsCompareChanges());
    QVERIFY(!transform->keepsCellMarks());
    QVERIFY(!transform->supportsExploreKeys());
    QVERIFY(!transform->supportsExploreDuplicates());
    // A minimum and maximum of one together mean exactly one input; wrongInputCounts runs the
    // kinds with none and with two.
    QCOMPARE(transform->minimumInputs(), 1);
    QCOMPARE(transform->maximumInputs(), 1);
    QVERIFY(transform->iconFileName().isEmpty());
    const QSet<QString> words = transform->keywords();
    // Only presence is checked, so a kind may have further keywords without failing. The two added
    // words are expected of the whole category and are therefore not repeated in the table.
    for (const QString &word : keywords + QStringList{"formatting", "formats"})
        QVERIFY2(words.contains(word), qPrintable(word));

    // The columns follow the input; the other options are remembered per kind.
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#A|B", "1|2"}, formatItemId);
    // The second argument turns remembering on. The same call with false further down must leave
    // no option remembered, which shows that the flag decides and not the option alone.
    transform->createParameters({source.get()}, true);
    QCOMPARE(optionNames(*transform), options);
    QCOMPARE(rememberedNames(*transform), remembered);
    QCOMPARE(transform->optionByName("Columns")->kind(), ParameterKind::MultipleColumns);
    // Compares the pointer itself: the option must refer to the very source handed in, not to
    // another one with equal content.
    QCOMPARE(transform->optionByName("Columns")->source(), source.get());
    // With two columns there is no obvious choice, so the selection starts empty and the user has
    // to make it.
    QVERIFY(transform->optionByName("Columns")->toColumnIds().isEmpty());

    // A one-column input has its column chosen at once.
    const std::unique_ptr<FakeSource> single = sourceFromLines({"#A", "1"}, formatItemId);
    transform->createParameters({single.get()}, false);
    // The result for the first column is 1, so these indexes count from one.
    QCOMPARE(transform->optionByName("Columns")->toColumnIndexes(true), QList<int>{1});
    QVERIFY(rememberedNames(*transform).isEmpty());
}

// Also supplies the rows of documentTexts, so a kind added here enters both tests. Those tests
// fetch only "make"; a further column would have to suit both.
void TestFormatKinds::wrongInputCounts_data()
{
    QTest::addColumn<KindMaker>("make");
    QTest::newRow("Case") << maker<TransformCase>();
    QTest::newRow("Whitespace") << maker<TransformWhitespace>();
    QTest::newRow("Decode") << maker<TransformDecode>();
    QTest::newRow("Fill") << maker<TransformFillDown>();
    QTest::newRow("Unfill") << maker<TransformUnfill>();
    QTest::newRow("Slide") << maker<TransformSlide>();
    QTest::newRow("Num Format") << maker<TransformNumberFormat>();
    QTest::newRow("DateTime Format") << maker<TransformDateFormat>();
    QTest::newRow("Num Base") << maker<TransformNumBase>();
    QTest::newRow("Extract") << maker<TransformExtract>();
    QTest::newRow("Chop") << maker<TransformChop>();
    QTest::newRow("Insert") << maker<TransformInsert>();
    QTest::newRow("Replace") << maker<TransformReplaceMulti>();
    QTest::newRow("Scale") << maker<TransformScale>();
    QTest::newRow("Pad") << maker<TransformPad>();
}

void TestFormatKinds::wrongInputCounts()
{
    QFETCH(KindMaker, make);
    const std::unique_ptr<FakeSource> a = sourceFromLines({"#A", "x"}, formatItemId);
    // The second source gets an id of its own, so the two inputs are distinct items and not the
    // same one twice.
    const std::unique_ptr<FakeSource> b = sourceFromLines({"#A", "y"}, formatItemId + 1);
    const std::unique_ptr<Transform> transform = make();
    // Options are created from a valid input first, which leaves the number of inputs as the only
    // thing wrong when execute runs.
    transform->createParameters({a.get()}, false);
    // Both lists go to the same transform, so the run with two inputs also follows an earlier run
    // with none.
    for (const QList<SourceItem *> &inputs : {QList<SourceItem *>(),
                                              QList<SourceItem *>{a.get(), b.get()}}) {
        bool error = false;
        const Dataset output = transform->execute(inputs, error);
        QCOMPARE(output.columnCount(), 0);
        QCOMPARE(output.rowCount(), 0);
        // A wrong count is passed over in silence: no result text, no warning and no error flag,
        // just an empty dataset. As error starts out false, the last check shows that execute did
        // not raise it.
        QVERIFY(transform->resultText().isEmpty());
        QVERIFY(transform->warnings().isEmpty());
        QVERIFY(!error);
    }
}

// The kinds differ in what they report here: some say "No changes", others leave the text empty.
// The table pins the text for each, so unifying them means changing these rows too.
void TestFormatKinds::missingOptions_data()
{
    QTest::addColumn<KindMaker>("make");
    QTest::addColumn<QString>("result");
    QTest::newRow("Case") << maker<TransformCase>() << "No changes";
    QTest::newRow("Whitespace") << maker<TransformWhitespace>() << "";
    QTest::newRow("Decode") << maker<TransformDecode>() << "No changes";
    QTest::newRow("Fill") << maker<TransformFillDown>() << "";
    QTest::newRow("Unfill") << maker<TransformUnfill>() << "";
    QTest::newRow("Slide") << maker<TransformSlide>() << "";
    QTest::newRow("Num Format") << maker<TransformNumberFormat>() << "";
    QTest::newRow("DateTime Format") << maker<TransformDateFormat>() << "No changes";
    QTest::newRow("Num Base") << maker<TransformNumBase>() << "";
    QTest::newRow("Extract") << maker<TransformExtract>() << "No changes";
    QTest::newRow("Chop") << maker<TransformChop>() << "No changes";
    QTest::newRow("Insert") << maker<TransformInsert>() << "No changes";
    QTest::newRow("Replace") << maker<TransformReplaceMulti>() << "";
    QTest::newRow("Scale") << maker<TransformScale>() << "";
    QTest::newRow("Pad") << maker<TransformPad>() << "No changes";
}

void TestFormatKinds::missingOptions()
{
    QFETCH(KindMaker, make);
    QFETCH(QString, result);
    // A damaged document may lack options: the kind gives an empty dataset.
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#A", "x"}, formatItemId);
    // createParameters is not called on this transform. The input count is right, so execute gets
    // past that condition and meets the absent options instead.
    const std::unique_ptr<Transform> transform = make();
    bool error = false;
    const Dataset output = transform->execute({source.get()}, error);
    QCOMPARE(output.columnCount(), 0);
    QCOMPARE(transform->resultText(), result);
    QVERIFY(!error);
}

// The map names option values for the run, and an empty one adds none. Values are given where a
// kind needs something to do, such as a text for Insert or a Length of 1 for Extract; otherwise
// "No changes" would prove little about the columns.
void TestFormatKinds::goneAndMissingColumns_data()
{
    QTest::addColumn<KindMaker>("make");
    QTest::addColumn<QVariantMap>("options");
    QTest::newRow("Case") << maker<TransformCase>() << QVariantMap{{"Case", "Upper case"}};
    QTest::newRow("Whitespace") << maker<TransformWhitespace>() << QVariantMap();
    QTest::newRow("Decode") << maker<TransformDecode>()
                            << QVariantMap{{"Decode", "To Base64 encoding"}};
    QTest::newRow("Fill") << maker<TransformFillDown>() << QVariantMap();
    QTest::newRow("Unfill") << maker<TransformUnfill>() << QVariantMap();
    QTest::newRow("Slide") << maker<TransformSlide>() << QVariantMap();
    QTest::newRow("Num Format") << maker<TransformNumberFormat>() << QVariantMap();
    QTest::newRow("DateTime Format") << maker<TransformDateFormat>() << QVariantMap();
    QTest::newRow("Num Base") << maker<TransformNumBase>() << QVariantMap();
    QTest::newRow("Extract") << maker<TransformExtract>() << QVariantMap{{"Length", 1}};
    QTest::newRow("Chop") << maker<TransformChop>() << QVariantMap();
    QTest::newRow("Insert") << maker<TransformInsert>() << QVariantMap{{"Insert", "x"}};
    QTest::newRow("Replace") << maker<TransformReplaceMulti>()
                             << QVariantMap{{"Replace", replaceTermsToVariant({{4, "", "x"}})}};
    QTest::newRow("Scale") << maker<TransformScale>() << QVariantMap();
    QTest::newRow("Pad") << maker<TransformPad>() << QVariantMap();
}

void TestFormatKinds::goneAndMissingColumns()
{
    QFETCH(KindMaker, make);
    QFETCH(QVariantMap, options);
    // Values every kind would change, in a column nobody selected or one that is gone.
    const QStringList input{"#A|B", " 1,5 |a b", "|3/04/2021 ", "7|c"};
    // The empty list stands for no selection; 9 is a column that the two-column input does not
    // have. Both must end the same way.
    for (const QList<int> &columns : {QList<int>(), QList<int>{9}}) {
        // A new transform for each selection keeps the first run's options and result out of the
        // second.
        const std::unique_ptr<Transform> transform = make();
        const FormatRun run = runFormat(*transform, input, columns, options);
        // The whole table is compared, header and blanks included, so trimming the cell " 1,5 " or
        // filling the empty one below it would fail. In contrast to missingOptions, the result
        // text is the same for all kinds here.
        QCOMPARE(run.output, input);
        QCOMPARE(run.result, QStringLiteral("No changes"));
        QVERIFY(run.warnings.isEmpty());
        QVERIFY(run.inputKept);
    }
}

// Follows a changed value into the copy, then runs the copy to show that it works as a transform
// and does not merely hold equal options.
void TestFormatKinds::cloneCopiesOptions()
{
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#A", "1"}, formatItemId);
    TransformNumberFormat original;
    original.createParameters({source.get()}, false);
    original.optionByName("Format")->setValue(QStringLiteral("e"));
    const std::unique_ptr<Transform> copy = original.clone();
    QCOMPARE(copy->typeId(), original.typeId());
    QCOMPARE(optionNames(*copy), optionNames(original));
    QCOMPARE(copy->optionByName("Format")->toSelection(), QStringLiteral("e"));
    // The list of permitted choices must come along with the chosen value, in the same order.
    QCOMPARE(copy->optionByName("Format")->options().toStringList(),
             QStringList({"e", "E", "f", "g", "G", "s"}));
    // 1230000 is 1.23 times ten to the sixth; format e with a precision of 2 keeps two digits
    // after the point and gives 1.23e+06.
    const FormatRun run = runFormat(*copy, {"#A", "1230000"}, {1},
                                    {{"Format", "e"}, {"Precision", 2}});
    QCOMPARE(run.output, QStringList({"#A", "1.23e+06"}));
}

void TestFormatKinds::documentTexts_data()
{
    wrongInputCounts_data();
}

void TestFormatKinds::documentTexts()
{
    // Every option, set away from its default where it can be, reads back
    // from its document text as it was written.
    QFETCH(KindMaker, make);
    const std::unique_ptr<FakeSource> source = sourceFromLines({"#A|B", "1|2"}, formatItemId);
    const std::unique_ptr<Transform> transform = make();
    transform->createParameters({source.get()}, false);
    // The options are fresh from createParameters with remembering off, so the cases below start
    // from the kind's own defaults. Switching on the option's kind, not its name, lets one loop
    // serve the options of different transforms.
    for (Parameter *parameter : transform->options()) {
        switch (parameter->kind()) {
        case ParameterKind::MultipleColumns:
            // Both columns are chosen, listed in descending order, unlike their order in the
            // input.
            parameter->setValue(columnsValue({2, 1}));
            break;
        case ParameterKind::SingleColumn:
            parameter->setValue(ColumnId(formatItemId, 2).toVariant());
            break;
        case ParameterKind::Selection:
            // The last choice differs from the default unless the default is itself the last. For
            // the Format option of Num Format this picks "s". The list must not be empty, as
            // last() requires an element.
            parameter->setValue(parameter->options().toStringList().last());
            break;
        case ParameterKind::Int:
            parameter->setValue(parameter->toInt() + 1);
            break;
        case ParameterKind::Bool:
            parameter->setValue(!parameter->toBool());
            break;
        case ParameterKind::Text:
            // Holds characters that text handling may give a meaning to, such as %1, the place
            // marker of QString::arg. They must come back as plain text.
            parameter->setValue(QStringLiteral("x^%1|$(A)"));
            break;
        case ParameterKind::Char:
            parameter->setValue(QChar(QLatin1Char('^')));
            break;
        case ParameterKind::Locale:
            // Differs from the default locale set in initTestCase, so a reader that fell back to
            // that default would be noticed.
            parameter->setValue(QLocale(QLocale::German, QLocale::Germany));
            break;
        case ParameterKind::ReplaceTerms:
            // Two terms, so the boundary between them has to survive too. The first has brackets,
            // a caret and a backslash; the second has an empty text and a single blank, which must
            // be neither dropped nor trimmed.
            parameter->setValue(replaceTermsToVariant({{2, "(a)^b", "\\1"}, {8, "", " "}}));
            break;
        // An option of a kind not listed above fails with its name, so a new parameter kind cannot
        // slip through untested; it needs a case here.
        default:
            QFAIL(qPrintable(parameter->name()));
        }
        // clone() returns a plain pointer that the caller has to delete; the unique_ptr does so at
        // the end of each pass.
        const std::unique_ptr<Parameter> copy(parameter->clone());
        // The clone already holds the value under test. Without clearing it first, a readValue
        // that did nothing would still pass the comparison.
        copy->setValue(QVariant());
        copy->readValue(parameter->writeValue(), 81);
        // Names the option on failure, since the row name tells only which transform was running.
        QVERIFY2(copy->value() == parameter->value(), qPrintable(parameter->name()));
    }
}

// The moc file is included after this line because the class with Q_OBJECT is defined in a source
// file and not in a header; without it the meta-object code would be missing at link time.
DARTFOLD_TEST_APPLESS_MAIN(TestFormatKinds)
#include "tst_formatkinds.moc"
