/*
 * Checks the transform that encodes and decodes Base64, URL, HTML and XML text. The table in
 * execute_data pairs a choice with cells and their expected form, and execute runs it on a single
 * column A. The remaining tests cover a choice that names no conversion and the option as it is
 * first created. The only setup is the default locale.
 */
#include "formatruns.h"
#include "transforms/format/transformdecode.h"

#include <QtTest>

class TestTransformDecode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void execute_data();
    void execute();
    void nothingChosen();
    void decodeOption();
};

void TestTransformDecode::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestTransformDecode::execute_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("result");

    // Text is encoded from its UTF-8 bytes: é has two of them, hence the padded w6k=. An empty
    // cell stays empty and counts as unchanged.
    QTest::newRow("to Base64") << "To Base64 encoding" << QStringList{"abc", "", "é"}
                               << QStringList{"YWJj", "", "w6k="} << "2 changed, 1 unchanged";
    QTest::newRow("from Base64") << "From Base64 encoding" << QStringList{"YWJj", "w6k=", ""}
                                 << QStringList{"abc", "é", ""} << "2 changed, 1 unchanged";
    // A character outside the Base64 alphabet is passed over; it neither ends the decoding nor
    // makes it fail.
    QTest::newRow("from Base64 skips foreign characters")
        << "From Base64 encoding" << QStringList{"YW*Jj"} << QStringList{"abc"}
        << "1 changed, 0 unchanged";
    // A space becomes %20, not a plus sign, and the characters - _ . ~ stay as they are.
    QTest::newRow("to URL") << "To URL encoding" << QStringList{"a b&c", "A-z_0.~"}
                            << QStringList{"a%20b%26c", "A-z_0.~"} << "1 changed, 1 unchanged";
    // A plus sign is not taken for a space, so a+b is the one unchanged cell. The bytes C3 A9 are
    // read together as UTF-8.
    QTest::newRow("from URL") << "From URL encoding" << QStringList{"a%20b", "a+b", "%C3%A9"}
                              << QStringList{"a b", "a+b", "é"} << "2 changed, 1 unchanged";
    // Tags are dropped and entities decoded, yet the < that comes from &lt; must not be mistaken
    // for the start of a tag.
    QTest::newRow("from HTML")
        << "From escaped HTML" << QStringList{"<b>Tom</b> &amp; Jerry &lt;3", "plain"}
        << QStringList{"Tom & Jerry <3", "plain"} << "1 changed, 1 unchanged";
    // Double quotes are escaped and the apostrophe is not; the XML row below does escape it.
    QTest::newRow("to HTML leaves the apostrophe")
        << "To escaped HTML" << QStringList{"Tom & Jerry's <show> \"x\""}
        << QStringList{"Tom &amp; Jerry's &lt;show&gt; &quot;x&quot;"} << "1 changed, 0 unchanged";
    // Existing entities get no special treatment, so the ampersand of &amp; is escaped once more.
    QTest::newRow("to XML") << "To escaped XML" << QStringList{"Tom & Jerry's <show>", "&amp;"}
                            << QStringList{"Tom &amp; Jerry&apos;s &lt;show&gt;", "&amp;amp;"}
                            << "2 changed, 0 unchanged";
    // Decoding removes one level: &amp;lt; gives &lt; and not <, which would result from replacing
    // &amp; first and then the rest. The numeric reference &#65; is left alone.
    QTest::newRow("from XML, one level") << "From escaped XML"
                                         << QStringList{"&amp;lt;", "&quot;&apos;&gt;", "&#65;"}
                                         << QStringList{"&lt;", "\"'>", "&#65;"}
                                         << "2 changed, 1 unchanged";
    QTest::newRow("empty cells stay empty") << "To URL encoding" << QStringList{"", ""}
                                            << QStringList{"", ""} << "No changes";
}

void TestTransformDecode::execute()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, values);
    QFETCH(QStringList, expected);
    QFETCH(QString, result);

    TransformDecode transform;
    const FormatRun run = runFormat(transform, columnA(values), {1}, {{"Decode", choice}});
    QCOMPARE(run.output, columnA(expected));
    QCOMPARE(run.result, result);
    QVERIFY(run.warnings.isEmpty());
    QVERIFY(run.inputKept);
}

void TestTransformDecode::nothingChosen()
{
    TransformDecode transform;
    // The placeholder and an unknown name behave alike: the cells stay as they are.
    for (const QString &choice : {QStringLiteral("<select>"), QStringLiteral("Rot13")}) {
        const FormatRun run = runFormat(transform, columnA({"a b"}), {1}, {{"Decode", choice}});
        QCOMPARE(run.output, columnA({"a b"}));
        QCOMPARE(run.result, QStringLiteral("No changes"));
    }
}

void TestTransformDecode::decodeOption()
{
    TransformDecode transform;
    transform.createParameters({}, false);
    const Parameter *option = transform.optionByName("Decode");
    QCOMPARE(option->label(), QStringLiteral("Change"));
    QCOMPARE(option->toSelection(), QStringLiteral("<select>"));
    // The eight conversions used in execute_data and the <select> placeholder make nine entries.
    QCOMPARE(option->options().toStringList().size(), 9);
    QVERIFY(option->highlightSelection());
    QCOMPARE(option->toolTip(), QStringLiteral("Select how to decode/encode the data."));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformDecode)
#include "tst_transformdecode.moc"
