// Real "-cli" runs that append twice to HTML pages, the columns of the rows
// in another order each time: the program's own page with header names of
// every character HTML escapes or marks up, and pages in the shapes other
// programs write (LibreOffice Calc's HTML and XHTML; pandas' to_html with an
// index, a header of two levels, escape=False and in a notebook; pandas'
// Styler; html5lib's serializer) or a person types (a table in a <div>,
// comments closed the HTML way, rows after the last body, a head and a
// footer without a body, header texts of character references). After the
// runs html5lib reads the page: one last table, every old and new row under
// its own column, and no warning. A page that cannot take rows keeps its
// bytes, and the item says why.
#include <QtTest>

#include "core/enums.h"
#include "core/fileformatkind.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include "../core/testapplication.h"
#include "appendjudges.h"
#include "programrun.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

using Rows = QList<QStringList>;

// The default header of a case, for the appended rows and for the page as it is read. Cases change
// only what differs from it.
const QStringList people = {QStringLiteral("FN"), QStringLiteral("NOTE"), QStringLiteral("TITLE")};
const Rows oldPeople = {{QStringLiteral("Ann"), QStringLiteral("Nice"), QStringLiteral("o1")},
                        {QStringLiteral("Bob"), QStringLiteral("Rome"), QStringLiteral("o2")}};

// One page with what goes into it and what should be read from it afterwards. names and header
// differ where the page has a column that the appended rows do not, such as the index of pandas. A
// case with a refusal is judged by its unchanged bytes and the message instead of by its rows.
struct HtmlCase
{
    QString name;
    QByteArray bytes;    // the page as it starts; empty: the program writes `before` under `names` first
    QStringList names = people; // of the rows appended first, in their order
    QStringList header = people; // as html5lib reads the page's header
    Rows before = oldPeople;     // the page's rows as html5lib reads them, under `header`
    Rows footer;                 // rows html5lib reads after the new ones: a footer's
    QString refusal;             // the page must stay as it is, and the item says why (%1: its path)
    QString fileName() const { return name + QStringLiteral(".html"); }
};

// The second append gives the columns in another order: the last first.
QStringList otherOrder(const QStringList &names)
{
    // FN, NOTE, TITLE is reversed to TITLE, NOTE, FN and then turned by one place to NOTE, FN,
    // TITLE. With one or two names there is only the reversal.
    QStringList order = names;
    std::reverse(order.begin(), order.end());
    if (order.size() > 2)
        std::rotate(order.begin(), order.begin() + 1, order.end());
    return order;
}

// The value a new row holds in the column of that name.
QString newValue(const QStringList &names, const QString &name, int row)
{
    // The number after the dash is the name's place in names, not its place in the order being
    // written. NOTE in row 1 is n1-1 whichever column it stands in, so a value put under the wrong
    // header shows at once.
    return QStringLiteral("n%1-%2").arg(row).arg(names.indexOf(name));
}

// Every field is quoted and the quotes inside it are doubled, so names with commas, quotes or line
// breaks arrive as one field.
QByteArray csvOf(const QStringList &columns, const Rows &rows)
{
    auto line = [](const QStringList &fields) -> QString {
        QStringList quoted;
        // replace() changes the string in place, so it works on a copy of the field.
        for (const QString &field : fields)
            quoted.append(QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'));
        return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    };
    QString text = line(columns);
    for (const QStringList &row : rows)
        text += line(row);
    return text.toUtf8();
}

// The rows appended in the columns' order.
Rows newRows(const QStringList &names, const QStringList &order)
{
    // With the order NOTE, FN, TITLE the first row is n0-1, n0-0, n0-2. The values move with their
    // names, so both appends must leave the same cells under the page's own header.
    Rows rows;
    for (int row = 0; row < 2; ++row) {
        QStringList values;
        for (const QString &name : order)
            values.append(newValue(names, name, row));
        rows.append(values);
    }
    return rows;
}

// Neither shape marks its header: there is no table head and no header cell, only a first row of
// ordinary cells. Appending has to find the column names there.
QByteArray calcPage(bool xhtml)
{
    if (xhtml) {
        QByteArray page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1 "
                          "plus MathML 2.0//EN\" \"http://www.w3.org/Math/DTD/mathml2/xhtml-math11-f.dtd\"><html "
                          "xmlns=\"http://www.w3.org/1999/xhtml\"><!--This file was converted to xhtml by "
                          "LibreOffice--><head profile=\"http://dublincore.org/documents/dcmi-terms/\"><meta "
                          "http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\"/><title "
                          "xml:lang=\"en-US\">- no title specified</title><style type=\"text/css\">td { "
                          "border-style:none; }</style></head><body dir=\"ltr\"><table border=\"0\" cellspacing=\"0\" "
                          "cellpadding=\"0\" class=\"ta1\"><colgroup><col width=\"99\"/><col width=\"99\"/><col "
                          "width=\"99\"/></colgroup>";
        // The header goes in as the first row, written exactly like the data rows.
        const Rows rows = Rows{people} + oldPeople;
        for (const QStringList &row : rows) {
            page += "<tr class=\"ro1\">";
            // The text sits in a paragraph inside the cell, in the header row as well, so the
            // names have to be read through that markup.
            for (const QString &value : row)
                page += "<td style=\"text-align:left;width:64.01pt; \" class=\"Default\"><p>" + value.toUtf8() + "</p></td>";
            page += "</tr>";
        }
        return page + "</table></body></html>";
    }
    QByteArray page = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n\n<html>\n<head>\n\t\n"
                      "\t<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n\t<title></title>\n"
                      "\t<meta name=\"generator\" content=\"LibreOffice 7.4.7.2 (Linux)\"/>\n\t\n"
                      "\t<style type=\"text/css\">\n\t\tbody,div,table,thead,tbody,tfoot,tr,th,td,p { "
                      "font-family:\"Liberation Sans\"; font-size:x-small }\n\t\tcomment { display:none;  } \n"
                      "\t</style>\n\t\n</head>\n\n<body>\n<table cellspacing=\"0\" border=\"0\">\n"
                      "\t<colgroup width=\"85\"></colgroup>\n\t<colgroup span=\"2\" width=\"85\"></colgroup>\n";
    const Rows rows = Rows{people} + oldPeople;
    // Row 0 is the header, which differs from the data only in being bold. The first cell of a row
    // also carries a height, so cells of one row do not have the same attributes.
    for (int r = 0; r < rows.size(); ++r) {
        page += "\t<tr>\n";
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QByteArray value = rows.at(r).at(c).toUtf8();
            page += QByteArray(c == 0 ? "\t\t<td height=\"17\" align=\"left\">" : "\t\t<td align=\"left\">")
                    + (r == 0 ? "<b>" + value + "</b>" : value) + "</td>\n";
        }
        page += "\t</tr>\n";
    }
    // A comment and line breaks follow the table. They are no content, so the table still counts
    // as the page's last and takes the rows.
    return page + "</table>\n<!-- ************************************************************************** -->\n"
                  "</body>\n\n</html>\n";
}

// The caller gives the header rows, and cells is the pattern of one body row. By default it starts
// with a header cell for the row's index; a caller without an index passes a pattern without the
// placeholder.
QByteArray pandasPage(const QByteArray &head, const QByteArray &cells = "<th>%1</th>\n      <td>Ann</td>\n"
                                                                        "      <td>Nice</td>\n      <td>o1</td>")
{
    QByteArray body;
    for (int row = 0; row < 2; ++row) {
        QByteArray cellsOfRow = cells;
        // Puts in the index, 0 or 1. A pattern without the placeholder stays as it is.
        cellsOfRow.replace("%1", QByteArray::number(row));
        // The pattern holds the first person's values, and the second row swaps them for the
        // other's. A pattern must therefore contain Ann, Nice and o1 for the rows to match
        // oldPeople.
        if (row == 1)
            cellsOfRow.replace("Ann", "Bob").replace("Nice", "Rome").replace("o1", "o2");
        body += "    <tr>\n      " + cellsOfRow + "\n    </tr>\n";
    }
    // No line break follows the end of the table, so rows are also appended to a page that stops
    // right there.
    return "<table border=\"1\" class=\"dataframe\">\n  <thead>\n" + head + "  </thead>\n  <tbody>\n" + body
           + "  </tbody>\n</table>";
}

// The order of the cases matters: appendedTwice_data numbers them from one call of this function,
// and appendedTwice uses the numbers on the list kept from another.
QList<HtmlCase> htmlCases()
{
    QList<HtmlCase> cases;
    // Returns the element inside the list, so what a caller sets on it afterwards becomes part of
    // the case.
    auto add = [&](const QString &name, const QByteArray &bytes) -> HtmlCase & {
        HtmlCase c;
        c.name = name;
        c.bytes = bytes;
        cases.append(c);
        return cases.last();
    };
    // The program's own page, its header names of every character HTML
    // escapes or marks up, blanks at either end, a line break.
    HtmlCase &own = add(QStringLiteral("own-names"), QByteArray());
    // The list holds pairs that careless handling would merge, such as Age with a blank before it
    // and Age with one after it, and names that already look like a reference or an end tag and
    // must come back as plain text.
    own.names = QStringList{QStringLiteral("|"),       QStringLiteral("\\"),      QStringLiteral("<5y"),
                            QStringLiteral("R&D"),     QStringLiteral("a`b"),     QStringLiteral("a~b"),
                            QStringLiteral("*FN*"),    QStringLiteral("_x_"),     QStringLiteral("[FN](u)"),
                            QStringLiteral("say \"hi\""), QStringLiteral("a,b"),  QStringLiteral("&euml;"),
                            QStringLiteral("&amp;"),   QStringLiteral(" Age"),    QStringLiteral("Age "),
                            QStringLiteral("two\nlines"), QStringLiteral("a < b"), QStringLiteral("a  b"),
                            QStringLiteral("Zo\u00eb"), QStringLiteral("</table>")};
    // What the program writes has to be read back as exactly these names, so no separate header is
    // expected.
    own.header = own.names;
    own.before = Rows();
    // The old values hold markup characters as well, for example "old0 <&> 3", so escaping is
    // checked in the cells and not only in the header.
    for (int row = 0; row < 2; ++row) {
        QStringList values;
        for (int c = 0; c < own.names.size(); ++c)
            values.append(QStringLiteral("old%1 <&> %2").arg(row).arg(c));
        own.before.append(values);
    }

    add(QStringLiteral("calc-html"), calcPage(false));
    add(QStringLiteral("calc-xhtml"), calcPage(true));
    HtmlCase &index = add(QStringLiteral("pandas-index"),
                          pandasPage("    <tr style=\"text-align: right;\">\n      <th></th>\n      <th>FN</th>\n"
                                     "      <th>NOTE</th>\n      <th>TITLE</th>\n    </tr>\n"));
    // The index column has an empty header and is not among names. Appended rows have no value for
    // it and are expected to leave that cell empty.
    index.header = QStringList{QString()} + people;
    index.before = {QStringList{QStringLiteral("0")} + oldPeople.at(0), QStringList{QStringLiteral("1")} + oldPeople.at(1)};
    HtmlCase &levels = add(QStringLiteral("pandas-multiindex"),
                           pandasPage("    <tr>\n      <th></th>\n      <th colspan=\"2\" halign=\"left\">who</th>\n"
                                      "      <th>what</th>\n    </tr>\n    <tr>\n      <th></th>\n      <th>FN</th>\n"
                                      "      <th>NOTE</th>\n      <th>TITLE</th>\n    </tr>\n"));
    // Of the two header rows the lower one names the columns; the upper one only groups them. The
    // expected reading is therefore the same as with a single header row.
    levels.header = index.header;
    levels.before = index.before;
    // The notebook's HTML: the table in a <div> after its style.
    HtmlCase &notebook = add(
        QStringLiteral("pandas-notebook"),
        "<div>\n<style scoped>\n    .dataframe tbody tr th:only-of-type {\n        vertical-align: middle;\n    }\n"
        "</style>\n" + pandasPage("    <tr style=\"text-align: right;\">\n      <th></th>\n      <th>FN</th>\n"
                                  "      <th>NOTE</th>\n      <th>TITLE</th>\n    </tr>\n")
            + "\n</div>");
    notebook.header = index.header;
    notebook.before = index.before;
    // Two header levels again, but without an index. The lower row is just FN, NOTE and TITLE, so
    // the defaults of the case hold.
    add(QStringLiteral("pandas-merged"),
        pandasPage("    <tr>\n      <th colspan=\"2\" halign=\"left\">who</th>\n      <th>what</th>\n    </tr>\n"
                   "    <tr>\n      <th>FN</th>\n      <th>NOTE</th>\n      <th>TITLE</th>\n    </tr>\n",
                   "<td>Ann</td>\n      <td>Nice</td>\n      <td>o1</td>"));
    // escape=False: names and values written as they are, markup and all.
    HtmlCase &raw = add(QStringLiteral("pandas-unescaped"),
                        pandasPage("    <tr style=\"text-align: right;\">\n      <th></th>\n      <th><b>FN</b></th>\n"
                                   "      <th>R&D</th>\n      <th>a < b</th>\n    </tr>\n"));
    // Bold markup around a name is not part of it, while a bare ampersand or a less-than sign
    // before a blank is ordinary text to an HTML parser.
    raw.names = QStringList{QStringLiteral("FN"), QStringLiteral("R&D"), QStringLiteral("a < b")};
    raw.header = QStringList{QString()} + raw.names;
    raw.before = index.before;
    HtmlCase &styler = add(
        QStringLiteral("pandas-styler"),
        "<style type=\"text/css\">\n</style>\n<table id=\"T_5f8a1\">\n  <thead>\n    <tr>\n"
        "      <th class=\"blank level0\" >&nbsp;</th>\n"
        "      <th id=\"T_5f8a1_level0_col0\" class=\"col_heading level0 col0\" >Zo&euml;</th>\n"
        "      <th id=\"T_5f8a1_level0_col1\" class=\"col_heading level0 col1\" >&copy</th>\n"
        "      <th id=\"T_5f8a1_level0_col2\" class=\"col_heading level0 col2\" >&#150;</th>\n    </tr>\n  </thead>\n"
        "  <tbody>\n    <tr>\n      <th id=\"T_5f8a1_level0_row0\" class=\"row_heading level0 row0\" >0</th>\n"
        "      <td id=\"T_5f8a1_row0_col0\" class=\"data row0 col0\" >Ann</td>\n"
        "      <td id=\"T_5f8a1_row0_col1\" class=\"data row0 col1\" >Nice</td>\n"
        "      <td id=\"T_5f8a1_row0_col2\" class=\"data row0 col2\" >o1</td>\n    </tr>\n    <tr>\n"
        "      <th id=\"T_5f8a1_level0_row1\" class=\"row_heading level0 row1\" >1</th>\n"
        "      <td id=\"T_5f8a1_row1_col0\" class=\"data row1 col0\" >Bob</td>\n"
        "      <td id=\"T_5f8a1_row1_col1\" class=\"data row1 col1\" >Rome</td>\n"
        "      <td id=\"T_5f8a1_row1_col2\" class=\"data row1 col2\" >o2</td>\n    </tr>\n  </tbody>\n</table>\n");
    styler.names = QStringList{QStringLiteral("Zo\u00eb"), QStringLiteral("\u00a9"), QStringLiteral("\u2013")};
    // The blank corner cell holds a no-break space, which is a character of its own and not an
    // empty name.
    styler.header = QStringList{QStringLiteral("\u00a0")} + styler.names;
    styler.before = index.before;
    // html5lib's serializer: optional tags left out, characters outside
    // ASCII as named references (written by initTestCase, without a meta
    // naming ASCII, which rows in UTF-8 would be told of).
    HtmlCase &serialized = add(QStringLiteral("html5lib-serializer"), QByteArray());
    // The bytes are left empty, but this page is not written by the program: initTestCase tells
    // the two cases without bytes apart by name.
    serialized.names = QStringList{QStringLiteral("Zo\u00eb"), QStringLiteral("R&D"), QStringLiteral("<5y"),
                                   QStringLiteral("\u00c5sa")};
    serialized.header = serialized.names;
    serialized.before = {{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}};

    // Building blocks of the small typed pages below. They hold the default header and people, so
    // those cases need no fields of their own.
    const QByteArray headRow = "<tr><th>FN</th><th>NOTE</th><th>TITLE</th></tr>\n";
    const QByteArray ann = "<tr><td>Ann</td><td>Nice</td><td>o1</td></tr>\n";
    const QByteArray bob = "<tr><td>Bob</td><td>Rome</td><td>o2</td></tr>\n";
    // Only end tags follow the table. They add no content, so the rows still go into it.
    add(QStringLiteral("div-end-tags"),
        "<!DOCTYPE html>\n<html><body>\n<div class=\"wrap\"><div>\n<table>\n" + headRow + ann + bob
            + "</table>\n</div></div>\n</body>\n</html>\n");
    // HTML ends a comment that opens with a greater-than sign at once, and also accepts an
    // exclamation mark between the closing dashes and the sign. A reader that knows only the usual
    // ending would place the comments elsewhere and could miss the table.
    add(QStringLiteral("html-comments"),
        "<!-->\n<!--->\n<table>\n" + headRow + ann + bob + "</table>\n<!-- a --!>\n<!-- b -->\n<!---->\n");
    // A row after the end of the body makes the parser open another body for it. The new rows must
    // come after Bob, not at the end of the written body.
    add(QStringLiteral("rows-after-body"),
        "<table>\n<tbody>\n" + headRow + ann + "</tbody>\n" + bob + "</table>\n");
    // The rows go in a body of their own, before the footer.
    add(QStringLiteral("head-and-foot"),
        "<table>\n<thead>\n" + headRow + ann + bob + "</thead>\n<tfoot>\n<tr><td>all</td><td></td><td></td></tr>\n"
        "</tfoot>\n</table>\n")
        .footer = {{QStringLiteral("all"), QString(), QString()}};
    HtmlCase &references = add(
        QStringLiteral("header-references"),
        "<table>\n<tr><th>Zo&euml;</th><th>&Eacute;&copy</th><th>&ampB</th><th>&AMP;</th><th>&#150;</th>"
        "<th><5y</th><th>a < b</th><th>&#0;</th></tr>\n<tr><td>1</td><td>2</td><td>3</td><td>4</td><td>5</td>"
        "<td>6</td><td>7</td><td>8</td></tr>\n</table>\n");
    // The reference for the ampersand works without a semicolon, so the third name is an ampersand
    // and a B. A tag name has to start with a letter, which leaves the less-than sign before 5y as
    // text. Character number 0 is read as U+FFFD.
    references.names = QStringList{QStringLiteral("Zo\u00eb"), QStringLiteral("\u00c9\u00a9"), QStringLiteral("&B"),
                                   QStringLiteral("&"),        QStringLiteral("\u2013"),      QStringLiteral("<5y"),
                                   QStringLiteral("a < b"),    QStringLiteral("\ufffd")};
    references.header = references.names;
    references.before = {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                          QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")}};

    // Pages that rows after their last table would not join, or that have
    // no table that ends.
    const QString notLast = QStringLiteral("Unable to append to '%1': it does not end with its last table, so the "
                                           "rows cannot go into it.");
    add(QStringLiteral("text-after"), "<table>\n" + headRow + ann + "</table>\n<p>Total: 1</p>\n").refusal = notLast;
    // A script shows no text, but rows after it would still not be in the table, so the page is
    // refused like the one with a paragraph.
    add(QStringLiteral("script-after"), "<table>\n" + headRow + ann + "</table>\n<script>x()</script>\n").refusal =
        notLast;
    // The content of this element is raw text. The table end tag inside it ends nothing, and a
    // plain search for the last one would put the rows there.
    add(QStringLiteral("xmp-after"), "<table>\n" + headRow + ann + "</table>\n<xmp></table></xmp>\n").refusal = notLast;
    // The surrounding element closes while the table is still open. There is no end tag to put
    // rows before, and the message says so instead of speaking of the last table.
    add(QStringLiteral("table-unclosed"), "<div><table>\n" + headRow + ann + "</div>\n").refusal =
        QStringLiteral("Unable to append to '%1': its table has no end tag.");
    return cases;
}

} // namespace

// The work is done once, in initTestCase: it writes the inputs and starting pages, runs two
// documents that each hold all the cases, keeps the bytes after each step and has html5lib read
// the accepted pages. The rows of appendedTwice only judge what was collected, so two appending
// runs serve all the cases.
class TestHtmlAppendRuns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appendedTwice_data();
    void appendedTwice();

private:
    // Writes "<name>.transform": an input per case, from inputs/<case><suffix>.csv,
    // written to the case's page with the write mode.
    bool saveDocument(const QString &name, const QString &suffix, const QList<HtmlCase> &cases, WriteMode mode);

    TestApplication m_application;
    ProgramRunner m_runner;
    QList<HtmlCase> m_cases;
    // The first append is at 0 and the second at 1, while the bytes of a case have its starting
    // page at 0.
    QVector<ProgramResult> m_results;
    QHash<QString, QList<QByteArray>> m_bytes; // by case: as it starts and after each run
    QHash<QString, QJsonObject> m_readings;    // by case, after the runs
    // Kept instead of failing initTestCase, so that each row reports why the pages could not be
    // read.
    QString m_judgeError;
};

bool TestHtmlAppendRuns::saveDocument(const QString &name, const QString &suffix, const QList<HtmlCase> &cases,
                                      WriteMode mode)
{
    GraphScene scene;
    int row = 0;
    for (const HtmlCase &c : cases) {
        // The input's path is made from the case's name and the suffix, so the same cases give the
        // old, first or second set of rows.
        auto *in = new InputNode(int(FileFormat::DelimitedText),
                                 m_runner.path(QStringLiteral("inputs/%1%2.csv").arg(c.name, suffix)), QString(),
                                 QStringLiteral("in%1").arg(row));
        in->setHasHeader(true);
        in->setDelimiterType(int(DelimiterType::Comma));
        in->setEncoding(QStringLiteral("UTF-8"));
        // Names and values have to reach the page unchanged. With trimming, the two forms of Age
        // with a blank would become the same name, and simplifying would make one blank of the two
        // in "a  b".
        in->setTrimWhitespace(false);
        in->setSimplifyWhitespace(false);
        in->setIgnoreEmptyColumns(false);
        scene.addItem(in);
        in->setCentre({0, 100.0 * row});
        // The row number is raised only here, after the input's name and position have used it.
        AppendJudges::addOutput(scene, in, row++, int(FileFormat::Html),
                                m_runner.path(QStringLiteral("files/") + c.fileName()), mode, QStringLiteral("UTF-8"),
                                LineEnding::Automatic);
    }
    return AppendJudges::saveDocument(scene, m_runner.path(name));
}

void TestHtmlAppendRuns::initTestCase()
{
    // A skip in initTestCase skips the whole test, since nothing else here can read the pages as a
    // browser would.
    if (!PythonScripts::hasModule(QStringLiteral("html5lib")))
        QSKIP("html5lib is missing (scripts/setup.sh installs it)");
    m_cases = htmlCases();
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("files"))));
    QVERIFY(QDir().mkpath(m_runner.path(QStringLiteral("inputs"))));
    QList<HtmlCase> own;
    // Each case gets three inputs. The old rows are read only for the page that the program writes
    // itself; the first and second hold the same values with the columns in different orders.
    for (const HtmlCase &c : qAsConst(m_cases)) {
        m_runner.writeFile(QStringLiteral("inputs/%1-old.csv").arg(c.name), csvOf(c.names, c.before));
        m_runner.writeFile(QStringLiteral("inputs/%1-first.csv").arg(c.name), csvOf(c.names, newRows(c.names, c.names)));
        const QStringList order = otherOrder(c.names);
        m_runner.writeFile(QStringLiteral("inputs/%1-second.csv").arg(c.name), csvOf(order, newRows(c.names, order)));
        // Of the two cases without bytes only this one goes to the program. The other gets its
        // page from the script below, and the rest are written as they are.
        if (c.bytes.isEmpty() && c.name == QLatin1String("own-names"))
            own.append(c);
        else if (!c.bytes.isEmpty())
            m_runner.writeFile(QStringLiteral("files/") + c.fileName(), c.bytes);
    }
    // html5lib's serializer writes its own page.
    const HtmlCase serialized = m_cases.at(
        int(std::find_if(m_cases.cbegin(), m_cases.cend(), [](const HtmlCase &c) { return c.name.startsWith(QLatin1String("html5lib")); })
            - m_cases.cbegin()));
    // The header is the first element and the data rows follow. As JSON they reach the script as
    // data, so no character of a name can be taken for code.
    QJsonArray cells;
    for (const QStringList &row : Rows{serialized.names} + serialized.before)
        cells.append(QJsonArray::fromStringList(row));
    QByteArray output;
    // The script escapes the cells, has html5lib parse the page and serializes the tree as ASCII,
    // which turns letters such as the ring A into references. The page must be in place before the
    // first append.
    QVERIFY2(PythonScripts::runCode(
                 QStringLiteral(
                     "import html, json, sys, html5lib\n"
                     "rows = json.loads(sys.argv[1])\n"
                     "cells = lambda tag, row: ''.join('<%s>%s</%s>' % (tag, html.escape(v, False), tag) for v in row)\n"
                     "page = '<!DOCTYPE html><html><head><title>People</title></head><body><table><tbody>'\n"
                     "page += '<tr>' + cells('th', rows[0]) + '</tr>'\n"
                     "page += ''.join('<tr>' + cells('td', row) + '</tr>' for row in rows[1:])\n"
                     "page += '</tbody></table></body></html>'\n"
                     "tree = html5lib.parse(page)\n"
                     "open(sys.argv[2], 'wb').write(html5lib.serialize(tree, encoding='ascii', inject_meta_charset=False))\n"),
                 {QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact)),
                  m_runner.path(QStringLiteral("files/") + serialized.fileName())},
                 &output),
             output.constData());
    // Writes the program's own page from the old rows. A failure stops the test, since the appends
    // would have no page of that case to start from.
    QVERIFY(saveDocument(QStringLiteral("own.transform"), QStringLiteral("-old"), own, WriteMode::Overwrite));
    const ProgramResult written = m_runner.run({QStringLiteral("own.transform"), QStringLiteral("-cli")});
    QVERIFY2(written.finished && written.exitCode == 0, qPrintable(written.report()));
    QVERIFY(saveDocument(QStringLiteral("first.transform"), QStringLiteral("-first"), m_cases, WriteMode::Append));
    QVERIFY(saveDocument(QStringLiteral("second.transform"), QStringLiteral("-second"), m_cases, WriteMode::Append));

    // Adds one state of the page to each case. It has to be called once before the runs and once
    // after each, so that index 0 is the start and index 1 or 2 the state after that run.
    auto keep = [&]() {
        for (const HtmlCase &c : qAsConst(m_cases))
            m_bytes[c.name].append(m_runner.readFile(QStringLiteral("files/") + c.fileName()));
    };
    keep();
    for (const char *document : {"first.transform", "second.transform"}) {
        m_results.append(m_runner.run({QLatin1String(document), QStringLiteral("-cli"), QStringLiteral("-verbose")}));
        // The exit code is not checked, because the same run includes pages that have to be
        // refused.
        QVERIFY2(m_results.last().finished, qPrintable(m_results.last().report()));
        keep();
    }
    // Refused pages are not read, so the manifest is shorter than the list of cases. judged keeps
    // the names in the manifest's order to match the readings to them.
    QJsonArray manifest;
    QStringList judged;
    for (const HtmlCase &c : qAsConst(m_cases)) {
        if (c.refusal.isEmpty()) {
            manifest.append(m_runner.path(QStringLiteral("files/") + c.fileName()));
            judged.append(c.name);
        }
    }
    QByteArray read;
    if (!PythonScripts::runOnManifest(QStringLiteral("../../io/data/html_tables.py"), manifest, m_runner.folder(), {},
                                      &read)) {
        m_judgeError = QString::fromUtf8(read);
        return;
    }
    const QJsonArray readings = QJsonDocument::fromJson(read).array();
    // A case without a reading is left out of the hash. It then yields an empty object, whose
    // table count of 0 fails the check.
    for (int i = 0; i < readings.size() && i < judged.size(); ++i)
        m_readings.insert(judged.at(i), readings.at(i).toObject());
}

void TestHtmlAppendRuns::appendedTwice_data()
{
    QTest::addColumn<int>("index");
    // Rows are numbered in the order of htmlCases(), which is also the order of m_cases.
    int index = 0;
    for (const HtmlCase &c : htmlCases())
        QTest::newRow(qPrintable(c.name)) << index++;
}

void TestHtmlAppendRuns::appendedTwice()
{
    QFETCH(int, index);
    QVERIFY2(m_judgeError.isEmpty(), qPrintable(m_judgeError));
    const HtmlCase &c = m_cases.at(index);
    const QString path = m_runner.path(QStringLiteral("files/") + c.fileName());
    for (int run = 1; run <= 2; ++run) {
        const ProgramResult &result = m_results.at(run - 1);
        // The name and the report are filled in by one call, so a percent sign with a digit in
        // either is not taken for another placeholder.
        const QString context = QStringLiteral("run %1 of %2:\n%3").arg(run).arg(c.name, result.report());
        if (!c.refusal.isEmpty()) {
            QVERIFY2(result.standardError.contains(QStringLiteral("Output file: %1, Append, Error").arg(path)),
                     qPrintable(context));
            // The placeholder in the expected message is the page's path, filled in here because
            // the cases are made without knowing the folder.
            QVERIFY2(result.warnsOf(c.refusal.arg(path)), qPrintable(context));
            // Compared after each run with the starting bytes, so a page touched by the first
            // append is caught as well.
            QCOMPARE(m_bytes.value(c.name).value(run), m_bytes.value(c.name).value(0));
            continue;
        }
        // The item's line, and no warning after it.
        const QStringList lines = result.outputLines();
        const QString itemLine = QStringLiteral("Output file: %1, Append, OK").arg(path);
        const auto line = std::find_if(lines.cbegin(), lines.cend(),
                                       [&](const QString &text) { return text.contains(itemLine); });
        QVERIFY2(line != lines.cend(), qPrintable(context));
        // A warning about an item stands on the line right after its own. The end is tested first,
        // because the item may be the last line.
        QVERIFY2(line + 1 == lines.cend() || !(line + 1)->contains(QLatin1String("Warning:")), qPrintable(context));
    }
    if (!c.refusal.isEmpty())
        return;
    const QJsonObject reading = m_readings.value(c.name);
    // The rows must have gone into the table that was there, not into a second one after it.
    QCOMPARE(reading.value(QStringLiteral("tables")).toInt(), 1);
    QStringList header;
    for (const QJsonValue &name : reading.value(QStringLiteral("header")).toArray())
        header.append(name.toString());
    QCOMPARE(header, c.header);
    // The old rows come first, then two from each run, then the footer. The page with a head and a
    // foot should read as Ann, Bob, four new rows and the footer, seven in all.
    Rows expected = c.before;
    for (int run = 0; run < 2; ++run) {
        for (int row = 0; row < 2; ++row) {
            QStringList values;
            // Follows the page's header, not the order of the input, so both runs expect the same
            // values. A column that names lacks stays empty: under the index header a new row
            // reads as an empty text, n0-0, n0-1, n0-2.
            for (const QString &name : c.header)
                values.append(c.names.contains(name) ? newValue(c.names, name, row) : QString());
            expected.append(values);
        }
    }
    // Rows appended after the footer instead of before it would fail here, since the comparison
    // includes the order.
    expected += c.footer;
    Rows rows;
    for (const QJsonValue &row : reading.value(QStringLiteral("rows")).toArray()) {
        QStringList values;
        for (const QJsonValue &value : row.toArray())
            values.append(value.toString());
        rows.append(values);
    }
    QCOMPARE(rows, expected);
}

DARTFOLD_TEST_APPLESS_MAIN(TestHtmlAppendRuns)
#include "tst_htmlappendruns.moc"
