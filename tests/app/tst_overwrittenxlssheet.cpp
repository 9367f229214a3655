// Writing over a sheet of a kept workbook keeps what does not meet the
// written cells: merged ranges away from them stay (one over them goes,
// told), in an .xls and an .xlsx; an .xls sheet's autofilter follows the
// written header with its criteria cleared, or goes, told; an .xls file's
// string table holds each text once and keeps its size run after run. A
// style template gives its whole look (fonts, fills, borders, alignment,
// protection, number formats, of cells with and without a value) from an
// .xls as from an .xlsx, to .xls and .xlsx sheets alike, and where its
// number format is General a written date or time stays one. Each through
// real "-cli" runs, judged by xlrd and openpyxl.
#include <QtTest>

#include "../core/testapplication.h"
#include "keptxlsrun.h"

using KeptXlsRun::Run;

namespace {

const QString Script = QStringLiteral("../../io/data/overwritten_xls_book.py");
const QString FixtureFolder = QStringLiteral(TEST_DATA_DIR "/../../io/data/");

QByteArray compact(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return value.isNull() ? QByteArray("null") : value.toVariant().toString().toUtf8();
}

// What the readers see of a sheet (see the script).
QJsonObject read(const QString &book, const QString &sheet)
{
    QByteArray output;
    if (!PythonScripts::run(Script, {QStringLiteral("read"), book, sheet}, &output))
        qWarning().noquote() << QString::fromUtf8(output);
    return QJsonDocument::fromJson(output).object();
}

QString mergeRemoved(const QString &range)
{
    return QStringLiteral("The merged range '%1' on sheet 'Out' was removed: it lay over the written cells.").arg(range);
}

} // namespace

class TestOverwrittenXlsSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mergedRangesAwayStay_data();
    void mergedRangesAwayStay();
    void filterFollowsOrGoes_data();
    void filterFollowsOrGoes();
    void stringsKeepTheirSize();
    void templateGivesWholeLook_data();
    void templateGivesWholeLook();
    void templateKeepsDatesAndTimes_data();
    void templateKeepsDatesAndTimes();

private:
    void make(const QString &path, const QString &kind);
    // The runs of a style template: base.xls and base.xlsx onto target.xls and target.xlsx.
    static void templateRuns(const char *base, const char *target);
    // Writes the CSV text into sheet "Out" of a new target with the look
    // (made for the test, as its name says) as its style template.
    ProgramResult writeWithTemplate(const QString &look, const QString &target, const QByteArray &csv);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestOverwrittenXlsSheet::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("xlrd")) || !PythonScripts::hasModule(QStringLiteral("xlwt"))
        || !PythonScripts::hasModule(QStringLiteral("openpyxl")))
        QSKIP("python3-openpyxl, python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
    m_runner.writeFile(QStringLiteral("rows.csv"), "a,b,c,d\nn1,p1,q1,s1\nn2,p2,q2,s2\nn3,p3,q3,s3\n"
                                                   "n4,p4,q4,s4\nn5,p5,q5,s5\n");
}

void TestOverwrittenXlsSheet::make(const QString &path, const QString &kind)
{
    QFile::remove(path);
    QByteArray output;
    QVERIFY2(PythonScripts::run(Script, {QStringLiteral("make"), path, kind}, &output), output.constData());
}

void TestOverwrittenXlsSheet::mergedRangesAwayStay_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<bool>("header");
    for (const char *book : {"merges.xls", "merges.xlsx"}) {
        QTest::addRow("%s, with a header", book) << book << true;
        QTest::addRow("%s, without a header", book) << book << false;
    }
}

// Written into A1:D6 (A1:D5 without a header): A2:B3 lay over the written
// cells and goes, told; F1:G2 beside them and A20:B21 below stay, and so
// does the other sheet's range.
void TestOverwrittenXlsSheet::mergedRangesAwayStay()
{
    QFETCH(QString, book);
    QFETCH(bool, header);
    const QString path = m_runner.path(book);
    make(path, QStringLiteral("merges"));
    Run write{m_runner.path(QStringLiteral("rows.csv")), QString(), path, QStringLiteral("Out"),
              WriteMode::Overwrite, true};
    write.verbose = true;
    write.header = header;
    const ProgramResult result = runKeptXlsFlow(m_runner, write);
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    QVERIFY2(result.standardOutput.contains(mergeRemoved(QStringLiteral("A2:B3"))), qPrintable(result.report()));
    QVERIFY2(!result.standardOutput.contains(mergeRemoved(QStringLiteral("F1:G2"))), qPrintable(result.report()));

    const QJsonObject out = read(path, QStringLiteral("Out"));
    QCOMPARE(compact(out.value(QStringLiteral("merges"))), QByteArray("[\"A20:B21\",\"F1:G2\"]"));
    const QJsonObject values = out.value(QStringLiteral("values")).toObject();
    QCOMPARE(values.value(QStringLiteral("A1")).toString(), header ? QStringLiteral("a") : QStringLiteral("n1"));
    QCOMPARE(values.value(QStringLiteral("B2")).toString(), header ? QStringLiteral("p1") : QStringLiteral("p2"));
    QCOMPARE(values.value(QStringLiteral("D5")).toString(), header ? QStringLiteral("s4") : QStringLiteral("s5"));
    QCOMPARE(compact(read(path, QStringLiteral("Other")).value(QStringLiteral("merges"))), QByteArray("[\"A1:C1\"]"));
}

void TestOverwrittenXlsSheet::filterFollowsOrGoes_data()
{
    QTest::addColumn<QString>("fixture"); // made by the script, or a file of the folder
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("filter"); // as the script reads it, its keys in order
    QTest::addColumn<QString>("warning");
    const QString removed =
        QStringLiteral("The autofilter on sheet '%1' was removed: the write has no header row for its buttons.");
    // At A3:D11 with a criterion: it follows the header to A1:D6, or goes.
    QTest::newRow("xlwt, criteria, with a header")
        << "filter" << "Out" << true
        << "{\"button rows\":[],\"buttons\":4,\"criteria\":0,\"filtermode\":false,\"range\":[0,5,0,3]}" << QString();
    QTest::newRow("xlwt, criteria, without a header")
        << "filter" << "Out" << false
        << "{\"button rows\":[],\"buttons\":null,\"criteria\":0,\"filtermode\":false,\"range\":[2,10,0,3]}"
        << removed.arg(QStringLiteral("Out"));
    // At A1:C7 with the buttons LibreOffice draws: one column more, the buttons on the header row.
    QTest::newRow("LibreOffice, buttons, with a header")
        << "libreoffice_kept.xls" << "Data" << true
        << "{\"button rows\":[0,0,0],\"buttons\":4,\"criteria\":0,\"filtermode\":false,\"range\":[0,5,0,3]}"
        << QString();
    QTest::newRow("LibreOffice, buttons, without a header")
        << "libreoffice_kept.xls" << "Data" << false
        << "{\"button rows\":[0,0,0],\"buttons\":null,\"criteria\":0,\"filtermode\":false,\"range\":[0,6,0,2]}"
        << removed.arg(QStringLiteral("Data"));
}

// The filter over the written cells keeps no criteria, and no button off
// the written header; the other sheet's filter stays as it was.
void TestOverwrittenXlsSheet::filterFollowsOrGoes()
{
    QFETCH(QString, fixture);
    QFETCH(QString, sheet);
    QFETCH(bool, header);
    QFETCH(QString, filter);
    QFETCH(QString, warning);
    const QString path = m_runner.path(QStringLiteral("filtered.xls"));
    const bool made = !fixture.endsWith(QLatin1String(".xls"));
    if (made) {
        make(path, fixture);
    } else {
        QFile::remove(path);
        QVERIFY(QFile::copy(FixtureFolder + fixture, path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString other = QStringLiteral("Other");
    const QJsonObject otherBefore = read(path, other);
    Run write{m_runner.path(QStringLiteral("rows.csv")), QString(), path, sheet, WriteMode::Overwrite, true};
    write.verbose = true;
    write.header = header;
    const ProgramResult result = runKeptXlsFlow(m_runner, write);
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    QVERIFY2(result.warnsOf(warning), qPrintable(result.report()));
    QVERIFY2(result.standardOutput.contains(QStringLiteral(", OK")), qPrintable(result.report()));

    const QJsonObject written = read(path, sheet);
    QCOMPARE(compact(written.value(QStringLiteral("filter"))), filter.toUtf8());
    const QJsonObject values = written.value(QStringLiteral("values")).toObject();
    QCOMPARE(values.value(QStringLiteral("A1")).toString(), header ? QStringLiteral("a") : QStringLiteral("n1"));
    QCOMPARE(values.value(QStringLiteral("D5")).toString(), header ? QStringLiteral("s4") : QStringLiteral("s5"));
    QCOMPARE(compact(read(path, other).value(QStringLiteral("filter"))),
             compact(otherBefore.value(QStringLiteral("filter"))));
}

// Five runs write 400 rows over a sheet of 200 texts beside a sheet of 300:
// the file takes its size in the first run and keeps it; each text is in
// the table once, and the other sheet reads as it did.
void TestOverwrittenXlsSheet::stringsKeepTheirSize()
{
    const QString path = m_runner.path(QStringLiteral("texts.xls"));
    make(path, QStringLiteral("texts"));
    QByteArray rows = "name,text\n";
    for (int i = 0; i < 400; ++i)
        rows += QStringLiteral("new %1,text %2\n").arg(i, 3, 10, QLatin1Char('0')).arg(i % 300, 3, 10, QLatin1Char('0')).toUtf8();
    m_runner.writeFile(QStringLiteral("texts.csv"), rows);
    const QJsonObject otherBefore = read(path, QStringLiteral("Other"));
    QVector<qint64> sizes;
    for (int run = 0; run < 5; ++run) {
        Run write{m_runner.path(QStringLiteral("texts.csv")), QString(), path, QStringLiteral("Out"),
                  WriteMode::Overwrite, true};
        const ProgramResult result = runKeptXlsFlow(m_runner, write);
        QVERIFY2(result.finished && result.exitCode == 0 && result.warnsOf(QString()), qPrintable(result.report()));
        sizes.append(QFileInfo(path).size());
    }
    for (int run = 2; run < sizes.size(); ++run)
        QCOMPARE(sizes.at(run), sizes.at(1));
    const QJsonObject out = read(path, QStringLiteral("Out"));
    const QJsonObject strings = out.value(QStringLiteral("strings")).toObject();
    QCOMPARE(strings.value(QStringLiteral("count")).toInt(), strings.value(QStringLiteral("distinct")).toInt());
    // 300 texts and a rich text of the other sheet, and the 400 new names and a header of two.
    QCOMPARE(strings.value(QStringLiteral("count")).toInt(), 300 + 1 + 400 + 2);
    const QJsonObject values = out.value(QStringLiteral("values")).toObject();
    QCOMPARE(values.size(), 2 * 401);
    QCOMPARE(values.value(QStringLiteral("A401")).toString(), QStringLiteral("new 399"));
    QCOMPARE(values.value(QStringLiteral("B401")).toString(), QStringLiteral("text 099"));
    QCOMPARE(read(path, QStringLiteral("Other")).value(QStringLiteral("values")),
             otherBefore.value(QStringLiteral("values")));
}

void TestOverwrittenXlsSheet::templateRuns(const char *base, const char *target)
{
    QTest::addColumn<QString>("look");
    QTest::addColumn<QString>("target");
    for (const char *lookType : {"xls", "xlsx"}) {
        for (const char *targetType : {"xls", "xlsx"})
            QTest::addRow("%s.%s onto %s.%s", base, lookType, target, targetType)
                << QStringLiteral("%1.%2").arg(QLatin1String(base), QLatin1String(lookType))
                << QStringLiteral("%1.%2").arg(QLatin1String(target), QLatin1String(targetType));
    }
}

ProgramResult TestOverwrittenXlsSheet::writeWithTemplate(const QString &look, const QString &target,
                                                         const QByteArray &csv)
{
    // The script makes an .xls look by its bare name ("look"), an .xlsx one by its file name.
    const QString lookPath = m_runner.path(look);
    make(lookPath, look.endsWith(QLatin1String(".xlsx")) ? look : look.section(QLatin1Char('.'), 0, 0));
    const QString path = m_runner.path(target);
    QFile::remove(path);
    m_runner.writeFile(QStringLiteral("styled.csv"), csv);
    Run write{m_runner.path(QStringLiteral("styled.csv")), QString(), path, QStringLiteral("Out")};
    write.styleTemplate = lookPath + QStringLiteral("[Look]");
    return runKeptXlsFlow(m_runner, write);
}

void TestOverwrittenXlsSheet::templateGivesWholeLook_data()
{
    templateRuns("look", "styled");
}

// The template's header look (bold, red, yellow, bordered, centred at the
// top, wrapped) replaces the writer's own header format, whole; the first
// column's number format, italic and right alignment reach the rows whose
// template cells hold no value; an unlocked, hidden cell and a filled cell
// beyond the written ones keep their look.
void TestOverwrittenXlsSheet::templateGivesWholeLook()
{
    QFETCH(QString, look);
    QFETCH(QString, target);
    const ProgramResult result =
        writeWithTemplate(look, target, "h1,h2,h3\nx1,1,y1\nx2,2,y2\nx3,3,y3\nx4,4,y4\nx5,5,y5\n");
    const QString path = m_runner.path(target);
    QVERIFY2(result.finished && result.exitCode == 0 && result.warnsOf(QString()), qPrintable(result.report()));

    const QJsonObject found = read(path, QStringLiteral("Out"));
    const QJsonObject looks = found.value(QStringLiteral("looks")).toObject();
    const auto part = [&](const char *cell, const char *what) {
        return compact(looks.value(QLatin1String(cell)).toObject().value(QLatin1String(what)));
    };
    QCOMPARE(part("A1", "font"), QByteArray("[\"Arial\",12,true,false,\"FF0000\"]"));
    QCOMPARE(part("C1", "fill"), QByteArray("[1,\"FFFF00\"]"));
    QCOMPARE(part("B1", "borders"), QByteArray("[1,2,1,5]"));
    QCOMPARE(part("A1", "align"), QByteArray("[2,0,true]"));
    for (const char *cell : {"A2", "A3", "A5", "A6"}) {
        const QJsonArray font = looks.value(QLatin1String(cell)).toObject().value(QStringLiteral("font")).toArray();
        QVERIFY2(!font.at(2).toBool() && font.at(3).toBool(), cell);
        QCOMPARE(part(cell, "format"), QByteArray("0.000"));
        QCOMPARE(part(cell, "align"), QByteArray("[3,2,false]"));
    }
    QCOMPARE(part("B2", "borders"), QByteArray("[0,0,0,6]"));
    QCOMPARE(part("B2", "protection"), QByteArray("[false,true]"));
    QCOMPARE(part("E4", "fill"), QByteArray("[1,\"00FF00\"]"));
    // Without a template cell, the writer's format stays.
    QCOMPARE(part("C3", "fill"), QByteArray("[0,null]"));
    const QJsonObject values = found.value(QStringLiteral("values")).toObject();
    QCOMPARE(values.value(QStringLiteral("A1")).toString(), QStringLiteral("h1"));
    QCOMPARE(values.value(QStringLiteral("A5")).toString(), QStringLiteral("x4"));
}

void TestOverwrittenXlsSheet::templateKeepsDatesAndTimes_data()
{
    templateRuns("plain", "dated");
}

// A template whose cells are bold and filled in the General number format
// gives its look to written dates and times, which stay dates and times:
// for the readers and for the program reading the sheet back.
void TestOverwrittenXlsSheet::templateKeepsDatesAndTimes()
{
    QFETCH(QString, look);
    QFETCH(QString, target);
    ProgramResult result =
        writeWithTemplate(look, target, "on,at,n\n2024-03-05,14:30:05,1.5\n2024-03-06,08:00:00,2\n");
    const QString path = m_runner.path(target);
    QVERIFY2(result.finished && result.exitCode == 0 && result.warnsOf(QString()), qPrintable(result.report()));

    const QJsonObject looks = read(path, QStringLiteral("Out")).value(QStringLiteral("looks")).toObject();
    for (const char *cell : {"A2", "A3", "B2", "B3", "C2"}) {
        const QJsonObject found = looks.value(QLatin1String(cell)).toObject();
        QVERIFY2(found.value(QStringLiteral("font")).toArray().at(2).toBool(), cell);
        QCOMPARE(compact(found.value(QStringLiteral("fill"))), QByteArray("[1,\"FFFF00\"]"));
        // Dates and times keep their formats; the number keeps General.
        QCOMPARE(found.value(QStringLiteral("date")).toBool(), cell[0] != 'C');
    }
    QCOMPARE(compact(looks.value(QStringLiteral("C2")).toObject().value(QStringLiteral("format"))),
             QByteArray("General"));

    const QString csv = m_runner.path(QStringLiteral("dated_read.csv"));
    QFile::remove(csv);
    result = runKeptXlsFlow(m_runner, Run{path, QStringLiteral("Out"), csv, QString()});
    QVERIFY2(result.finished && result.exitCode == 0 && result.warnsOf(QString()), qPrintable(result.report()));
    const QString read = QString::fromUtf8(m_runner.readFile(csv));
    QVERIFY2(read.contains(QLatin1String("\n2024-03-05,1900-01-00T14:30:05,1.5\n2024-03-06,1900-01-00T08:00:00,2\n")),
             qPrintable(read));
}

DARTFOLD_TEST_APPLESS_MAIN(TestOverwrittenXlsSheet)
#include "tst_overwrittenxlssheet.moc"
