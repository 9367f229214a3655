/*
 * Checks text helpers: case changes, whitespace, escaping, lists packed into one string, clipping,
 * wrapping, line splitting and word counting. Most slots are table-driven: the _data slot fills
 * rows and its partner fetches them by column name, calls the function and compares. Where a
 * function has an inverse, the partner also runs the round trip on the same row. Lengths are in
 * UTF-16 units, so several rows place a surrogate pair right where a cut or a break would fall. A
 * leading :: is needed where a slot hides the function of the same name.
 */
#include "core/textutilities.h"

#include <QtTest>

class TestTextUtilities : public QObject
{
    Q_OBJECT

private slots:
    void caseConversions_data();
    void caseConversions();

    void whitespace_data();
    void whitespace();
    void invisibleCharactersTooltip();

    void xmlEntities_data();
    void xmlEntities();
    void percentEncoding_data();
    void percentEncoding();

    void unitSeparatedLists_data();
    void unitSeparatedLists();

    void brackets_data();
    void brackets();

    void clipText_data();
    void clipText();
    void wrapText_data();
    void wrapText();
    void wrapInTag();

    void splitLines_data();
    void splitLines();
    void readLines();
    void countWords_data();
    void countWords();
};

void TestTextUtilities::caseConversions_data()
{
    QTest::addColumn<QString>("conversion");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sentence") << "sentence" << "hello WORLD" << "Hello world";
    QTest::newRow("sentence keep") << "sentence keep" << "hello WORLD" << "Hello WORLD";
    // The first letter is raised, not the first character: blanks and the apostrophe before it are
    // passed over.
    QTest::newRow("sentence leading blanks") << "sentence" << "  'tis" << "  'Tis";
    QTest::newRow("inverted") << "inverted" << "aBc1" << "AbC1";
    QTest::newRow("inverted accents") << "inverted" << QString::fromUtf8("éÉß")
                                      << QString::fromUtf8("Éé") + QChar(0x00DF).toUpper();
    // One character for one: the dotted capital I lowers to i alone, the
    // final sigma keeps its form, a title-case digraph rises.
    QTest::newRow("inverted dotted capital I") << "inverted" << QString::fromUtf8("İstanbul")
                                               << QString::fromUtf8("iSTANBUL");
    QTest::newRow("inverted Greek") << "inverted" << QString::fromUtf8("ΟΔΟΣ Ποσος")
                                    << QString::fromUtf8("οδος πΟΣΟΣ");
    // The ligature has no capital that is a single character, so it stays as it is.
    QTest::newRow("inverted digraph and ligature") << "inverted" << QString::fromUtf8("ǅ ﬁ")
                                                   << QString::fromUtf8("Ǆ ﬁ");
    // An apostrophe does not start a new word, so the n stays small, while the hyphen in the next
    // row does.
    QTest::newRow("title apostrophe") << "title" << "o'neil smith" << "O'neil Smith";
    QTest::newRow("title hyphen") << "title" << "HELLO-WORLD" << "Hello-World";
    QTest::newRow("title keep") << "title keep" << "hello mcDONALD" << "Hello McDONALD";
    QTest::newRow("title accents") << "title" << QString::fromUtf8("élan ÉCOLE")
                                   << QString::fromUtf8("Élan École");
    // A digit does not count as the start of a word, so the first letter after it is raised: 2nd
    // becomes 2Nd.
    QTest::newRow("title digits") << "title" << "2nd place" << "2Nd Place";
    // Blanks at both ends are dropped and a run of mixed blanks counts as one word boundary.
    QTest::newRow("lower camel") << "lower camel" << "  Hello   big \t world  " << "helloBigWorld";
    QTest::newRow("upper camel") << "upper camel" << "  Hello   big \t world  " << "HelloBigWorld";
    // Camel case lowers the rest of each word, so capitals inside a word are lost; snake and kebab
    // case below leave the letters alone.
    QTest::newRow("upper camel mixed") << "upper camel" << "iPHONE case" << "IphoneCase";
    QTest::newRow("snake") << "snake" << "a  b\tc" << "a_b_c";
    QTest::newRow("snake keeps case") << "snake" << "Big Word" << "Big_Word";
    QTest::newRow("kebab") << "kebab" << "a  b\tC" << "a-b-C";
    QTest::newRow("empty") << "title" << "" << "";
}

void TestTextUtilities::caseConversions()
{
    QFETCH(QString, conversion);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    // A name that matches no branch leaves the result empty, so a mistyped conversion fails on any
    // row that expects text.
    QString result;
    if (conversion == "sentence")
        result = toSentenceCase(text, false);
    else if (conversion == "sentence keep")
        result = toSentenceCase(text, true);
    else if (conversion == "inverted")
        result = toInvertedCase(text);
    else if (conversion == "title")
        result = toTitleCase(text, false);
    else if (conversion == "title keep")
        result = toTitleCase(text, true);
    else if (conversion == "lower camel")
        result = toLowerCamelCase(text);
    else if (conversion == "upper camel")
        result = toUpperCamelCase(text);
    else if (conversion == "snake")
        result = toSnakeCase(text);
    else if (conversion == "kebab")
        result = toKebabCase(text);
    QCOMPARE(result, expected);
}

void TestTextUtilities::whitespace_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    const QChar nbsp(0x00A0);
    const QChar emSpace(0x2003);
    // CR LF together become one space. The next row shows that other whitespace is replaced one
    // for one: form feed and blank at the end stay two spaces.
    QTest::newRow("flatten CR LF") << "flatten" << "a\r\nb" << "a b";
    QTest::newRow("flatten others") << "flatten" << QString("\ta") + nbsp + "b\f " << " a b  ";
    QTest::newRow("flatten clean") << "flatten" << "a b" << "a b";
    // Tab, CR and LF survive here, unlike in flattening; the no-break space, the em space and the
    // form feed each turn into a plain space.
    QTest::newRow("normalize") << "normalize" << QString("a\t\r\n") + nbsp + emSpace + "\fb"
                               << "a\t\r\n   b";
    // Each kind of character has its own symbol, in the order of the input: null, tab, LF, CR,
    // space, no-break space and, last, another kind of space.
    QTest::newRow("show") << "show" << QString("a") + QChar(0) + "\t\n\r " + nbsp + emSpace
                          << QString("a") + QChar(0x2205) + QChar(0x2192) + QChar(0x21B5)
                                 + QChar(0x2190) + QChar(0x00B7) + QChar(0x237D) + QChar(0x25A1);
    QTest::newRow("show nothing") << "show" << "abc" << "abc";
}

void TestTextUtilities::whitespace()
{
    QFETCH(QString, operation);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const QString original = text;
    QString shared = text;
    if (operation == "flatten")
        flattenWhitespace(text);
    else if (operation == "normalize")
        normalizeWhitespaceChars(text);
    else
        showInvisibleCharacters(text);
    QCOMPARE(text, expected);
    // In place on this string only: a shared copy keeps its text.
    QCOMPARE(shared, original);
}

void TestTextUtilities::invisibleCharactersTooltip()
{
    const QString tip = ::invisibleCharactersTooltip();
    QVERIFY(tip.startsWith("<html>Show invisible characters in the dataset as symbols:<table>"));
    QVERIFY(tip.contains(QString("<tr><td>Null: </td><td>") + QChar(0x2205) + "</td></tr>"));
    QVERIFY(tip.contains(QString("<tr><td>Other non-printable: </td><td>") + QChar(0x2203)
                         + "<td></tr></tbody></table></html>"));
    // A percent sign left in the text would point to a placeholder that was not filled in.
    QVERIFY(!tip.contains('%'));
}

void TestTextUtilities::xmlEntities_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");

    QTest::newRow("all") << "a&b\"c'd<e>f" << "a&amp;b&quot;c&apos;d&lt;e&gt;f";
    // Text that already looks like an entity must survive the round trip. Unescaping the ampersand
    // first would turn the escaped form into &lt; and then into a bare bracket; the result has to
    // stop at &lt;.
    QTest::newRow("entity text") << "&lt;" << "&amp;lt;";
    QTest::newRow("double escaped") << "&amp;" << "&amp;amp;";
    QTest::newRow("plain") << "abc" << "abc";
    QTest::newRow("empty") << "" << "";
}

void TestTextUtilities::xmlEntities()
{
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(escapeXml(text), escaped);
    QCOMPARE(unescapeXml(escapeXml(text)), text);
}

void TestTextUtilities::percentEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");

    QTest::newRow("unreserved") << "aZ09-._~" << "aZ09-._~";
    // The percent sign itself is encoded as %25, otherwise decoding could not tell it from the
    // start of an escape.
    QTest::newRow("reserved") << "a b/c^%" << "a%20b%2Fc%5E%25";
    QTest::newRow("unit separator") << QString(QChar(0x1F)) << "%1F";
    // Encoding works on the UTF-8 bytes, not on the characters: the first letter gives two escapes
    // and the euro sign three.
    QTest::newRow("utf-8") << QString::fromUtf8("é€") << "%C3%A9%E2%82%AC";
    QTest::newRow("empty") << "" << "";
}

void TestTextUtilities::percentEncoding()
{
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(percentEncode(text), encoded);
    QCOMPARE(percentDecode(encoded), text);
    // The list version runs with each row's text as a part, so a part that is empty or is itself
    // the unit separator must come back as one part.
    QCOMPARE(percentDecodeList(percentEncodeList({text, "x y"})), (QStringList{text, "x y"}));
}

void TestTextUtilities::unitSeparatedLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("parts");

    const QChar separator(0x1F);
    // The caret separates only when the text holds no unit separator; once one is present, as in
    // the next row, carets are ordinary characters.
    QTest::newRow("caret") << "a^b" << QStringList{"a", "b"};
    QTest::newRow("unit separator wins") << QString("a^b") + separator + "c"
                                         << QStringList{"a^b", "c"};
    QTest::newRow("empty parts kept") << QString(separator) + "x" + separator
                                      << QStringList{"", "x", ""};
    // Splitting empty text gives one empty part, not an empty list.
    QTest::newRow("empty") << "" << QStringList{""};
}

void TestTextUtilities::unitSeparatedLists()
{
    QFETCH(QString, text);
    QFETCH(QStringList, parts);
    QCOMPARE(splitUnitSeparated(text), parts);
    // Joining writes the unit separator, so a text split at carets would not come back the same;
    // only rows that hold the separator are joined again.
    if (text.contains(QChar(0x1F)))
        QCOMPARE(joinWithUnitSeparator(parts), text);
}

void TestTextUtilities::brackets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("without");
    QTest::addColumn<QString>("inside");
    QTest::addColumn<QStringList>("parts");

    QTest::newRow("sheet") << "C:\\x.xlsx[Sheet1]" << "C:\\x.xlsx" << "Sheet1"
                           << QStringList{"Sheet1"};
    // The inside is trimmed as a whole, keeping the blank before the first comma; splitting then
    // trims each part and keeps the empty one.
    QTest::newRow("list") << "b.xlsx[ a , b,,c ]" << "b.xlsx" << "a , b,,c"
                          << QStringList{"a", "b", "", "c"};
    QTest::newRow("no brackets") << "plain.csv" << "plain.csv" << "" << QStringList{};
    QTest::newRow("only open") << "a[b" << "a[b" << "" << QStringList{};
    // A closing bracket before the opening one does not end the part, which then runs to the end
    // of the text. With no closing bracket at all, as in the row above, the text is left whole.
    QTest::newRow("reversed") << "a]b[ c,d " << "a]b" << "c,d" << QStringList{"c", "d"};
    // Empty brackets give one empty part, whereas a text without brackets gives no parts.
    QTest::newRow("empty brackets") << "a[]" << "a" << "" << QStringList{""};
}

void TestTextUtilities::brackets()
{
    QFETCH(QString, text);
    QFETCH(QString, without);
    QFETCH(QString, inside);
    QFETCH(QStringList, parts);
    QCOMPARE(withoutBracketedPart(text), without);
    QCOMPARE(textInBrackets(text), inside);
    QCOMPARE(splitBracketed(text), parts);

    // These checks do not depend on the row. An empty name or an empty list adds no brackets.
    QCOMPARE(appendBracketed("C:\\x.xlsx", "Sheet1"), QStringLiteral("C:\\x.xlsx[Sheet1]"));
    QCOMPARE(appendBracketed("x.xlsx", QString()), QStringLiteral("x.xlsx"));
    QCOMPARE(appendBracketedList("x.xlsx", {"a", "b"}), QStringLiteral("x.xlsx[a,b]"));
    QCOMPARE(appendBracketedList("x.xlsx", {}), QStringLiteral("x.xlsx"));
}

void TestTextUtilities::clipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<bool>("withEllipsis");
    QTest::addColumn<QString>("expected");

    const QChar ellipsis(0x2026);
    // The ellipsis counts towards the limit: three letters and the ellipsis make 4.
    QTest::newRow("ellipsis") << "abcdef" << 4 << true << QString("abc") + ellipsis;
    QTest::newRow("no ellipsis") << "abcdef" << 4 << false << "abcd";
    // At length 1 the one place goes to the letter and no ellipsis is added.
    QTest::newRow("length 1") << "abcdef" << 1 << true << "a";
    QTest::newRow("length 0") << "abcdef" << 0 << true << "";
    QTest::newRow("fits") << "abcd" << 4 << true << "abcd";
    // A negative length means no limit.
    QTest::newRow("negative") << "abcdef" << -1 << true << "abcdef";
    // A cut inside a surrogate pair leaves the whole character out.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // With a limit of 5, four units are left beside the ellipsis, and the fourth is the first half
    // of the pair. The pair is dropped, so the result has only 4 units. With 6, five units are
    // left and the pair fits.
    QTest::newRow("pair at the ellipsis") << "abc" + emoji + "def" << 5 << true << QString("abc") + ellipsis;
    QTest::newRow("pair at the end") << "abc" + emoji + "def" << 4 << false << "abc";
    QTest::newRow("pair kept whole") << "abc" + emoji + "def" << 6 << true << "abc" + emoji + ellipsis;
    // Fifteen units would remain beside the ellipsis, again ending inside the pair, so the 14
    // letters are kept.
    QTest::newRow("most frequent cell") << QString(14, 'a') + emoji + "bbbb" << 16 << true
                                        << QString(14, 'a') + ellipsis;
}

void TestTextUtilities::clipText()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(bool, withEllipsis);
    QFETCH(QString, expected);
    QCOMPARE(::clipText(text, maxLength, withEllipsis), expected);
}

void TestTextUtilities::wrapText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("onlyAtBreaks");
    QTest::addColumn<QString>("expected");

    const QString letters(25, 'x');
    QTest::newRow("hard") << letters << 10 << false
                          << QString(10, 'x') + '\n' + QString(10, 'x') + '\n' + QString(5, 'x');
    QTest::newRow("breaks only, none") << letters << 10 << true << letters;
    // The width is reached at the third letter, but the break waits for the next blank, which
    // stays at the end of its line. The last two letters never reach the width.
    QTest::newRow("breaks only") << "abcd efgh ij" << 3 << true << "abcd \nefgh \nij";
    // A line feed in the text restarts the count, so c, d and e fit on one line before the next
    // break.
    QTest::newRow("LF resets") << "ab\ncdef" << 3 << false << "ab\ncde\nf";
    // A negative width switches wrapping off.
    QTest::newRow("negative width") << "abcdef" << -1 << false << "abcdef";
    QTest::newRow("empty") << "" << 3 << false << "";
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // The break falls behind the pair, never between its halves.
    QTest::newRow("pair across the width") << "ab" + emoji + "cd" << 3 << false << "ab" + emoji + "\ncd";
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    // At width 1 a line break follows each character, the last one included, so the expected text
    // ends in a line feed. The halves without a partner count as one character each, and the real
    // pair stays together.
    QTest::newRow("lone surrogates are characters of their own")
        << "a" + QString(high) + "b" + QString(low) + emoji + QString(high) << 1 << false
        << "a\n" + QString(high) + "\nb\n" + QString(low) + "\n" + emoji + "\n" + QString(high) + "\n";
}

void TestTextUtilities::wrapText()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, onlyAtBreaks);
    QFETCH(QString, expected);
    QCOMPARE(::wrapText(text, width, onlyAtBreaks), expected);
}

void TestTextUtilities::wrapInTag()
{
    // Content that looks like placeholders must come through as it is; filling in the tag and the
    // content with chained arg() calls would replace the %1 inside the content.
    QCOMPARE(::wrapInTag("td", "5%1 of %2"), QStringLiteral("<td>5%1 of %2</td>"));
}

void TestTextUtilities::splitLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("skipEmpty");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("mixed breaks") << "a\rb\r\nc" << false << QStringList{"a", "b", "c"};
    // A final break ends the last line and does not open another; only a second one, as in the
    // next row, yields an empty line.
    QTest::newRow("final break") << "a\nb\n" << false << QStringList{"a", "b"};
    QTest::newRow("two final breaks") << "a\n\n" << false << QStringList{"a", ""};
    QTest::newRow("inner empty kept") << "a\n\nb" << false << QStringList{"a", "", "b"};
    QTest::newRow("inner empty skipped") << "a\n\n\r\nb\n" << true << QStringList{"a", "b"};
    // Only CR followed by LF is a single break; in the other order there are two, with an empty
    // line between them.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << false << QStringList{"a", "", "b"};
    // Empty text has no lines at all, while a lone break, as in the next row, makes one empty
    // line.
    QTest::newRow("empty") << "" << false << QStringList{};
    QTest::newRow("one empty line") << "\r\n" << false << QStringList{""};
}

void TestTextUtilities::splitLines()
{
    QFETCH(QString, text);
    QFETCH(bool, skipEmpty);
    QFETCH(QStringList, lines);
    QCOMPARE(::splitLines(text, skipEmpty), lines);
}

void TestTextUtilities::readLines()
{
    const QString text = QStringLiteral("a\r\nb\rc\n\nd\r\re");
    {
        // The stream reads from this string by pointer, so the string is declared first and
        // outlives it. Each case builds its own pair because reading uses the stream up.
        QString source = text;
        QTextStream stream(&source);
        // The counter may be null when empty lines are kept.
        QCOMPARE(::readLines(stream, false, nullptr), (QStringList{"a", "b", "c", "", "d", "", "e"}));
    }
    {
        QString source = text;
        QTextStream stream(&source);
        int skipped = 0;
        QCOMPARE(::readLines(stream, true, &skipped), (QStringList{"a", "b", "c", "d", "e"}));
        // The two skipped lines are the one between the line feeds after c and the one between the
        // two CRs after d.
        QCOMPARE(skipped, 2);
    }
}

void TestTextUtilities::countWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("words");

    // The apostrophe splits a word, so don, t and stop make 3.
    QTest::newRow("apostrophe") << "don't stop" << 3;
    // A symbol such as the plus sign counts as a word, but the punctuation in the next row does
    // not.
    QTest::newRow("symbol") << "a + b" << 3;
    QTest::newRow("punctuation only") << " ,.; " << 0;
    QTest::newRow("blanks around") << "  one\ttwo\n" << 2;
    QTest::newRow("empty") << "" << 0;
}

void TestTextUtilities::countWords()
{
    QFETCH(QString, text);
    QFETCH(int, words);
    QCOMPARE(::countWords(text), words);
}

DARTFOLD_TEST_MAIN(TestTextUtilities)
#include "tst_textutilities.moc"
