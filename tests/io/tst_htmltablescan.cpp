// An HTML page's last table as HTML's parser reads it, fed whole and in
// pieces of every size: where its last body ends (where rows go), how wide
// its rows reach, its header's text by HTML's rules, and whether only end
// tags, comments and blanks follow it. Each page's table is also read by
// html5lib, which must see the same header and width; and the table of
// named character references is the HTML standard's, as Python holds it.
#include "io/htmlentities.h"
#include "io/htmltablescan.h"

#include "pythonscripts.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "testmain.h"

namespace {

// '@' marks where the rows go; it is not part of the page.
struct PageCase
{
    // Becomes the name of the QtTest data row and the failure text in the html5lib comparison, so
    // it must outlive both. The string literals in pageCases() do.
    const char *name;
    // Still holds the '@'. Both tests that use it strip the mark first, so a page can't contain an
    // '@' of its own.
    QString page;
    bool ends = true; // only end tags, comments and blanks follow the last table
    // One entry for each column rather than for each cell, so a heading with colspan 2 is listed
    // twice. It may be shorter than columns when a later row reaches further right than the header
    // row.
    QStringList header;
    // False when the header row is built of td cells instead of th cells, as in the LibreOffice
    // Calc page.
    bool heads = true;
    // The table's width after spans are applied, over all its rows and not just the header row.
    int columns = 0;
    // True when the table has a head but no body at the place where rows go, so new rows need a
    // tbody around them.
    bool needsBody = false;
    // Set when the page stops before the table's end tag takes effect. There is then no place for
    // rows, so header, heads, columns, needsBody and open are not compared.
    bool unclosed = false;
    QString open; // the end tags of the cell and row open where rows go
};

// The '@' comes after the six blanks that indent the closing tbody tag, so the expected place is
// directly before that tag. The header cells cover a leading blank, a character reference and a
// line break inside a name. A second case reuses this page with its line feeds turned into record
// separators, which then also show up in the third name.
const QString ownPage = QStringLiteral(
    "<!DOCTYPE html>\n<html>\n  <head>\n    <meta charset=\"UTF-8\"/>\n    <title>a &lt;table&gt;</title>\n"
    "    <style>table,td,th{border:1px solid black;}</style>\n  </head>\n  <body>\n    <table>\n      <tbody>\n"
    "        <tr>\n          <th> Age</th>\n          <th>R&amp;D</th>\n          <th>two\nlines</th>\n"
    "        </tr>\n        <tr>\n          <td>1</td>\n          <td>x</td>\n          <td>y</td>\n        </tr>\n"
    "      @</tbody>\n    </table>\n  </body>\n</html>\n");

// Builds the whole list anew at each call. Entries are filled by position in the order of
// PageCase's fields, with trailing fields left at their defaults, so a field inserted in the
// middle of the struct would shift the values here.
QList<PageCase> pageCases()
{
    const QStringList fn{QStringLiteral("FN")};
    // Two cases worth tracing. In "spans of odd values" the colspans read as 2, 1, 1, 2 and 2:
    // leading blanks, a plus sign and trailing letters are tolerated, 0 and -3 count as 1, and the
    // first of two equal attributes wins, which makes 8 columns. In "cells spanning rows" the cell
    // with rowspan 2 still fills column one of the last row, so that row's two cells land in
    // columns two and three and the width is 3 under a header of two names.
    QList<PageCase> cases{
        {"the program's own page, names with blanks kept", ownPage, true,
         {QStringLiteral(" Age"), QStringLiteral("R&D"), QStringLiteral("two\nlines")}, true, 3},
        {"own page with record separators for line ends", QString(ownPage).replace(QLatin1Char('\n'), QChar(0x1E)),
         true, {QStringLiteral(" Age"), QStringLiteral("R&D"), QStringLiteral("two\x1elines")}, true, 3},
        {"a table in a div that only end tags follow",
         QStringLiteral("<body><div><table><tr><th>FN</th></tr><tr><td>a</td></tr>@</table></div>\n</body></html>"),
         true, fn, true, 1},
        {"pandas' notebook HTML",
         QStringLiteral("<div>\n<style scoped>\n    .dataframe tbody tr th:only-of-type {\n        vertical-align: "
                        "middle;\n    }\n</style>\n<table border=\"1\" class=\"dataframe\">\n  <thead>\n    <tr "
                        "style=\"text-align: right;\">\n      <th></th>\n      <th>FN</th>\n    </tr>\n  </thead>\n"
                        "  <tbody>\n    <tr>\n      <th>0</th>\n      <td>Ann</td>\n    </tr>\n  @</tbody>\n</table>\n"
                        "</div>"),
         true, {QString(), QStringLiteral("FN")}, true, 2},
        {"comments closed the HTML way",
         QStringLiteral("<!-->\n<!--->\n<!-- a --!>\n<table><tr><th>FN</th></tr>@</table>\n<!---->\n<!-- b --!>\n"
                        "<!-- <!-- c -->\n<!-- d -- e -->\n"),
         true, fn, true, 1},
        {"a comment that --!> does not close in a script's way",
         QStringLiteral("<table><tr><th>FN</th></tr>@</table><!-- x --!"), false, fn, true, 1},
        {"rows of the table after its body",
         QStringLiteral("<table><tbody><tr><th>FN</th></tr><tr><td>a1</td></tr></tbody><tr><td>a2</td></tr>@</table>"),
         true, fn, true, 1},
        {"a footer after the body",
         QStringLiteral("<table><thead><tr><th>FN</th></tr></thead><tbody><tr><td>a</td></tr>@</tbody>"
                        "<tfoot><tr><td>all</td></tr></tfoot></table>"),
         true, fn, true, 1},
        {"a body ended by the footer's start tag",
         QStringLiteral("<table><tr><th>FN</th></tr><tr><td>a</td></tr>@<tfoot><tr><td>all</td></tr></table>"), true,
         fn, true, 1},
        {"a head and a footer, no body",
         QStringLiteral("<table><thead><tr><th>FN</th></tr></thead>@<tfoot><tr><td>all</td></tr></tfoot></table>"),
         true, fn, true, 1, true},
        {"a head left open",
         QStringLiteral("<table><thead><tr><th>FN</th></tr>@</table>"), true, fn, true, 1, true},
        {"end tags left out (html5lib's serializer)",
         QStringLiteral("<table><tr><th>FN<th>NOTE<tr><td>a<td>b\n@</table>"), true,
         {QStringLiteral("FN"), QStringLiteral("NOTE")}, true, 2, false, false, QStringLiteral("</td></tr>")},
        {"a row left open before the footer",
         QStringLiteral("<table><tbody><tr><th>FN</th>@<tfoot><tr><td>all</td></tr></table>"), true, fn, true, 1,
         false, false, QStringLiteral("</tr>")},
        {"a head's cell left open before the footer",
         QStringLiteral("<table><thead><tr><th>FN@<tfoot><tr><td>all</td></tr></table>"), true, fn, true, 1, true,
         false, QStringLiteral("</th></tr>")},
        {"header text by HTML's rules",
         QStringLiteral("<table><tr><th>&lt;5y</th><th><5y</th><th>a < b</th><th>&euml;&Eacute;</th><th>&copy 2</th>"
                        "<th>&ampB</th><th>&AMP;</th><th>&#0;</th><th>&#150;</th><th>&notit;</th><th>&#x1F600;</th>"
                        "<th>&#xD800;&#1114112;</th><th>a<br>b</th><th><b>bold</b> x</th><th>a\r\nb\rc</th>"
                        "<th>&#38;amp;</th><th>&#x9d;&#129;</th><th>&</th><th>&#;&#x;</th><th>&zwnj&nbsp;</th></tr>"
                        "@</table>"),
         true,
         {QStringLiteral("<5y"), QStringLiteral("<5y"), QStringLiteral("a < b"), QStringLiteral("\u00eb\u00c9"),
          QStringLiteral("\u00a9 2"), QStringLiteral("&B"), QStringLiteral("&"), QStringLiteral("\ufffd"),
          QStringLiteral("\u2013"), QStringLiteral("\u00acit;"), QStringLiteral("\U0001F600"),
          QStringLiteral("\ufffd\ufffd"), QStringLiteral("a\nb"), QStringLiteral("bold x"),
          QStringLiteral("a\nb\nc"), QStringLiteral("&amp;"), QStringLiteral("\u009d\u0081"), QStringLiteral("&"),
          QStringLiteral("&#;&#x;"), QStringLiteral("&zwnj\u00a0")},
         true, 20},
        {"a header row of data cells (LibreOffice Calc)",
         QStringLiteral("<table cellspacing=\"0\" border=\"0\">\n\t<colgroup span=\"2\" width=\"85\"></colgroup>\n"
                        "\t<tr>\n\t\t<td height=\"17\" align=\"left\">FN</td>\n\t\t<td align=\"left\"><b>NOTE</b></td>\n"
                        "\t</tr>\n\t<tr>\n\t\t<td height=\"17\" align=\"left\">Ann</td>\n\t\t<td align=\"left\">Nice"
                        "</td>\n\t</tr>\n@</table>\n<!-- ****** -->\n</body>\n\n</html>\n"),
         true, {QStringLiteral("FN"), QStringLiteral("NOTE")}, false, 2},
        {"a header of two levels (pandas' MultiIndex)",
         QStringLiteral("<table><thead><tr><th></th><th colspan=\"2\" halign=\"left\">A</th><th>B</th></tr>"
                        "<tr><th></th><th>FN</th><th>NOTE</th><th></th></tr></thead><tbody><tr><th>0</th><td>1</td>"
                        "<td>2</td><td>3</td></tr>@</tbody></table>"),
         true, {QString(), QStringLiteral("FN"), QStringLiteral("NOTE"), QStringLiteral("B")}, true, 4},
        {"a merged header of three columns",
         QStringLiteral("<table><tr><th colspan=\"2\">A</th><th>B</th></tr><tr><td>1</td><td>2</td><td>3</td></tr>"
                        "@</table>"),
         true, {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B")}, true, 3},
        {"cells spanning rows push later cells right",
         QStringLiteral("<table><tr><th>K</th><th>V</th></tr><tr><td rowspan=2>a</td><td>1</td></tr>"
                        "<tr><td>2</td><td>3</td></tr>@</table>"),
         true, {QStringLiteral("K"), QStringLiteral("V")}, true, 3},
        {"spans of odd values", QStringLiteral("<TABLE><TR><TH COLSPAN=\" +2x\">A</TH><th colspan=0>B</th>"
                                              "<th colspan=-3>C</th><th colspan=\"&#50;\">D</th><th colspan=2 "
                                              "colspan=5>E</th></TR>@</TABLE>"),
         true,
         {QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
          QStringLiteral("D"), QStringLiteral("E"), QStringLiteral("E")},
         true, 8},
        {"a script in a header cell",
         QStringLiteral("<table><tr><th>FN<script>if (a<b) x = \"</table>\";</script></th></tr>@</table>"), true,
         {QStringLiteral("FNif (a<b) x = \"</table>\";")}, true, 1},
        {"a script hiding its end tag in a comment",
         QStringLiteral("<script><!-- <script> </script> </table> --></script><table><tr><th>FN</th></tr>@</table>"),
         true, fn, true, 1},
        {"markup in a title and a textarea",
         QStringLiteral("<title><table></title><textarea></textarea><table></textarea><tr><th>FN</th></tr>@</table>"),
         true, fn, true, 1},
        {"a table in a cell", QStringLiteral("<table><tr><th>FN</th></tr><tr><td><table><tr><td>1</td><td>2</td></tr>"
                                             "</table></td></tr>@</table>"),
         true, fn, true, 1},
        {"a table directly in a table ends it",
         QStringLiteral("<table><tr><td>x</td><td>y</td></tr><table><tr><th>FN</th></tr>@</table>"), true, fn, true, 1},
        {"tables in cells deeper than followed",
         QStringLiteral("<table><tr><th>FN</th></tr><tr><td>") + QStringLiteral("<table><tr><td>").repeated(1500)
             + QStringLiteral("</td></tr></table>").repeated(1500) + QStringLiteral("</td></tr>@</table>"),
         true, fn, true, 1},
        {"a caption", QStringLiteral("<table><caption>People<br></caption><tr><th>FN</th></tr>@</table>"), true, fn,
         true, 1},
        {"CDATA in SVG, and elsewhere a comment",
         QStringLiteral("<![CDATA[<table>]]><table><tr><th>FN<svg><![CDATA[</table>]]><style>a<b</style></svg>"
                        "</th></tr>@</table>"),
         true, {QStringLiteral("FN</table>a")}, true, 1},
        {"attribute values holding markup",
         QStringLiteral("<table title='</table>' data-x=\"a>b\"><tr><th class=a>b>FN</th></tr>@</table>"), true,
         {QStringLiteral("b>FN")}, true, 1},
        {"a DOCTYPE, bogus comments and an end tag after",
         QStringLiteral("<table><tr><th>FN</th></tr>@</table><?php x ?></p><!DOCTYPE html></span>  "), true, fn, true,
         1},
        // What rows after the table would not join.
        {"text after the table", QStringLiteral("<table><tr><th>FN</th></tr>@</table><p>Total</p>"), false, fn, true,
         1},
        {"a character reference after the table", QStringLiteral("<table><tr><th>FN</th></tr>@</table>&nbsp;"), false,
         fn, true, 1},
        {"a script after the table", QStringLiteral("<table><tr><th>FN</th></tr>@</table><script></script>"), false,
         fn, true, 1},
        {"xmp after the table", QStringLiteral("<table><tr><th>FN</th></tr>@</table><xmp></xmp>"), false, fn, true, 1},
        {"a line break as an end tag", QStringLiteral("<table><tr><th>FN</th></tr>@</table></br>"), false, fn, true,
         1},
        {"a comment left open", QStringLiteral("<table><tr><th>FN</th></tr>@</table><!-- a -- >"), false, fn, true, 1},
        {"a tag left open", QStringLiteral("<table><tr><th>FN</th></tr>@</table></body"), false, fn, true, 1},
        {"a table without its end tag",
         QStringLiteral("<div><table><tr><th>FN</th></tr></div></body></html>"), false, {}, false, 0, false, true},
        {"the end tag inside a script", QStringLiteral("<table><tr><td><script></table>"), false, {}, false, 0, false,
         true},
        {"the end tag inside a comment", QStringLiteral("<table><tr><td><!-- --!</table> -->"), false, {}, false, 0,
         false, true},
    };
    return cases;
}

// What one run of the scanner reported, copied out so that it can be compared after the scanner is
// gone. When no table was found, the fields from rowsAt on keep the defaults given here.
struct Scanned
{
    bool found = false;
    bool ends = false;
    bool unclosed = false;
    // Offset in the page without its '@', counted in QChar units from the start of the page and
    // not from the start of a piece.
    qint64 rowsAt = -1;
    bool needsBody = false;
    int columns = 0;
    QStringList header;
    bool heads = false;
    QString open;
};

// Runs a fresh scanner over the page in slices of the given size. The size must be above zero, or
// the loop would never advance. An empty page goes straight to finish().
Scanned scan(const QString &page, int piece)
{
    // Hides the function of the same name for the rest of this body.
    HtmlTableScan scan;
    // The last slice may be shorter, since mid() stops at the end of the view: ten characters in
    // pieces of 3 give 3, 3, 3 and 1.
    for (int i = 0; i < page.size(); i += piece)
        scan.feed(QStringView(page).mid(i, piece));
    // Comes after the last piece and before any result is read, because a page may stop in the
    // middle of a tag or comment, as the one ending in "</body" does, and that is known only once
    // the input is over.
    scan.finish();
    Scanned result;
    result.found = scan.hasTable();
    result.ends = scan.endsWithTable();
    result.unclosed = scan.tableUnclosed();
    // The place, width and header belong to a table that was found, so they are asked for only
    // then.
    if (result.found) {
        result.rowsAt = scan.rowsAt();
        result.needsBody = scan.rowsNeedBody();
        result.columns = scan.columns();
        result.header = scan.header();
        result.heads = scan.headerHeads();
        result.open = scan.openAtRows();
    }
    return result;
}

} // namespace

class TestHtmlTableScan : public QObject
{
    Q_OBJECT

private slots:
    void lastTable_data();
    void lastTable();
    void readAsHtml5libReadsIt();
    void referencesOfTheStandard();
};

// Each data row carries just an index, so PageCase needs no registration as a meta type. lastTable
// builds the list again and picks the entry, which works because pageCases() returns the same
// order at each call.
void TestHtmlTableScan::lastTable_data()
{
    QTest::addColumn<int>("index");
    const QList<PageCase> cases = pageCases();
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << i;
}

void TestHtmlTableScan::lastTable()
{
    QFETCH(int, index);
    // A copy and not a reference, since the list it is taken from is a temporary that ends with
    // this statement.
    const PageCase c = pageCases().at(index);
    // Taken from the page with its mark, yet valid for the page without it, because removing the
    // '@' moves only what follows. For "<table><tr><th>FN</th></tr>@</table>" it is 27. Pages with
    // an unclosed table have no mark and give -1, which is never compared.
    const int at = c.page.indexOf(QLatin1Char('@'));
    const QString page = QString(c.page).remove(QLatin1Char('@'));
    // Pieces of one character meet every state at a piece's end.
    for (const int piece : {1, 2, 3, 7, 1 << 20}) {
        const Scanned scanned = scan(page, piece);
        const QByteArray context = "pieces of " + QByteArray::number(piece);
        // Each page here starts a table, so found and unclosed must be opposites: a table whose
        // end tag never counts is reported as unclosed and not as found.
        QVERIFY2(scanned.found == !c.unclosed, context.constData());
        QVERIFY2(scanned.unclosed == c.unclosed, context.constData());
        QVERIFY2(scanned.ends == c.ends, context.constData());
        if (c.unclosed)
            continue;
        // The cast gives both sides the same type, which QCOMPARE asks for.
        QCOMPARE(scanned.rowsAt, qint64(at));
        QCOMPARE(scanned.header, c.header);
        QCOMPARE(scanned.heads, c.heads);
        QCOMPARE(scanned.columns, c.columns);
        QCOMPARE(scanned.needsBody, c.needsBody);
        QCOMPARE(scanned.open, c.open);
    }
}

// html5lib reads the same header, of the same cells, and the same width.
void TestHtmlTableScan::readAsHtml5libReadsIt()
{
    REQUIRE_PYTHON_MODULE("html5lib");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Grows in step with judged: the path at position i belongs to the case at position i, and the
    // readings are matched to the cases by that position.
    QJsonArray manifest;
    QList<PageCase> judged;
    for (const PageCase &c : pageCases()) {
        if (c.unclosed)
            continue;
        // Numbered by the cases accepted so far, not by the position in pageCases(), so skipped
        // cases leave no gap.
        const QString path = folder.filePath(QStringLiteral("page%1.html").arg(judged.size()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // html5lib reads no record separator as a line end.
        QString page = QString(c.page).remove(QLatin1Char('@'));
        // The file already exists here, but empty and not in the manifest. As judged has not
        // grown, the next case gets the same name and fills it.
        if (page.contains(QChar(0x1E)))
            continue;
        // Nothing closes the file by hand: its destructor flushes and closes it at the end of each
        // round, before the script runs.
        file.write(page.toUtf8());
        manifest.append(path);
        judged.append(c);
    }
    QByteArray output;
    QVERIFY2(PythonScripts::runOnManifest(QStringLiteral("html_tables.py"), manifest, folder.path(), {}, &output),
             output.constData());
    // Output that is not a JSON array becomes an empty array here, which the size check below then
    // reports. That check also keeps the access by position within range.
    const QJsonArray readings = QJsonDocument::fromJson(output).array();
    QCOMPARE(readings.size(), judged.size());
    for (int i = 0; i < judged.size(); ++i) {
        const QJsonObject reading = readings.at(i).toObject();
        const PageCase &c = judged.at(i);
        QStringList header;
        for (const QJsonValue &name : reading.value(QStringLiteral("header")).toArray())
            header.append(name.toString());
        // Joins the names with '|' in the message, so that one name holding blanks can be told
        // from two.
        QVERIFY2(header == c.header, qPrintable(QLatin1String(c.name) + QStringLiteral(": ") + header.join(QLatin1Char('|'))));
        QVERIFY2(reading.value(QStringLiteral("heads")).toBool() == c.heads, c.name);
        QVERIFY2(reading.value(QStringLiteral("columns")).toInt() == c.columns, c.name);
    }
}

// Every named reference of the standard's list, with and without ';' as it
// lists them, and no other.
void TestHtmlTableScan::referencesOfTheStandard()
{
    QByteArray output;
    QVERIFY2(PythonScripts::runCode(QStringLiteral("import html.entities, json, sys\n"
                                                   "sys.stdout.write(json.dumps(html.entities.html5))"),
                                    {}, &output),
             output.constData());
    const QJsonObject standard = QJsonDocument::fromJson(output).object();
    // Equal counts, together with every standard name being found below, leave no room for extra
    // names, provided the table lists none twice.
    QCOMPARE(htmlEntityCount, standard.size());
    for (auto it = standard.constBegin(); it != standard.constEnd(); ++it) {
        const HtmlEntity *entity = HtmlEntities::find(it.key());
        // find() gives a null pointer for an unknown name, so this must pass before the entity is
        // used in the next step.
        QVERIFY2(entity, qPrintable(it.key()));
        QCOMPARE(HtmlEntities::text(*entity), it.value().toString());
        QVERIFY(HtmlEntities::isNamePrefix(it.key().left(1)));
    }
    // "ampx" starts with a real name and "am" is the start of one, but neither is a name itself.
    // find() has to match the whole name, while isNamePrefix() accepts "am", which can still grow
    // into "amp", and refuses "ampx".
    QVERIFY(!HtmlEntities::find(QStringLiteral("ampx")));
    QVERIFY(!HtmlEntities::find(QStringLiteral("am")));
    QVERIFY(HtmlEntities::isNamePrefix(QStringLiteral("am")));
    QVERIFY(!HtmlEntities::isNamePrefix(QStringLiteral("ampx")));
    // Numbers from 0x80 to 0x9F are read as Windows-1252 where that has a character: 0x96, decimal
    // 150, becomes an en dash. 0x81 has none there and stays as it is, and zero becomes the
    // replacement character.
    QCOMPARE(HtmlEntities::numericReference(0x96), char32_t(0x2013));
    QCOMPARE(HtmlEntities::numericReference(0x81), char32_t(0x81));
    QCOMPARE(HtmlEntities::numericReference(0), char32_t(0xFFFD));
}

DARTFOLD_TEST_APPLESS_MAIN(TestHtmlTableScan)
#include "tst_htmltablescan.moc"
