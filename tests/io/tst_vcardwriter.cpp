/*
 * Checks the text the vCard writer puts out, from one value's escaping up to whole cards, together
 * with the warnings it tells. Most tests are tables: a data slot adds rows, and its namesake
 * fetches a row, builds a dataset from column names and cells, calls writeVCard with an Output's
 * stream and compares the text exactly. Two tests write a file instead and read it back, one with
 * a small Python parser, the other with vobject and the program's own readVCard. The expected
 * warnings repeat the writer's messages word for word, so a change of wording there has to be made
 * here too.
 */
#include "io/textreadoptions.h"
#include "io/vcardreader.h"
#include "io/vcardproperties.h"
#include "io/vcardwriter.h"
#include "pythonscripts.h"
#include "structuredtesting.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

using namespace structured;

// Has no fields, so no slot depends on what another left behind: datasets, outputs, warnings and
// temporary directories are local to the slot that uses them.
class TestVCardWriter : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data before its namesake and then runs the namesake once for
    // each row added. The two names must therefore match, and the column names in addColumn must
    // match those in QFETCH.
    void values_data();
    void values();
    void cards();
    void readBackByPython();
    void partsValues_data();
    void partsValues();
    void valuesByProperty_data();
    void valuesByProperty();
    void repeatedProperties_data();
    void repeatedProperties();
    void propertyNames_data();
    void propertyNames();
    void versionColumns_data();
    void versionColumns();
    void namesReadBack_data();
    void namesReadBack();
    void backslashBeforeN();
};

// The literals are C++ ones, so backslashes appear doubled: "a\\,b\\;c\\\\d" is the text
// a\,b\;c\\d, in which comma, semicolon and backslash each gained one backslash.
void TestVCardWriter::values_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    // A reader splits a line at its first colon outside quotes, so a colon in the value needs no
    // escape.
    QTest::newRow("colon kept") << "a:b" << "a:b";
    QTest::newRow("comma, semicolon, backslash") << "a,b;c\\d" << "a\\,b\\;c\\\\d";
    // CR LF counts as one break: three breaks of different kinds give three \n escapes, not four.
    QTest::newRow("every line break") << "l1\r\nl2\rl3\nl4" << "l1\\nl2\\nl3\\nl4";
    QTest::newRow("trimmed") << "  x  " << "x";
    QTest::newRow("empty") << "" << "";
}

// Calls the escaping of text values directly, with no card around it, so a failure here points at
// the value rules and not at names or line ends.
void TestVCardWriter::values()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(vCardValue(text), written);
}

void TestVCardWriter::cards()
{
    // The dataset's own VERSION column says 2.1, yet both cards below say 3.0 and have a single
    // version line. Bob's empty TEL cell still gets its line, with nothing after the colon.
    const Dataset dataset =
        makeDataset({"FN", "VERSION", "TEL;TYPE=CELL"}, {{"Ann", "2.1", "1"}, {"Bob", "", ""}});
    Output output;
    writeVCard(output.stream(), dataset, false, "UTF-8", LineEnding::Windows, nullptr);
    // VERSION follows BEGIN directly although FN is the dataset's first column; the other lines
    // keep the order of the columns.
    QCOMPARE(output.text(), QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nTEL;TYPE=CELL:1\r\n"
                                           "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\n"
                                           "TEL;TYPE=CELL:\r\nEND:VCARD\r\n"));

    Output numbered;
    // Without column names the properties are named value1, value2 and so on, by position counted
    // from 1. The line end is a bare LF here, against CR LF above.
    writeVCard(numbered.stream(), makeDataset({}, {{"x", "y"}}), false, "UTF-8", LineEnding::Unix,
               nullptr);
    QCOMPARE(numbered.text(),
             QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nvalue1:x\nvalue2:y\nEND:VCARD\n"));
}

void TestVCardWriter::readBackByPython()
{
    if (!hasPython())
        QSKIP("/usr/bin/python3 is missing");
    // One card per value, with NOTE as the single column. NOTE is a text property, so its
    // separators and backslashes are escaped and the parser below has to undo that.
    const QStringList values = awkwardValues();
    Rows rows;
    for (const QString &value : values)
        rows.append({value});
    const Dataset dataset = makeDataset({"NOTE"}, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.vcf");
    {
        // The scope ends before Python runs: the stream is destroyed first and flushes into the
        // file, then the file closes. Without it Python could read a file that is still short.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        writeVCard(stream, dataset, false, "UTF-8", LineEnding::Windows, nullptr);
    }
    // A reader of vCard 3.0 as its standard describes it: lines end in CR LF,
    // the value follows the first colon, and \\, \, \; \n are the escapes.
    bool ok = false;
    // Folded lines are joined before the split at CR LF. The escapes are undone in one pass from
    // the left, so a doubled backslash followed by n gives a backslash and an n, not a line break;
    // separate replacements would confuse the two. A line without a colon, or a property outside a
    // card, stops the script with an error instead of being skipped.
    const QByteArray out = runPython(
        "import json, re, sys\n"
        "data = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
        "data = re.sub('\\r\\n[ \\t]', '', data)\n"
        "cards, card = [], None\n"
        "for line in data.split('\\r\\n'):\n"
        "    if line == 'BEGIN:VCARD': card = {}\n"
        "    elif line == 'END:VCARD': cards.append(card); card = None\n"
        "    elif line:\n"
        "        name, value = line.split(':', 1)\n"
        "        value = re.sub(r'\\\\([\\\\,;nN])', lambda m: '\\n' if m.group(1) in 'nN' else m.group(1), value)\n"
        "        card[name] = value\n"
        "sys.stdout.write(json.dumps(cards))\n",
        path, &ok);
    QVERIFY(ok);
    const QJsonArray cards = QJsonDocument::fromJson(out).array();
    // QCOMPARE leaves the slot when it fails, so the loop below runs only when there is one card
    // per value.
    QCOMPARE(cards.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        QString expected = values.at(i).trimmed();
        // CR LF is replaced first; the other order would turn it into two line feeds. This and the
        // trimming are the two changes the writer may make to a text value.
        expected.replace("\r\n", "\n").replace('\r', '\n');
        QCOMPARE(cards.at(i).toObject().value("VERSION").toString(), QStringLiteral("3.0"));
        QCOMPARE(cards.at(i).toObject().value("NOTE").toString(), expected);
    }
}

// These cells are taken as already being in vCard form: separators and escapes pass through. What
// changes is blanks around the value, line breaks, and a lone backslash that would join with an n
// after it.
void TestVCardWriter::partsValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("separators kept") << "Doe;John,Jo;;Dr." << "Doe;John,Jo;;Dr.";
    QTest::newRow("escapes kept") << "Acme\\, Inc.;Dept\\\\;a\\;b" << "Acme\\, Inc.;Dept\\\\;a\\;b";
    QTest::newRow("colon kept") << "a:b" << "a:b";
    QTest::newRow("every line break") << "l1\r\nl2\rl3\nl4" << "l1\\nl2\\nl3\\nl4";
    // A lone backslash would take the line break's "n" for its own.
    QTest::newRow("backslash before a line break") << "a\\\nb" << "a\\\\\\nb";
    // Here two backslashes stand before the break and already form an escape, so none is added.
    // The result is the same as for the single backslash above, which is doubled first: three
    // backslashes and an n.
    QTest::newRow("escaped backslash before a line break") << "a\\\\\nb" << "a\\\\\\nb";
    // Trimming takes the outer blanks but leaves the outer semicolons, since the empty parts they
    // mark keep "x" in second place.
    QTest::newRow("trimmed") << "  ;x;  " << ";x;";
    // "\n" would read as a line break: the backslash is written as vCard's
    // escape of one.
    QTest::newRow("backslash before n") << "C:\\new\\table" << "C:\\\\new\\table";
    // Readers take \N for a line break as well as \n, so the capital is guarded too.
    QTest::newRow("backslash before N") << "blue\\Night" << "blue\\\\Night";
    QTest::newRow("escaped backslash before n") << "a\\\\n" << "a\\\\n";
    // Backslashes pair up from the left: the first two are an escape, the third stands alone
    // before the n and is doubled, so three become four.
    QTest::newRow("three backslashes before n") << "a\\\\\\n" << "a\\\\\\\\n";
    // Before t or x a backslash begins no vCard escape, so it stays single.
    QTest::newRow("backslash before other letters") << "a\\tb\\x" << "a\\tb\\x";
}

void TestVCardWriter::partsValues()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    // The function under test differs from the one in values(): the caller's separators survive
    // here, where vCardValue would escape them.
    QCOMPARE(vCardValueAsWritten(text), written);
}

// The values made of parts or lists keep their separators and escapes, in
// any letter case and with a group or parameters, and so do those of the
// properties whose type no standard gives; text values are escaped.
void TestVCardWriter::valuesByProperty_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("lines");

    // The three lists run in step: name i, cell i and line i belong together. The same semicolon
    // fares differently by property: N keeps "Doe;John" while FN turns "Doe; John" into "Doe\;
    // John". The lower-case "org" is recognised as made of parts and is still written in the case
    // it was given.
    QTest::newRow("parts and lists")
        << QStringList{"N", "item1.ADR;TYPE=HOME", "org", "GENDER", "CATEGORIES", "NICKNAME", "GEO", "CLIENTPIDMAP",
                       "FN", "NOTE"}
        << QStringList{"Doe;John", ";;1 Main St\\, Apt 2;Town", "Acme;Dept", "M;he\\;him", "a\\,b,c", "x,y", "1.5;2.5",
                       "1;urn:uuid:x", "Doe; John", "a,b\\c"}
        << QStringLiteral("N:Doe;John\nitem1.ADR;TYPE=HOME:;;1 Main St\\, Apt 2;Town\norg:Acme;Dept\n"
                          "GENDER:M;he\\;him\nCATEGORIES:a\\,b,c\nNICKNAME:x,y\nGEO:1.5;2.5\n"
                          "CLIENTPIDMAP:1;urn:uuid:x\nFN:Doe\\; John\nNOTE:a\\,b\\\\c\n");
    // X-COLOURS.1 comes out as a second X-COLOURS line and keeps its value's form like the first.
    // Line breaks become \n even in values kept as written, as "Colour" shows. EMAIL is known as
    // text despite its group and parameter, so the comma in "x,y@z" is escaped.
    QTest::newRow("properties of no known type")
        << QStringList{"X-ANDROID-CUSTOM", "item1.X-ABLabel", "X-COLOURS", "X-COLOURS.1", "Colour", "NOTE",
                       "item2.EMAIL;TYPE=INTERNET"}
        << QStringList{"vnd.android.cursor.item/nickname;Nicky;1;;;", "_$!<Other>!$_", "red,green,blue", "red\\,green",
                       "a\\\\;b\nc", "a,b;c\\d", "x,y@z"}
        << QStringLiteral("X-ANDROID-CUSTOM:vnd.android.cursor.item/nickname;Nicky;1;;;\n"
                          "item1.X-ABLabel:_$!<Other>!$_\nX-COLOURS:red,green,blue\nX-COLOURS:red\\,green\n"
                          "Colour:a\\\\;b\\nc\nNOTE:a\\,b\\;c\\\\d\nitem2.EMAIL;TYPE=INTERNET:x\\,y@z\n");
}

void TestVCardWriter::valuesByProperty()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, row);
    QFETCH(QString, lines);
    Output output;
    writeVCard(output.stream(), makeDataset(names, {row}), false, "UTF-8", LineEnding::Unix, nullptr);
    // The expected lines end in a line feed of their own, because END:VCARD is appended to them
    // directly.
    QCOMPARE(output.text(), "BEGIN:VCARD\nVERSION:3.0\n" + lines + "END:VCARD\n");
}

void TestVCardWriter::repeatedProperties_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("warnings");

    // A number after a plain value with no column of the name without it
    // may be the value's own, as names read before such values were
    // quoted had it: it is still a repeat's, and told.
    const QString lone = QStringLiteral("%1 column name(s) end in '.' and a number after a parameter value, which names "
                                        "a repeated property's column, though no column of the name without the "
                                        "number stands beside them: the first '%2' is written as '%3'. A parameter "
                                        "value that itself ends so is kept in double quotes in the column name "
                                        "(EMAIL;PID=\"1.1\").");
    // The last column, item1.EMAIL.1, has no item1.EMAIL beside it, and still no warning is
    // expected: its number follows the property name, not a parameter value, so it can't be
    // mistaken for part of a value.
    QTest::newRow("numbered beside the property")
        << QStringList{"EMAIL", "EMAIL.1", "EMAIL.2", "TEL;TYPE=CELL", "TEL;TYPE=CELL.1", "item1.EMAIL.1"}
        << QStringList{"EMAIL:a", "EMAIL:b", "EMAIL:c", "TEL;TYPE=CELL:d", "TEL;TYPE=CELL:e", "item1.EMAIL:f"}
        << QStringList();
    // Before the parameters a number is no property: the column stands for
    // the property even alone.
    QTest::newRow("numbered alone") << QStringList{"EMAIL.1", "N.2", "TEL;CELL.1"}
                                    << QStringList{"EMAIL:a", "N:b", "TEL;CELL:c"} << QStringList();
    // JSON's arrays read wide number their elements from 0, arrays in
    // arrays twice.
    QTest::newRow("elements of arrays")
        << QStringList{"EMAIL.0", "EMAIL.1", "TEL;TYPE=CELL.0", "TEL;TYPE=CELL.1", "item1.EMAIL.0", "NOTE.0.1"}
        << QStringList{"EMAIL:a", "EMAIL:b", "TEL;TYPE=CELL:c", "TEL;TYPE=CELL:d", "item1.EMAIL:e", "NOTE:f"}
        << QStringList{lone.arg(1).arg("TEL;TYPE=CELL.0", "TEL;TYPE=CELL")};
    // A number with a leading zero is not a repeat's number, so ".01" stays in the name. For the
    // same reason a quoted "1.01" keeps its quotes: without them it would not be read as a repeat
    // either.
    QTest::newRow("no number") << QStringList{"item1.EMAIL", "EMAIL.x", "EMAIL.01", "X;A=1.01", "X;A=\"1.01\""}
                               << QStringList{"item1.EMAIL:a", "EMAIL.x:b", "EMAIL.01:c", "X;A=1.01:d",
                                              "X;A=\"1.01\":e"}
                               << QStringList();
    // Before the number no property name: the number is the name's own,
    // and the name is made one.
    const QString notAName = QStringLiteral("Column name '%1' is written as '%2': a vCard property name is letters, "
                                            "digits and '-', with a group and parameters.");
    // The last dot is kept because one dot may part a group from a name: "a-b-X.1" reads as group
    // a-b-X and property 1. The dots before it, and the blank, become "-".
    QTest::newRow("no property before the number")
        << QStringList{"Price 2.5", "a.b.X.1"} << QStringList{"Price-2.5:a", "a-b-X.1:b"}
        << QStringList{notAName.arg("Price 2.5", "Price-2.5"), notAName.arg("a.b.X.1", "a-b-X.1")};
    // VERSION.1 stands for VERSION and is dropped like it. The FN line carries "b" because the
    // dropped column took the letter "a".
    QTest::newRow("repeated version")
        << QStringList{"VERSION.1", "FN"} << QStringList{"FN:b"}
        << QStringList{QStringLiteral("Column 'VERSION.1' is not written: every card has its own version line, "
                                      "'VERSION:3.0'.")};
    // A name's own value that ends in "." and a number is quoted in its
    // column; the writer writes it without the quotes.
    QTest::newRow("parameter values ending in a number")
        << QStringList{"EMAIL;PID=1", "EMAIL;PID=\"1.1\"", "X-APP;X-V=1", "X-APP;X-V=1.1", "X;A=\"1.1\"",
                       "TEL;TYPE=x,\"1.2\"", "TEL;TYPE=x,1", "NOTE;A=1", "NOTE;A=\"1.1:\"", "EMAIL;PID=\"1.1.1\""}
        << QStringList{"EMAIL;PID=1:a", "EMAIL;PID=1.1:b", "X-APP;X-V=1:c", "X-APP;X-V=1:d", "X;A=1.1:e",
                       "TEL;TYPE=x,1.2:f", "TEL;TYPE=x,1:g", "NOTE;A=1:h", "NOTE;A=\"1.1:\":i", "EMAIL;PID=1.1.1:j"}
        << QStringList();
    // Two properties with two lines each. PID=1.1 without quotes is a repeat of PID=1, which
    // stands beside it; PID="1.1" is a value of its own, and the .1 after its closing quote marks
    // that property's repeat.
    QTest::newRow("a quoted name's repeats")
        << QStringList{"EMAIL;PID=1", "EMAIL;PID=1.1", "EMAIL;PID=\"1.1\"", "EMAIL;PID=\"1.1\".1"}
        << QStringList{"EMAIL;PID=1:a", "EMAIL;PID=1:b", "EMAIL;PID=1.1:c", "EMAIL;PID=1.1:d"} << QStringList();
    // After a closing quote the number can't belong to the value, so Y;B="a:b".2 draws no warning
    // although it stands alone. The quotes around a:b have to stay, or its colon would end the
    // name.
    QTest::newRow("number after a quoted value")
        << QStringList{"X;A=\"v\"", "X;A=\"v\".1", "Y;B=\"a:b\".2"}
        << QStringList{"X;A=\"v\":a", "X;A=\"v\":b", "Y;B=\"a:b\":c"} << QStringList();
    // Five columns, but a count of 4: the two HOME columns are one property and count once, beside
    // X-A, CELL and X;V=2.0. The message names the first of them.
    QTest::newRow("a number after a plain value, alone")
        << QStringList{"X-A;X-V=2.1", "TEL;TYPE=CELL.1", "X;V=2.0", "TEL;TYPE=HOME.0", "TEL;TYPE=HOME.1"}
        << QStringList{"X-A;X-V=2:a", "TEL;TYPE=CELL:b", "X;V=2:c", "TEL;TYPE=HOME:d", "TEL;TYPE=HOME:e"}
        << QStringList{lone.arg(4).arg("X-A;X-V=2.1", "X-A;X-V=2")};
}

// A column stands for the property its name alone gives: a repeat's column
// is written as its property again.
void TestVCardWriter::repeatedProperties()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, warnings);
    QStringList row;
    // Cell i holds the letter i places after "a", so the letter behind a colon tells which column
    // the line came from, even when two columns share a written name.
    for (int i = 0; i < names.size(); ++i)
        row.append(QString(QChar('a' + i)));
    Output output;
    QStringList told;
    // The last argument collects the warnings. The whole list is compared below, so a warning too
    // many fails the row just as a missing one does.
    writeVCard(output.stream(), makeDataset(names, {row}), false, "UTF-8", LineEnding::Unix, nullptr, &told);
    QCOMPARE(output.text(), "BEGIN:VCARD\nVERSION:3.0\n" + lines.join('\n') + "\nEND:VCARD\n");
    QCOMPARE(told, warnings);
}

// A column name is written as it is where vCard's grammar reads it as a
// property's name; any other is told, and what would break its line made
// "-".
void TestVCardWriter::propertyNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reasons"); // empty: not told

    // The name goes in twice, as input and as expected output. The null reasons make
    // propertyNames() expect an empty list of warnings.
    const auto kept = [](const char *tag, const QString &name) { QTest::newRow(tag) << name << name << QString(); };
    kept("group and parameters", "item1.TEL;TYPE=CELL,VOICE;PREF=1");
    kept("version 2.1 types", "TEL;WORK;VOICE");
    kept("quoted colon and comma", "ADR;TYPE=work;LABEL=\"Attn: Anne, Floor 2\"");
    kept("quoted colon in a type", "X-SOCIAL;TYPE=\"url:https\"");
    // The \\n here is a backslash and an n in the name, not a line break, so the name stays on one
    // line and is kept.
    kept("RFC 6350's example",
         "ADR;GEO=\"geo:12.3457,78.910\";LABEL=\"Mail Drop: TNE QB\\n123 Main Street\\nAny Town, CA  91921-1234\\n"
         "U.S.A.\"");
    kept("quoted semicolon", "NOTE;X-A=\"a;b\";X-B=c");
    kept("tab, quoted and plain", "NOTE;X-A=\"a\tb\";X-B=c\td");
    // These characters end a line in Unicode's terms but not in vCard's, where CR LF does, so
    // parameter values may hold them.
    kept("line separators, quoted and plain", QString::fromUtf8("NOTE;X-A=\"a\u0085b\u2028c\";X-B=d\u2029e"));
    kept("empty value", "NOTE;X-A=");
    kept("non-ASCII value", QString::fromUtf8("NOTE;LANGUAGE=\u65e5;X-A=\"Zo\u00eb\""));
    kept("quoted separators", "X;A=\"a;b:c,d\",e");
    // BEGIN opens a card only as the property's name; as a parameter's name it is harmless and
    // stays.
    kept("BEGIN as a parameter", "X-A;BEGIN=END");

    // When several reasons apply they are joined with "; " in a fixed order: blank first, blank
    // last, then the name's form or BEGIN and END. The rows below build their text in that order,
    // and propertyNames() adds the final full stop.
    const QString blankFirst = QStringLiteral("a line that begins with a blank goes on with the line before it");
    const QString blankLast = QStringLiteral("no property name ends in a blank");
    const QString notName =
        QStringLiteral("a vCard property name is letters, digits and '-', with a group and parameters");
    const QString boundary = QStringLiteral("a property named BEGIN or END would begin or end a card");
    QTest::newRow("line break") << "a\nb" << "a-b" << notName;
    QTest::newRow("space in the name") << "First Name" << "First-Name" << notName;
    // Each letter beyond ASCII gives one "-", however many bytes it takes in UTF-8.
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("T\u00e9l\u00e9phone") << "T-l-phone" << notName;
    // Outside quotes a reader would end the name at this colon: "X;A=a:b:v" would be property X
    // with the value "b:v".
    QTest::newRow("plain colon") << "X;A=a:b" << "X;A=a-b" << notName;
    QTest::newRow("colon alone") << ":" << "-" << notName;
    // An unclosed quote protects nothing. It becomes "-", and the colon after it, now in a plain
    // value, becomes "-" as well.
    QTest::newRow("quote left open") << "X;A=\"a:b" << "X;A=-a-b" << notName;
    QTest::newRow("quote alone") << "\"" << "-" << notName;
    // Quotes protect a colon but not a carriage return, which would break the line; the quotes
    // themselves stay.
    QTest::newRow("carriage return, quoted") << "NOTE;X-A=\"a\rb\"" << "NOTE;X-A=\"a-b\"" << notName;
    // Quotes count when they enclose the value from its start. Later in a plain value both become
    // "-".
    QTest::newRow("quote within a plain value") << "X;A=a\"b\"" << "X;A=a-b-" << notName;
    QTest::newRow("quote in the property") << "X-A\"B" << "X-A-B" << notName;
    // One character, two outcomes: U+2028 is replaced in the property's name, where letters,
    // digits and "-" are allowed, and kept in the parameter's value.
    QTest::newRow("line separator in the name") << QString::fromUtf8("X\u2028Y;A=\u2028") << QString::fromUtf8("X-Y;A=\u2028")
                                                << notName;
    QTest::newRow("tab in the name") << "X\tY" << "X-Y" << notName;
    QTest::newRow("parameter name") << "X;A B=1" << "X;A-B=1" << notName;
    // An empty parameter is dropped with its semicolon, not filled with "-".
    QTest::newRow("empty parameter") << "X;;A=1" << "X;A=1" << notName;
    // Dropping the empty parameter leaves an empty name, and "-" stands in for it so that the line
    // still has a name before its colon.
    QTest::newRow("semicolon alone") << ";" << "-" << notName;
    QTest::newRow("semicolon last") << "NOTE;" << "NOTE" << notName;
    // One group is allowed, so the last dot remains as its separator and the earlier one is
    // replaced.
    QTest::newRow("two groups") << "a.b.X" << "a-b.X" << notName;
    QTest::newRow("empty group") << ".EMAIL" << "-.EMAIL" << notName;
    QTest::newRow("group alone") << "item1." << "item1.-" << notName;
    // Outer blanks are removed, not replaced with "-", and each side has its own reason.
    QTest::newRow("blank first") << " EMAIL" << "EMAIL" << blankFirst;
    QTest::newRow("blank last") << "TEL;TYPE=CELL " << "TEL;TYPE=CELL" << blankLast;
    QTest::newRow("tabs around") << "\tFN\t" << "FN" << blankFirst + "; " + blankLast;
    QTest::newRow("blank first and a space within") << " First Name" << "First-Name" << blankFirst + "; " + notName;
    // The "X-" prefix makes it a different property while the name stays recognisable. The letters
    // keep their case, and in a name with a group the prefix goes after the dot.
    QTest::newRow("BEGIN") << "BEGIN" << "X-BEGIN" << boundary;
    QTest::newRow("end in lower case") << "end" << "X-end" << boundary;
    QTest::newRow("Begin with a group and a parameter") << "item1.Begin;X=1" << "item1.X-Begin;X=1" << boundary;
    QTest::newRow("END with blanks") << " END " << "X-END" << blankFirst + "; " + blankLast + "; " + boundary;
    // The boundary reason is absent here: once the colon is "-", the name is BEGIN-VCARD and no
    // longer begins a card.
    QTest::newRow("BEGIN with a colon") << "BEGIN:VCARD" << "BEGIN-VCARD" << notName;
}

void TestVCardWriter::propertyNames()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(QString, reasons);
    Output output;
    QStringList warnings;
    writeVCard(output.stream(), makeDataset({name}, {{"v"}}), false, "UTF-8", LineEnding::Unix, nullptr, &warnings);
    QCOMPARE(output.text(), "BEGIN:VCARD\nVERSION:3.0\n" + written + ":v\nEND:VCARD\n");
    // The three texts go into one arg() call, which fills the places in a single pass, so a "%"
    // and digit within a name would not be replaced in turn.
    const QStringList told{QStringLiteral("Column name '%1' is written as '%2': %3.").arg(name, written, reasons)};
    QCOMPARE(warnings, reasons.isEmpty() ? QStringList() : told);
}

void TestVCardWriter::versionColumns_data()
{
    QTest::addColumn<QString>("name");
    // The column is recognised in any of these forms: other letter case, blanks around it, or a
    // repeat's number.
    for (const char *name : {"VERSION", "version", " Version ", "VERSION.1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// A second version line would contradict the card's own: the column is left
// out, told.
void TestVCardWriter::versionColumns()
{
    QFETCH(QString, name);
    Output output;
    QStringList warnings;
    writeVCard(output.stream(), makeDataset({"FN", name}, {{"Ann", "4.0"}}), false, "UTF-8", LineEnding::Unix, nullptr,
               &warnings);
    // The 4.0 disappears with its column instead of changing the card's own version line.
    QCOMPARE(output.text(), QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n"));
    QCOMPARE(warnings, QStringList{QStringLiteral("Column '%1' is not written: every card has its own version line, "
                                                  "'VERSION:3.0'.")
                                       .arg(name)});
}

// Column names that are no property names, or would begin, end or version a
// card: every card is read whole by vobject and by the program's reader, and
// every column comes back under its name, or the name it was written with,
// told.
void TestVCardWriter::namesReadBack_data()
{
    QTest::addColumn<QString>("name");
    // The row tags spell out line breaks and tabs as \n, \r and \t, so each tag stays on one line
    // of the test's report.
    for (const char *name : {" EMAIL", "TEL ", "\tNOTE\t", "BEGIN", "begin", "End", "END", "item1.begin", "VERSION",
                             "Version", "a:b", "X;A=a:b", "X;A=\"a:b\"", ";", "NOTE;", "X;;A=1", "\"", "X-A\"B",
                             "X;A=\"open", "item1.EMAIL", ".EMAIL", "a.b.EMAIL", "item1.", "a\nb", "a\r\nb",
                             "NOTE;X-A=\"a\nb\"", "First Name", " BEGIN:VCARD"})
        QTest::addRow("'%s'", QByteArray(name).replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t").constData())
            << QString::fromLatin1(name);
}

void TestVCardWriter::namesReadBack()
{
    QFETCH(QString, name);
    if (!PythonScripts::hasModule(QStringLiteral("vobject")))
        QSKIP("python3-vobject is missing (scripts/setup.sh installs it)");
    // Two cards, so a name that upset the first card's end or the second's beginning would show in
    // the rows read back.
    const Dataset dataset = makeDataset({"FN", name}, {{"Ann", "one"}, {"Bob", "two"}});
    QTemporaryDir dir;
    const QString path = dir.filePath("out.vcf");
    QStringList warnings;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QTextStream stream(&file);
        writeVCard(stream, dataset, false, "UTF-8", LineEnding::Windows, nullptr, &warnings);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());

    // The name written, as the warning tells it; the column is not written
    // at all when it would be a second version line.
    QString written = name;
    bool leftOut = false;
    // FN is written as it is, so one warning at most can come, and it is about the tested column.
    QCOMPARE(warnings.size() <= 1, true);
    if (!warnings.isEmpty()) {
        const QString changed = QStringLiteral("Column name '%1' is written as '").arg(name);
        leftOut = warnings.first() == QStringLiteral("Column '%1' is not written: every card has its own version "
                                                     "line, 'VERSION:3.0'.")
                                          .arg(name);
        QVERIFY2(leftOut || warnings.first().startsWith(changed), qPrintable(warnings.first()));
        // Cuts the new name out of the message: what follows the opening quote, up to the first
        // "': ". For " EMAIL" the rest reads "EMAIL': a line that begins...", which leaves
        // "EMAIL".
        if (!leftOut)
            written = warnings.first().mid(changed.size()).section(QStringLiteral("': "), 0, 0);
    }

    // The program reads every card whole, and the column by that name.
    TextReadOptions options;
    options.fileType = FileFormat::VCard;
    const TextReadResult read = readVCard(text, options);
    // The reader must have nothing to tell either: a name the writer has changed has to be in good
    // form when it returns.
    QCOMPARE(read.warnings, QStringList());
    QCOMPARE(read.dataset.header(), leftOut ? QStringList{"FN"} : (QStringList{"FN", written}));
    QCOMPARE(datasetRows(read.dataset), leftOut ? (Rows{{"Ann"}, {"Bob"}}) : (Rows{{"Ann", "one"}, {"Bob", "two"}}));

    // So does vobject, the property as written.
    QByteArray error;
    const QList<QStringList> rows =
        PythonScripts::readBackRows(QStringLiteral("readback.py"), QStringLiteral("vcard"), QStringLiteral("UTF-8"),
                                    path, &error);
    // One row of names and two cards. The file's text and the script's error go into the failure
    // message, since the temporary directory is gone afterwards.
    QVERIFY2(rows.size() == 3, qPrintable(text + error));
    // Here the expected name is what vCardPropertyOf takes from the written name, in upper case,
    // whereas the program's reader above returns the written name whole.
    QCOMPARE(rows.at(0), leftOut ? QStringList{"FN"} : (QStringList{"FN", vCardPropertyOf(written).toUpper()}));
    QCOMPARE(rows.at(1), leftOut ? QStringList{"Ann"} : (QStringList{"Ann", "one"}));
    QCOMPARE(rows.at(2), leftOut ? QStringList{"Bob"} : (QStringList{"Bob", "two"}));
}

// A backslash typed before "n" in a column written as it is would read as a
// line break: it is written as vCard's escape of one, told.
void TestVCardWriter::backslashBeforeN()
{
    Output output;
    QStringList warnings;
    // X-PATH and X-COLOUR are written as they are, NOTE is escaped as text. Thus "C:\table" stays
    // in X-PATH, while NOTE doubles its backslash as a matter of course and is not counted.
    writeVCard(output.stream(), makeDataset({"FN", "X-PATH", "NOTE", "X-COLOUR"}, {{"Ann", "C:\\table", "C:\\new", "red"},
                                                                              {"Bob", "C:\\new\\table", "x", "blue\\night"}}),
               false, "UTF-8", LineEnding::Unix, nullptr, &warnings);
    QCOMPARE(output.text(), QStringLiteral("BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nX-PATH:C:\\table\nNOTE:C:\\\\new\n"
                                           "X-COLOUR:red\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:Bob\n"
                                           "X-PATH:C:\\\\new\\table\nNOTE:x\nX-COLOUR:blue\\\\night\nEND:VCARD\n"));
    // Counted are X-PATH and X-COLOUR of the second card. In "C:\new\table" just the backslash
    // before the n is doubled. The row number in the message counts data rows from 1.
    QCOMPARE(warnings, QStringList{"2 value(s) of columns written as they are hold a backslash before 'n' or 'N', which "
                                   "readers take for a line break: the backslash is written as '\\\\', vCard's escape "
                                   "of a backslash; the first in row 2, column 'X-PATH'."});
}

// The class is declared in a .cpp, so moc's output for it is included below, after the class it
// needs to see.
DARTFOLD_TEST_GUILESS_MAIN(TestVCardWriter)
#include "tst_vcardwriter.moc"
