// The scans that Append runs over a file's whole text, given it in pieces
// as its blocks come: whatever the place where one piece ends and the next
// begins (inside a CR LF, a quoted value, an escape, a folded vCard line, a
// line longer than what is kept of it), each tells what it tells of the
// text given whole.
#include "io/appendscan.h"

#include <QtTest/QtTest>

namespace {

// Turns the enum into text, so that a failed comparison shows CRLF or LF and not a number. A value
// without a case of its own gives none.
QString lineEndingName(LineEnding ending)
{
    switch (ending) {
    case LineEnding::Windows: return QStringLiteral("CRLF");
    case LineEnding::Unix: return QStringLiteral("LF");
    case LineEnding::OldMac: return QStringLiteral("CR");
    case LineEnding::RecordSeparator: return QStringLiteral("RS");
    default: return QStringLiteral("none");
    }
}

// What the scan of that kind tells of the text fed in those pieces.
QString scanned(const QString &kind, const QStringList &pieces)
{
    // The kind column picks the scan. Each one is fed the pieces in order, finished once and only
    // then asked, since its answers concern the text as a whole.
    if (kind == QLatin1String("json")) {
        JsonTextCheck json;
        for (const QString &piece : pieces)
            json.feed(piece);
        json.finish();
        if (json.failed())
            return QStringLiteral("%1 at %2").arg(json.error()).arg(json.errorOffset());
        return QStringLiteral("%1 close %2 last %3 not a record %4 %5")
            .arg(json.first())
            .arg(json.closeAt())
            .arg(json.lastValueEnd())
            .arg(json.firstNonRecord())
            .arg(json.nonRecordKind());
    }
    if (kind == QLatin1String("csv")) {
        DelimitedQuoteCheck quotes(QStringLiteral(","));
        for (const QString &piece : pieces)
            quotes.feed(piece);
        quotes.finish();
        return QStringLiteral("%1 %2").arg(quotes.endsInsideQuotes()).arg(lineEndingName(quotes.lineEnding()));
    }
    if (kind == QLatin1String("yaml")) {
        YamlEndCheck yaml;
        for (const QString &piece : pieces)
            yaml.feed(piece);
        yaml.finish();
        return yaml.openRecord();
    }
    // Reached by any kind other than json, csv and yaml, so a misspelt kind in a row would be
    // scanned as a vCard. The truth values print as 0 or 1.
    VCardEndCheck cards;
    for (const QString &piece : pieces)
        cards.feed(piece);
    cards.finish();
    return QStringLiteral("open %1 cards %2 stray %3")
        .arg(cards.endsInsideCard())
        .arg(cards.holdsCard())
        .arg(cards.strayLine());
}

} // namespace

class TestAppendScan : public QObject
{
    Q_OBJECT

private slots:
    void wholeText_data();
    void wholeText();
    // Borrows the same rows, so a text added there is tested both whole and cut up.
    void anyPieces_data() { wholeText_data(); }
    void anyPieces();
};

void TestAppendScan::wholeText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("told");

    const QString longValue(100, QLatin1Char('x'));
    // Offsets count from 0: the closing bracket is character 46, and the last record's brace is
    // character 43, so that value ends at 44, one past it.
    QTest::newRow("JSON records") << "json" << QStringLiteral("[\r\n {\"a\": \"b\\\"c\\u00e9\"},\r\n {\"d\": [1, 2.5e3]}\r\n]\r\n")
                                  << QStringLiteral("[ close 46 last 44 not a record 0 ");
    QTest::newRow("JSON array of arrays") << "json" << QStringLiteral("[[1,\"a\"],[2,\"b\"]]")
                                          << QStringLiteral("[ close 16 last 16 not a record 1 an array");
    // The raw line feed inside the string is the error. It is character 4 of the text but byte 5
    // of its UTF-8 form, as the accented letter takes two bytes.
    QTest::newRow("JSON string broken") << "json" << QStringLiteral("[\"a\u00e9\nb\"]")
                                        << QStringLiteral("illegal value at 5");
    // The LF inside the quotes is part of a value and must not count as the file's line ending.
    QTest::newRow("CSV quoted line break before a CRLF")
        << "csv" << QStringLiteral("\"F\nN\",\"a\"\"b\"\r\n1,2\r\n") << QStringLiteral("0 CRLF");
    QTest::newRow("CSV ends inside quotes") << "csv" << QStringLiteral("a,b\n1,\"x\r\ny") << QStringLiteral("1 LF");
    // A quote in the middle of an unquoted field opens nothing, so the CR after it still ends a
    // line.
    QTest::newRow("CSV a CR alone") << "csv" << QStringLiteral("a\"b,c\rd") << QStringLiteral("0 CR");
    // The doubled quote after x is an escaped one, so the value runs on to the end of the text.
    QTest::newRow("YAML quote left open") << "yaml" << QStringLiteral("- a: 'x''\n  b: \"y\\\"\n")
                                          << QStringLiteral("a quoted value that is not closed");
    // Neither the bracket in quotes nor the brace in the block after the bar opens anything.
    QTest::newRow("YAML closed") << "yaml" << QStringLiteral("- a: 'x''y'\r\n  b: [1, \"]\"]\r\n  c: |\r\n   {\r\n")
                                 << QString();
    const QString card = QStringLiteral("BEGIN:VCARD\r\nFN:Ann\r\nNOTE:") + longValue + QStringLiteral("\r\nEND:VCARD\r\n");
    QTest::newRow("vCard closed") << "vcard" << card + card << QStringLiteral("open 0 cards 1 stray 0");
    // The leading space makes the END line a continuation of FN, so the card stays open.
    QTest::newRow("vCard folded END") << "vcard" << QStringLiteral("BEGIN:VCARD\r\nFN:Ann\r\n END:VCARD\r\n")
                                      << QStringLiteral("open 1 cards 0 stray 0");
    QTest::newRow("vCard END folded in two") << "vcard" << QStringLiteral("BEGIN:VCARD\nFN:Ann\nEND:VC\n ARD\n")
                                             << QStringLiteral("open 0 cards 1 stray 0");
    // Lines count from 1: the card takes four, the blank one is the fifth and the stray text the
    // sixth.
    QTest::newRow("vCard stray line") << "vcard" << card + QStringLiteral("\r\n") + longValue + QStringLiteral("\r\n\r\n")
                                      << QStringLiteral("open 0 cards 1 stray 6");
    QTest::newRow("vCard soft break into END")
        << "vcard" << QStringLiteral("BEGIN:VCARD\rNOTE;ENCODING=QUOTED-PRINTABLE:a=\rEND:VCARD\r")
        << QStringLiteral("open 1 cards 0 stray 0");
    // The equals sign that joins END to the value stands past 100 characters, so it must be
    // noticed even where the line itself is not kept.
    QTest::newRow("vCard long soft-broken line into END")
        << "vcard"
        << QStringLiteral("BEGIN:VCARD\r\nNOTE;ENCODING=QUOTED-PRINTABLE:") + longValue
               + QStringLiteral("=\r\nEND:VCARD\r\n")
        << QStringLiteral("open 1 cards 0 stray 0");
    QTest::newRow("vCard long soft-broken value, then END")
        << "vcard"
        << QStringLiteral("BEGIN:VCARD\r\nNOTE;QUOTED-PRINTABLE:") + longValue + QStringLiteral("=\r\n") + longValue
               + QStringLiteral("\r\nEND:VCARD\r\n")
        << QStringLiteral("open 0 cards 1 stray 0");
    // The first END closes only the inner card. The outer one is closed in lower case with
    // trailing spaces.
    QTest::newRow("vCard agent inside a card")
        << "vcard" << QStringLiteral("BEGIN:VCARD\nAGENT:\nBEGIN:VCARD\nFN:B\nEND:VCARD\nFN:A\nend:vcard  \n")
        << QStringLiteral("open 0 cards 1 stray 0");
}

void TestAppendScan::wholeText()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, told);
    QCOMPARE(scanned(kind, {text}), told);
}

void TestAppendScan::anyPieces()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    // The whole text's answer is the yardstick here; that it is the right one is what wholeText()
    // checks.
    const QString whole = scanned(kind, {text});
    for (int first = 0; first <= text.size(); ++first) {
        // The first cut falls at every place, the second in steps of a seventh of the text: 49
        // characters give steps of 7. An empty piece is always fed between the last two.
        for (int second = first; second <= text.size(); second += qMax(1, text.size() / 7)) {
            const QStringList pieces = {text.left(first), text.mid(first, second - first), QString(),
                                        text.mid(second)};
            QVERIFY2(scanned(kind, pieces) == whole, qPrintable(QStringLiteral("pieces at %1, %2").arg(first).arg(second)));
        }
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendScan)
#include "tst_appendscan.moc"
