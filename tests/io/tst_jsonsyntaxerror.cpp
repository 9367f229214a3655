/*
 * Runs short JSON texts, good and broken, through QJsonDocument::fromJson and findJsonSyntaxError
 * and compares the two QJsonParseError results. No expected code or offset is written down: Qt's
 * parser supplies both at run time, so a new case needs just a name and a text. Qt Test calls
 * sameAsQtParser_data first to fill the table, then sameAsQtParser once per row.
 */
#include "io/jsonsyntaxerror.h"

#include <QtCore/QJsonDocument>

// The error found without building the document is the one Qt's parser
// reports: the same code at the same byte.
class TestJsonSyntaxError : public QObject
{
    Q_OBJECT

private slots:
    void sameAsQtParser_data();
    void sameAsQtParser();
};

void TestJsonSyntaxError::sameAsQtParser_data()
{
    QTest::addColumn<QByteArray>("text");

    const struct
    {
        const char *name;
        // Bytes, not a QString, since several rows hold broken UTF-8, such as the lone \x80. A row
        // made from a plain literal ends at its first NUL, so a text holding a NUL would need a
        // QByteArray with a given size.
        QByteArray text;
    } rows[] = {
        {"empty", ""},
        {"white space only", " \n"},
        {"byte-order mark only", "\xef\xbb\xbf"},
        {"byte-order mark, then an array", "\xef\xbb\xbf[1]"},
        {"scalar at the top", "5"},
        {"string at the top", "\"a\""},
        {"records", "[{\"a\": 1, \"b\": [true, false, null]}, {\"a\": -2.5e3}]"},
        {"garbage after the document", "[] x"},
        {"second document", "{}{}"},
        {"missing value after comma", "[1,]"},
        {"two commas", "[1,,2]"},
        {"missing comma", "[1 2]"},
        {"unterminated array", "[1"},
        {"unterminated array after space", "[1 "},
        {"unterminated object", "{\"a\": 1"},
        {"comma before the end of an object", "{\"a\": 1,}"},
        {"missing colon", "{\"a\" 1}"},
        {"missing member value", "{\"a\":}"},
        {"comma for a member value", "{\"a\":,}"},
        {"key that is no string", "{a: 1}"},
        {"null at the end of the text", "[null"},
        {"word cut short", "[nul]"},
        {"word misspelt", "[trve]"},
        {"number at the end of the text", "[1e5"},
        {"minus alone", "[-]"},
        {"exponent without digits", "[1e]"},
        {"point without digits", "[1.]"},
        {"point first", "[.5]"},
        {"leading zero", "[01]"},
        {"too small", "[1e-400]"},
        {"too large", "[1e400]"},
        {"more digits than a long long", "[99999999999999999999]"},
        {"letter for a value", "[x]"},
        {"unterminated string", "[\"abc"},
        {"string up to the last byte", "[\"abc\""},
        {"backslash as the last byte", "[\"a\\"},
        {"short unicode escape", "[\"\\u12\"]"},
        {"bad hex digit", "[\"\\u12g4\"]"},
        {"unknown escape", "[\"\\x\"]"},
        {"escaped multi-byte character", "[\"\\\xc3\xa9\"]"},
        {"two-byte character", "[\"caf\xc3\xa9\"]"},
        {"lone continuation byte", "[\"\x80\"]"},
        {"overlong form", "[\"\xc0\x80\"]"},
        {"surrogate", "[\"\xed\xa0\x80\"]"},
        {"above U+10FFFF", "[\"\xf4\x90\x80\x80\"]"},
        {"character cut by the end", "[\"a\xe2\x82"},
        {"deepest nesting", QByteArray(1024, '[') + QByteArray(1024, ']')},
        {"too deep", QByteArray(1025, '[') + QByteArray(1025, ']')},
        {"too deep in objects", QByteArray("{\"a\":").repeated(1025) + "1" + QByteArray(1025, '}')},
    };
    // The nesting rows stand on both sides of Qt's limit of 1024 levels: 1024 brackets parse, 1025
    // do not, and objects count towards it like arrays.
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.text;
}

void TestJsonSyntaxError::sameAsQtParser()
{
    QFETCH(QByteArray, text);
    QJsonParseError expected;
    // The parsed document is dropped; just the error is wanted. For a good text Qt sets NoError,
    // so those rows check that nothing is reported where nothing is wrong.
    QJsonDocument::fromJson(text, &expected);
    const QJsonParseError found = findJsonSyntaxError(text);
    QCOMPARE(found.error, expected.error);
    QCOMPARE(found.offset, expected.offset);
}

DARTFOLD_TEST_APPLESS_MAIN(TestJsonSyntaxError)
#include "tst_jsonsyntaxerror.moc"
