// Real "-cli" runs that append to files the program wrote in many encodings,
// in every text format, with another or the same encoding chosen: the pairs
// whose bytes read as each other's (EBCDIC and ASCII, the byte orders of
// UTF-16 and UTF-32, legacy code pages, HZ and ISO-2022). Each file either
// keeps one encoding, in which the format's own strict reader finds every
// old and new row, or keeps its bytes with a reason.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "../io/pythonscripts.h"
#include "programrun.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTextCodec>

namespace {

// Checks a table of append cases with two program runs shared by them all. runCases() lists the
// cases; initTestCase() has the program write the starting files in one run, adds those given as
// bytes, keeps a copy of each, and appends to them all in a second run. A single Python process
// then reads the results, and appended() only compares, one data row per case. The lists of cases,
// starting bytes and readings are tied together by case index, which also names the file on disk,
// so they must keep the same length and order.
struct Script
{
    // The key that cases use for oldScript and newScript, and part of the names of the input
    // files, as in "old-latin.csv".
    const char *name;
    QStringList text; // two values
};

// The values go into CSV input without quoting, so none may hold a comma, a quote or a line end.
// "ascii" stands first because script() falls back to the first entry.
const Script scripts[] = {
    {"ascii", {QStringLiteral("Nice"), QStringLiteral("Bob")}},
    {"latin", {QStringLiteral("Zo\u00eb"), QStringLiteral("caf\u00e9")}},
    {"central", {QStringLiteral("\u0141\u00f3d\u017a"), QStringLiteral("\u0160koda")}},
    {"cyrillic", {QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"), QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")}},
    {"greek", {QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1"), QStringLiteral("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1")}},
    {"japanese", {QStringLiteral("\u6771\u4eac"), QStringLiteral("\u3072\u3089\u304c\u306a")}},
    {"chinese", {QStringLiteral("\u5317\u4eac"), QStringLiteral("\u4e2d\u6587")}},
    {"traditional", {QStringLiteral("\u81fa\u5317"), QStringLiteral("\u4e2d\u6587")}},
    {"korean", {QStringLiteral("\uc11c\uc6b8"), QStringLiteral("\ud55c\uad6d\uc5b4")}},
    {"emoji", {QStringLiteral("Zo\u00eb"), QStringLiteral("\U0001F600 smile")}},
    // The less common characters of the scripts: half-width katakana, as
    // bank and payroll files hold them; full-width forms; Hanja; characters
    // that GB18030 writes in four bytes; words of Latin and CJK.
    {"half-width", {QStringLiteral("\uff94\uff8f\uff80\uff9e \uff80\uff9b\uff73"),
                    QStringLiteral("\uff84\uff73\uff77\uff96\uff73 \uff7c\uff83\uff9d")}},
    {"address", {QStringLiteral("\u6771\u4eac\u90fd\u5343\u4ee3\u7530\u533a"),
                 QStringLiteral("\uff84\uff73\uff77\uff6e\uff73\uff84 \uff81\uff96\uff80\uff9e\uff78")}},
    {"full-width", {QStringLiteral("\u53f0\u7063"), QStringLiteral("\uff21\uff22\uff23\uff11\uff12\uff13")}},
    {"hanja", {QStringLiteral("\u5927\u97d3\u6c11\u570b"), QStringLiteral("\u6f22\u5b57")}},
    {"four-byte", {QStringLiteral("\U00020000\U00020001"), QStringLiteral("Rome")}},
    {"mixed-chinese", {QStringLiteral("Cy"), QStringLiteral("iPhone\u624b\u673a")}},
    {"mixed-japanese", {QStringLiteral("Cy"), QStringLiteral("T\u30b7\u30e3\u30c4")}},
    {"mixed-korean", {QStringLiteral("Cy"), QStringLiteral("LG\uc804\uc790")}},
    {"nihongo", {QStringLiteral("\u6771\u4eac"), QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8")}},
    {"zhongwen", {QStringLiteral("\u5317\u4eac"), QStringLiteral("\u4e2d\u6587\u6587\u672c\u6d4b\u8bd5")}},
    {"ukrainian", {QStringLiteral("\u041a\u0438\u0457\u0432"),
                   QStringLiteral("\u0491\u0430\u043d\u043e\u043a \u0456 \u0457\u0436\u0430\u043a")}},
    {"russian", {QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"),
                 QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440")}},
    {"greek-words", {QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1"),
                     QStringLiteral("\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1")}},
};

// A linear search by exact name. An unknown name gives the "ascii" entry, while saveDocument()
// finds no input node for it, so the names in the cases must match the table.
const Script &script(const char *name)
{
    for (const Script &s : scripts) {
        if (qstrcmp(s.name, name) == 0)
            return s;
    }
    return scripts[0];
}

// Puts the script's text once in each column, beside a plain ASCII value: "ascii" gives Ann,Nice
// and Bob,Rome.
QList<QStringList> oldRows(const Script &s)
{
    return {{QStringLiteral("Ann"), s.text.at(0)}, {s.text.at(1), QStringLiteral("Rome")}};
}

// One row with script text in both columns, which for "ascii" is Nice,Bob. It differs from both
// old rows, so a lost or repeated row shows in the comparison.
QList<QStringList> newRows(const Script &s)
{
    return {{s.text.at(0), s.text.at(1)}};
}

// One output format of the program together with the way the Python judge is told to read it.
struct Writer
{
    int fileType;
    const char *kind; // as appended_files.py reads it
    // Besides ending the file name, this is what tells "tsv" from "csv", which share a file type:
    // saveDocument() and appended() test it to pick the tab.
    const char *extension;
};

const Writer csv{int(FileFormat::DelimitedText), "csv", "csv"};
// Read as plain lines rather than as CSV, so that the comparison sees the tab itself: a row is
// expected as "Ann", a tab and "Nice" in one string.
const Writer tsv{int(FileFormat::DelimitedText), "plain", "tsv"};
// Values are expected with nothing between them, so the header is the line "FNNOTE" and a row is
// "AnnNice".
const Writer plain{int(FileFormat::PlainText), "plain", "txt"};
const Writer markdown{int(FileFormat::Markdown), "markdown", "md"};
const Writer yaml{int(FileFormat::Yaml), "yaml", "yaml"};
const Writer json{int(FileFormat::Json), "json", "json"};
const Writer xml{int(FileFormat::Xml), "xml", "xml"};
const Writer html{int(FileFormat::Html), "html", "html"};
const Writer vcard{int(FileFormat::VCard), "vcard", "vcf"};

// One file and one append to it. Either fileEncoding is set and the program writes the file from
// oldScript, or it is null and `bytes` is the file; `bytes` must then not be empty, as
// initTestCase() rejects an empty start. The cases are written positionally, so `{}, {}` before a
// refusal skips `bytes` and `comment`.
struct RunCase
{
    Writer writer;
    const char *fileEncoding; // the program's, for the file it writes first
    // Not read for a file made by hand, whose expected rows are the new ones alone.
    const char *oldScript;
    const char *chosen;
    const char *newScript;
    const char *judge;        // Python's codec that reads the result; null: the file is kept
    QByteArray bytes = {};    // the file as it starts, made by hand, in place of the program's
    QString comment = {};     // the file comment of the program's file
    // May be just the beginning of the message, as it is searched for in the output. When it is
    // empty, a kept file passes with whatever reason follows "Unable to append to".
    QString refusal = {};     // the reason told, when the file is kept (%1: its path)
};

// The second marker occurs twice and both take the same encoding name; the first stays open for
// the path.
const QString twoEncodings = QStringLiteral("Unable to append to '%1': its text is not in %2, and it names no encoding, "
                                            "so that its own cannot be known for sure: rows in %2 would leave it in "
                                            "two encodings. Set 'Encoding' to the file's own.");

// Called once for the runs and again for the data rows, so it must give the same cases in the same
// order each time. A case's position is its file name and the number in its test name: one
// inserted in the middle renumbers those after it.
QList<RunCase> runCases()
{
    // To read an entry: {csv, "UTF-16BE", "cyrillic", "UTF-16", "cyrillic", "utf-16-be"} has the
    // program write big-endian text without a mark, then append with plain "UTF-16" chosen. The
    // last value demands that the new row follow the file's byte order, since the judge decodes
    // the whole file as big-endian.
    QList<RunCase> cases = {
        // EBCDIC rows into ASCII-based files, and back.
        {csv, "UTF-8", "ascii", "IBM037", "latin", nullptr, {}, {},
         QStringLiteral("Unable to append to '%1': its text is ASCII, which IBM037 reads otherwise, and it names no "
                        "encoding: rows in IBM037 would leave it in two encodings. Set 'Encoding' to the file's own.")},
        {tsv, "windows-1252", "latin", "IBM500", "latin", nullptr},
        {plain, "KOI8-R", "cyrillic", "IBM1047", "latin", nullptr},
        {markdown, "Shift_JIS", "japanese", "IBM037", "latin", nullptr},
        {yaml, "GB18030", "chinese", "IBM037", "latin", nullptr},
        // The EBCDIC pages that read the file alike are named together.
        {csv, "IBM037", "latin", "windows-1252", "latin", nullptr, {}, {},
         QStringLiteral("Unable to append to '%1': it names no encoding, and its bytes read as text in IBM01140, ")},
        {csv, "IBM500", "latin", "KOI8-R", "cyrillic", nullptr},
        {csv, "IBM1047", "latin", "UTF-7", "latin", nullptr},
        {yaml, "IBM037", "latin", "GB18030", "chinese", nullptr},
        // UTF-16 and UTF-32 without a byte-order mark.
        {csv, "UTF-16LE", "japanese", "UTF-16BE", "japanese", nullptr},
        {csv, "UTF-32LE", "latin", "UTF-16LE", "latin", nullptr},
        {plain, "UTF-16LE", "ascii", "UTF-8", "latin", nullptr, {}, {},
         QStringLiteral("Unable to append to '%1': it has no byte-order mark and its text is not in UTF-8: rows in "
                        "UTF-8 would make it unreadable. Set 'Encoding' to the file's own.")},
        {csv, "UTF-16LE", "japanese", "UTF-16LE", "japanese", "utf-16-le"},
        {csv, "UTF-16BE", "cyrillic", "UTF-16", "cyrillic", "utf-16-be"},
        {markdown, "UTF-16BE", "latin", "UTF-16", "latin", "utf-16-be"},
        {yaml, "UTF-32BE", "latin", "UTF-32", "latin", "utf-32-be"},
        // Legacy encodings that read each other's bytes.
        {csv, "Shift_JIS", "japanese", "windows-1252", "latin", nullptr},
        {csv, "EUC-JP", "japanese", "ISO-8859-1", "latin", nullptr},
        {csv, "GB18030", "chinese", "windows-1252", "latin", nullptr},
        {csv, "Big5", "traditional", "ISO-8859-1", "latin", nullptr},
        {csv, "EUC-KR", "korean", "windows-1252", "latin", nullptr},
        {yaml, "HZ-GB-2312", "chinese", "windows-1252", "latin", nullptr},
        {markdown, "ISO-2022-JP", "japanese", "ISO-8859-1", "latin", nullptr},
        {csv, "KOI8-R", "cyrillic", "windows-1252", "latin", nullptr},
        {csv, "ISO-8859-5", "cyrillic", "windows-1252", "latin", nullptr},
        {plain, "ISO-8859-7", "greek", "windows-1252", "latin", nullptr},
        {csv, "KOI8-R", "cyrillic", "ISO-8859-5", "cyrillic", nullptr},
        {csv, "ISO-8859-5", "cyrillic", "KOI8-R", "cyrillic", nullptr},
        {csv, "Big5", "traditional", "GB18030", "chinese", nullptr},
        {csv, "GB18030", "chinese", "Big5", "traditional", nullptr},
        {csv, "EUC-KR", "korean", "Shift_JIS", "japanese", nullptr},
        {csv, "windows-1252", "latin", "UTF-7", "latin", nullptr},
        {csv, "HZ-GB-2312", "chinese", "UTF-8", "latin", nullptr},
        {csv, "ISO-2022-JP", "japanese", "UTF-8", "latin", nullptr},
        {json, "HZ-GB-2312", "chinese", "ISO-2022-KR", "korean", nullptr},
        // Each of them appended to in its own encoding.
        {csv, "windows-1252", "latin", "windows-1252", "latin", "cp1252"},
        {csv, "ISO-8859-2", "central", "ISO-8859-2", "central", "iso8859-2"},
        {csv, "KOI8-R", "cyrillic", "KOI8-R", "cyrillic", "koi8-r"},
        {csv, "Shift_JIS", "japanese", "Shift_JIS", "japanese", "shift_jis"},
        {csv, "EUC-JP", "japanese", "EUC-JP", "japanese", "euc-jp"},
        {csv, "GB18030", "chinese", "GB18030", "chinese", "gb18030"},
        {csv, "Big5", "traditional", "Big5", "traditional", "big5"},
        {csv, "EUC-KR", "korean", "EUC-KR", "korean", "euc-kr"},
        {csv, "HZ-GB-2312", "chinese", "HZ-GB-2312", "chinese", "hz"},
        {csv, "ISO-2022-JP", "japanese", "ISO-2022-JP", "japanese", "iso2022-jp"},
        {csv, "ISO-2022-KR", "korean", "ISO-2022-KR", "korean", "iso2022-kr"},
        {csv, "IBM037", "latin", "IBM037", "latin", "cp037"},
        {tsv, "IBM500", "latin", "IBM500", "latin", "cp500"},
        {json, "windows-1252", "latin", "windows-1252", "latin", "cp1252"},
        {yaml, "KOI8-R", "cyrillic", "KOI8-R", "cyrillic", "koi8-r"},
        {markdown, "GB18030", "chinese", "GB18030", "chinese", "gb18030"},
        {plain, "Big5", "traditional", "Big5", "traditional", "big5"},
        {xml, "ISO-8859-7", "greek", "ISO-8859-7", "greek", "iso8859-7"},
        {html, "windows-1252", "latin", "windows-1252", "latin", "cp1252"},
        // CESU-8 is no UTF-16 or UTF-32: its own file, and ASCII, take its rows.
        {csv, "CESU-8", "emoji", "CESU-8", "emoji", "cesu-8"},
        {csv, "UTF-8", "ascii", "CESU-8", "emoji", "cesu-8"},
        // An HTML page whose meta element follows a comment of some kilobytes.
        {html, "windows-1252", "latin", "UTF-8", "latin", "cp1252", {}, QString(5000, QLatin1Char('x'))},
    };
    // Text in the less common characters of its script, appended to in its
    // own encoding.
    const QList<RunCase> ownEncoding = {
        {csv, "Shift_JIS", "half-width", "Shift_JIS", "half-width", "shift_jis"},
        {csv, "EUC-JP", "half-width", "EUC-JP", "half-width", "euc-jp"},
        {csv, "Big5", "full-width", "Big5", "full-width", "big5"},
        {csv, "EUC-KR", "hanja", "EUC-KR", "hanja", "euc-kr"},
        {csv, "GB18030", "four-byte", "GB18030", "four-byte", "gb18030"},
        {csv, "HZ-GB-2312", "mixed-chinese", "HZ-GB-2312", "mixed-chinese", "hz"},
        {csv, "ISO-2022-JP", "mixed-japanese", "ISO-2022-JP", "mixed-japanese", "iso2022-jp"},
        {csv, "ISO-2022-KR", "mixed-korean", "ISO-2022-KR", "mixed-korean", "iso2022-kr"},
        {plain, "UTF-7", "mixed-chinese", "UTF-7", "mixed-chinese", "utf-7"},
        {csv, "KOI8-U", "ukrainian", "KOI8-U", "ukrainian", "koi8-u"},
    };
    cases += ownEncoding;
    for (const Writer &writer : {csv, tsv, plain, json, yaml, markdown, vcard})
        cases.append(RunCase{writer, "Shift_JIS", "address", "Shift_JIS", "address", "shift_jis"});
    // Rows in another encoding than the file's, which reads alike only to
    // the encodings they are offered in.
    for (const Writer &writer : {csv, tsv, plain, json, yaml, markdown, vcard}) {
        // Seven formats by three file encodings: 21 refusals. Old and new text both hold East
        // Asian characters, so neither side is a plain single-byte case.
        for (const char *file : {"Shift_JIS", "EUC-JP", "EUC-KR"})
            cases.append(RunCase{writer, file, "nihongo", "GBK", "zhongwen", nullptr});
    }
    // The file's letters are Cyrillic throughout, and so are the rows for two of these three
    // choices, so the script alone does not tell the encodings apart.
    for (const char *chosen : {"windows-1251", "ISO-8859-5", "ISO-8859-7"})
        cases.append(RunCase{csv, "KOI8-U", "ukrainian", chosen, "russian", nullptr});
    // Single-byte pages give letters for each other's bytes: the Russian word for Moscow is CC EE
    // F1 EA E2 E0 in windows-1251, and ISO-8859-7 has a Greek letter at each of those six.
    // Decoding without an error therefore proves nothing here.
    cases.append(RunCase{csv, "windows-1251", "russian", "ISO-8859-7", "greek-words", nullptr});
    // HZ writes Chinese as pairs of ASCII bytes between "~{" and "~}", so the whole file is also
    // valid UTF-8. A check of validity alone would let the row in.
    cases.append(RunCase{csv, "HZ-GB-2312", "mixed-chinese", "UTF-8", "latin", nullptr});
    // ISO-2022-JP stays within seven bits and switches character sets with escape sequences, so
    // its file holds none of the high bytes that mark Japanese text in Shift_JIS.
    cases.append(RunCase{csv, "ISO-2022-JP", "mixed-japanese", "Shift_JIS", "japanese", nullptr});
    // Both encodings draw on the same Korean character set, but ISO-2022-KR shifts into it with
    // control bytes where EUC-KR sets the high bit.
    cases.append(RunCase{csv, "ISO-2022-KR", "mixed-korean", "EUC-KR", "korean", nullptr});
    // UTF-7 output is ASCII bytes only, so this file too is valid UTF-8 although its Chinese text
    // is not written that way.
    cases.append(RunCase{plain, "UTF-7", "mixed-chinese", "UTF-8", "latin", nullptr});
    // A refusal names the file's encoding, not the first that reads it.
    cases.append(RunCase{csv, "windows-1251", "russian", "windows-1252", "latin", nullptr, {}, {},
                         QStringLiteral("Unable to append to '%1': it names no encoding, and its bytes read as text "
                                        "in windows-1251 more plainly than in windows-1252: rows in windows-1252 "
                                        "would leave it in two encodings. Set 'Encoding' to the file's own.")});
    // The old text has the Ukrainian letters that KOI8-U adds to KOI8-R, and the message must name
    // KOI8-U itself.
    cases.append(RunCase{csv, "KOI8-U", "ukrainian", "windows-1252", "latin", nullptr, {}, {},
                         QStringLiteral("Unable to append to '%1': it names no encoding, and its bytes read as text "
                                        "in KOI8-U more plainly than in windows-1252: rows in windows-1252 would "
                                        "leave it in two encodings. Set 'Encoding' to the file's own.")});
    // JSON in an EBCDIC page is one, in its own page: the encoding is why.
    const QList<QPair<const char *, const char *>> pages = {
        {"IBM037", "IBM500"}, {"IBM500", "IBM1047"}, {"IBM1047", "IBM037"}};
    // The pairs form a ring, so each of the three pages is the file's encoding once and the chosen
    // one once. The expected text stops before the list of page names.
    for (const auto &page : pages) {
        // Every page that reads it alike is named, its own among them.
        cases.append(RunCase{json, page.first, "latin", page.second, "latin", nullptr, {}, {},
                             QStringLiteral("Unable to append to '%1': it names no encoding, and its bytes are a "
                                            "whole JSON file in ")});
    }
    // A mark, a declaration or a meta element that names an encoding the
    // bytes are not in tells nothing of the file's own.
    const QByteArray latinRows = "FN,NOTE\nAnn,Zo\xeb\ncaf\xe9,Rome\n";
    // EB opens a three-byte sequence in UTF-8, but "<" follows it, so the bytes contradict the
    // declaration. The character after a hex escape in these literals must not be a hex digit, or
    // the compiler would take it into the escape.
    const QByteArray xmlRows = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <record>\n    <FN>Ann</FN>\n"
                               "    <NOTE>Zo\xeb</NOTE>\n  </record>\n</root>\n";
    // The same contradiction as in the XML, with the false name in the meta element in place of a
    // declaration.
    const QByteArray htmlRows = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\"/>\n</head>\n<body>\n<table>\n"
                                "<tr><th>FN</th><th>NOTE</th></tr>\n<tr><td>Ann</td><td>Zo\xeb</td></tr>\n</table>\n"
                                "</body>\n</html>\n";
    // The CSV gets the three bytes of a UTF-8 mark in front of rows that are not UTF-8.
    const QList<QPair<Writer, QByteArray>> named = {
        {csv, "\xef\xbb\xbf" + latinRows}, {xml, xmlRows}, {html, htmlRows}};
    // Matched to `named` by position: entry 0 is the CSV's mark, 1 the XML's declaration, 2 the
    // HTML's meta element. Change both lists together.
    const QStringList namedBy = {QStringLiteral("byte-order mark"), QStringLiteral("XML declaration"),
                                 QStringLiteral("meta element")};
    for (int i = 0; i < named.size(); ++i) {
        // windows-1252 does read these bytes, EB being its "ë", yet the append must be refused as
        // well: choosing an encoding that fits does not settle what the file's false name leaves
        // open. With three files this makes six cases.
        for (const char *chosen : {"UTF-8", "windows-1252"}) {
            // The null encoding keeps the file out of the program's first run; the bytes at the
            // end are written in its place.
            RunCase wrong{named.at(i).first, nullptr, "latin", chosen, "latin", nullptr, named.at(i).second};
            // The two-argument arg() fills both markers in one pass, so the literal "%1" given for
            // the first survives it and waits for the path, which appended() puts in. Two chained
            // calls would put the second value into that restored marker.
            wrong.refusal = QStringLiteral("Unable to append to '%1': its %2 names UTF-8, but its bytes are not text "
                                           "in UTF-8, so that its own encoding cannot be known for sure: rows would "
                                           "leave it in two encodings.")
                                .arg(QStringLiteral("%1"), namedBy.at(i));
            cases.append(wrong);
        }
    }
    // XML that declares no encoding, in bytes that are not UTF-8: not said
    // to be in UTF-8.
    RunCase undeclared{xml, nullptr, "latin", "UTF-8", "latin", nullptr,
                       "<root>\n  <record>\n    <FN>Ann</FN>\n    <NOTE>Zo\xeb</NOTE>\n  </record>\n</root>\n"};
    // Puts "%1" back for the path, as above, and UTF-8 into both places of the second marker.
    undeclared.refusal = twoEncodings.arg(QStringLiteral("%1"), QStringLiteral("UTF-8"));
    cases.append(undeclared);
    // UTF-16LE XML of blank lines only, without a mark: a whole document.
    const QByteArray blankLines("\n\0\n\0", 4);
    // The array is built with an explicit length of 4, as a plain C string would end at its first
    // zero byte, after one byte. This is the one file made by hand that takes rows, and the judge
    // must then find the new row and nothing else.
    cases.append(RunCase{xml, nullptr, "ascii", "UTF-16LE", "latin", "utf-16-le", blankLines});
    return cases;
}

// The first case becomes "0 csv UTF-8 IBM037". The index keeps names apart where cases share
// format and encodings and differ only in script, such as the Shift_JIS CSV files.
QString caseName(const RunCase &c, int index)
{
    return QStringLiteral("%1 %2 %3 %4").arg(index).arg(QLatin1String(c.writer.extension),
                                                         QLatin1String(c.fileEncoding ? c.fileEncoding : "by hand"),
                                                         QLatin1String(c.chosen));
}

// Input for the program is UTF-8 in each case; just the outputs vary in encoding. Nothing is
// quoted, so the "ascii" old rows give the lines "FN,NOTE", "Ann,Nice" and "Bob,Rome".
QByteArray csvOf(const QList<QStringList> &rows)
{
    QString text = QStringLiteral("FN,NOTE\n");
    for (const QStringList &row : rows)
        text += row.join(QLatin1Char(',')) + QLatin1Char('\n');
    return text.toUtf8();
}

} // namespace

// The program runs belong to initTestCase(); the data rows merely look at what it stored, so one
// row's failure does not disturb another.
class TestAppendEncodingRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appended_data();
    void appended();

private:
    bool saveDocument(const QString &name, bool append);
    // Reads m_cases for the extension, so the list must be filled before the first call. Case 0 is
    // "files/0.csv" in the runner's directory.
    QString filePath(int index) const
    {
        return m_runner.path(QStringLiteral("files/%1.%2").arg(index).arg(QLatin1String(m_cases.at(index).writer.extension)));
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    TestApplication m_application;
    ProgramRunner m_runner;
    QList<RunCase> m_cases;
    // The report of the append run, which covers all cases; each row looks for its own path in it.
    ProgramResult m_result;
    // Each file's bytes between the two runs: what a refused file must still equal and what a
    // line-based one must still begin with.
    QVector<QByteArray> m_start;
    // One entry per case, with an empty object for those the judge was not given. Stays empty
    // altogether if the judge failed.
    QVector<QJsonObject> m_readings;
    // The judge's output when it failed. appended() tests it before it indexes m_readings.
    QString m_error;
};

// Builds one graph for a whole run: an input node per script, an output node per case, and a
// connection from the script the case names. With `append` false it describes the run that makes
// the files, otherwise the run that appends to them. Returns false, with a warning, when the
// document cannot be saved.
bool TestAppendEncodingRuns::saveDocument(const QString &name, bool append)
{
    GraphScene scene;
    QHash<QString, InputNode *> inputs;
    int row = 0;
    // Inputs are shared: cases with the same script hang on one node, found again through `inputs`
    // by the script's name.
    for (const Script &s : scripts) {
        const QString key = QLatin1String(s.name);
        auto *in = new InputNode(int(FileFormat::DelimitedText),
                                 m_runner.path(QStringLiteral("%1-%2.csv").arg(append ? "new" : "old", key)), QString(),
                                 key);
        scene.addItem(in);
        in->setCentre({0, 100.0 * row++});
        inputs.insert(key, in);
    }
    // Outputs stand in a column of their own, so their rows count from the top again.
    row = 0;
    for (int i = 0; i < m_cases.size(); ++i) {
        const RunCase &c = m_cases.at(i);
        // A file made by hand has no encoding to be written in, and initTestCase() stores it after
        // the first run. It still gets an output in the append run.
        if (!append && !c.fileEncoding)
            continue;
        auto *out = new OutputNode(c.writer.fileType, filePath(i), QString(), QStringLiteral("out%1").arg(i));
        out->setWriteMode(int(append ? WriteMode::Append : WriteMode::Overwrite));
        out->setEncoding(QLatin1String(append ? c.chosen : c.fileEncoding));
        // Without a mark the UTF-16 and UTF-32 files do not announce their byte order, which is
        // what their cases are about.
        out->setBom(false);
        // The files are made with line feeds; the append run leaves the choice of line end to the
        // program.
        out->setLineEndings(int(append ? LineEnding::Automatic : LineEnding::Unix));
        out->setFileComment(c.comment);
        // The file type is the same as for CSV, so without this the .tsv files would not be asked
        // for tabs, which appended() expects between the values.
        if (QByteArray(c.writer.extension) == "tsv")
            out->setDelimiterType(int(DelimiterType::Tab));
        scene.addItem(out);
        out->setCentre({GraphScene::gridColumnSpacing, 100.0 * row++});
        scene.addItem(new Connection(inputs.value(QLatin1String(append ? c.newScript : c.oldScript)), out));
    }
    QString error;
    // The program is started on this saved document, so a failure here has to stop the test before
    // a run.
    if (!saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(name), true, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

// The order matters: inputs, the making run, the files made by hand, the copies of the starting
// bytes, the append run, then the judge. A skip in here skips the data rows too.
void TestAppendEncodingRuns::initTestCase()
{
    for (const char *module : {"yaml", "lxml", "html5lib"}) {
        if (!PythonScripts::hasModule(QLatin1String(module)))
            QSKIP("a Python module of the judge is missing (scripts/setup.sh installs it)");
    }
    if (QStandardPaths::findExecutable(QStringLiteral("cmark-gfm")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        QSKIP("cmark-gfm or xmllint is missing (scripts/setup.sh installs them)");
    // Has to precede filePath() and saveDocument(), which both read the list.
    m_cases = runCases();
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("files"))));
    for (const Script &s : scripts) {
        m_runner.writeFile(QStringLiteral("old-%1.csv").arg(QLatin1String(s.name)), csvOf(oldRows(s)));
        m_runner.writeFile(QStringLiteral("new-%1.csv").arg(QLatin1String(s.name)), csvOf(newRows(s)));
    }
    QVERIFY(saveDocument(QStringLiteral("make.transform"), false));
    // Exit code 0 is required because no output of this run is meant to fail; a missing starting
    // file would make its case meaningless.
    const ProgramResult made = m_runner.run({QStringLiteral("make.transform"), QStringLiteral("-cli")});
    QVERIFY2(made.finished && made.exitCode == 0, qPrintable(made.report()));
    for (int i = 0; i < m_cases.size(); ++i) {
        // Stored under the very name filePath() gives, so that the append document finds it.
        if (!m_cases.at(i).fileEncoding)
            m_runner.writeFile(QStringLiteral("files/") + QFileInfo(filePath(i)).fileName(), m_cases.at(i).bytes);
        // Taken after the making run and before the append run; later the original bytes would be
        // gone.
        m_start.append(m_runner.readFile(filePath(i)));
        // An empty start would let the later checks pass for nothing, since any file begins with
        // an empty one.
        QVERIFY2(!m_start.last().isEmpty(), qPrintable(filePath(i)));
    }
    QVERIFY(saveDocument(QStringLiteral("append.transform"), true));
    m_result = m_runner.run({QStringLiteral("append.transform"), QStringLiteral("-cli"), QStringLiteral("-verbose")});
    // The exit code is not checked, because many cases expect their item to fail. appended()
    // checks the state of each item instead.
    QVERIFY2(m_result.finished, qPrintable(m_result.report()));

    // A flat list of pairs, reader and codec first, then the path: "csv:utf-16-le" followed by
    // that case's file.
    QStringList judged;
    for (int i = 0; i < m_cases.size(); ++i) {
        const RunCase &c = m_cases.at(i);
        // CESU-8 is not among Python's standard codecs, so appended() checks those files with
        // Qt's.
        if (c.judge && QByteArray(c.judge) != "cesu-8")
            judged << QStringLiteral("%1:%2").arg(QLatin1String(c.writer.kind), QLatin1String(c.judge)) << filePath(i);
    }
    QByteArray read;
    // One Python process reads all the files, rather than one for each data row.
    if (!PythonScripts::run(QStringLiteral("../../io/data/appended_files.py"), QStringList{QStringLiteral("judge")} + judged,
                            &read)) {
        // Kept rather than failed on here, so that each data row reports the judge's own message.
        m_error = QString::fromUtf8(read);
        return;
    }
    const QJsonArray readings = QJsonDocument::fromJson(read).array();
    int at = 0;
    // The answers come in the order of `judged`, without the skipped cases, so `at` advances only
    // for a case that was sent. The condition must stay the same as the one that filled `judged`,
    // or readings would slide to the wrong case. An answer missing at the end reads as an empty
    // object, which then fails the comparison of records.
    for (const RunCase &c : qAsConst(m_cases))
        m_readings.append(c.judge && QByteArray(c.judge) != "cesu-8" ? readings.at(at++).toObject() : QJsonObject());
}

void TestAppendEncodingRuns::appended_data()
{
    QTest::addColumn<int>("index");
    // Built anew instead of taken from m_cases, so the rows do not depend on initTestCase() having
    // filled it.
    const QList<RunCase> cases = runCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(qPrintable(caseName(cases.at(i), i))) << i;
}

// Checks the reported state first, then either that a refused file is untouched and explained, or
// that an accepted one holds the expected rows.
void TestAppendEncodingRuns::appended()
{
    QFETCH(int, index);
    QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
    const RunCase &c = m_cases.at(index);
    const QString path = filePath(index);
    const QString context = m_result.report();
    const QString state = c.judge ? QStringLiteral("OK") : QStringLiteral("Error");
    // The state line is looked for in both output streams, so the test does not fix which of them
    // carries it.
    QVERIFY2(m_result.standardOutput.contains(QStringLiteral("Output file: %1, Append, %2").arg(path, state))
                 || m_result.standardError.contains(QStringLiteral("Output file: %1, Append, %2").arg(path, state)),
             qPrintable(context));
    if (!c.judge) {
        // Compared byte for byte: a refusal that had already written a mark, a line end or part of
        // a row would fail here.
        QCOMPARE(m_runner.readFile(path), m_start.at(index));
        const QString refusal = QStringLiteral("Unable to append to '%1': ").arg(path);
        QVERIFY2(m_result.standardOutput.contains(c.refusal.isEmpty() ? refusal : c.refusal.arg(path))
                     || m_result.standardError.contains(c.refusal.isEmpty() ? refusal : c.refusal.arg(path)),
                 qPrintable(context));
        return;
    }
    const QByteArray bytes = m_runner.readFile(path);
    // Lines go after the file's own bytes; documents take them inside.
    const bool document = c.writer.fileType == int(FileFormat::Json) || c.writer.fileType == int(FileFormat::Xml)
                          || c.writer.fileType == int(FileFormat::Html);
    // For the line-based formats this also proves that the old text was not converted to another
    // encoding on the way.
    QVERIFY(document || bytes.startsWith(m_start.at(index)));
    if (QByteArray(c.judge) == "cesu-8") {
        // CESU-8 writes a character past the Basic Multilingual Plane as
        // two three-byte halves, never as UTF-8's four bytes.
        QTextCodec *cesu = QTextCodec::codecForName("CESU-8");
        // U+1F600 is ED A0 BD ED B8 80 in CESU-8 but F0 9F 98 80 in UTF-8, so a byte from F0
        // upwards betrays UTF-8. The cast is needed because char may be signed, and F0 would then
        // be negative and pass unseen.
        QVERIFY(std::none_of(bytes.cbegin(), bytes.cend(), [](char b) { return uchar(b) >= 0xF0; }));
        QVERIFY(cesu->toUnicode(bytes).contains(QStringLiteral("\U0001F600 smile")));
        return;
    }
    const QJsonObject reading = m_readings.at(index);
    QVERIFY2(!reading.contains(QStringLiteral("error")),
             qPrintable(reading.value(QStringLiteral("error")).toString() + QLatin1Char('\n') + context));
    // Old rows come first, as the append must keep their order. A file made by hand contributes
    // none, since its case has no old rows in it.
    const QList<QStringList> rows = (c.bytes.isEmpty() ? oldRows(script(c.oldScript)) : QList<QStringList>())
                                    + newRows(script(c.newScript));
    QJsonArray expected;
    // For the "plain" kind the judge returns whole lines, for the others objects with the columns
    // as keys.
    const bool lines = QByteArray(c.writer.kind) == "plain";
    const QString separator = QByteArray(c.writer.extension) == "tsv" ? QStringLiteral("\t") : QString();
    if (lines)
        expected.append(QJsonObject{{QStringLiteral("line"), QString(QStringLiteral("FN") + separator + QStringLiteral("NOTE"))}});
    // The header is expected once, before the rows, so an append that wrote it again would add a
    // line and fail.
    for (const QStringList &row : rows) {
        if (lines)
            expected.append(QJsonObject{{QStringLiteral("line"), row.join(separator)}});
        else
            expected.append(QJsonObject{{QStringLiteral("FN"), row.at(0)}, {QStringLiteral("NOTE"), row.at(1)}});
    }
    // The arrays must agree in length and order, so a row lost, doubled, moved or wrongly decoded
    // fails; the order of keys within a record does not count.
    QCOMPARE(reading.value(QStringLiteral("records")).toArray(), expected);
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendEncodingRuns)
#include "tst_appendencodingruns.moc"
