// The sheet written into a kept .xls, through real "-cli" runs: overwritten,
// appended to or added, with and without a style template, it keeps every
// record that is not one of its cells (notes, charts, images, autofilter,
// conditional formats, validation, page setup, panes, zoom, protection), and
// every other sheet keeps all of its records; a style template formats the
// written sheet alone, and in an append only the rows added.
#include <QtTest>

#include "../core/testapplication.h"
#include "keptxlsrun.h"

using KeptXlsRun::BookScript;
using KeptXlsRun::dump;
using KeptXlsRun::python;
using KeptXlsRun::Run;
using KeptXlsRun::sheetOf;

namespace {

const QString FixtureFolder = QStringLiteral(TEST_DATA_DIR "/../../io/data/");

// The dumped cells of one column that hold a value, by row.
QMap<int, QJsonArray> columnOf(const QJsonObject &sheet, int column)
{
    constexpr int Blank = 6; // xlrd's cell type of a cell with only a format
    QMap<int, QJsonArray> cells;
    for (const QJsonValue &cell : sheet.value(QStringLiteral("cells")).toArray()) {
        if (cell.toArray().at(1).toInt() == column && cell.toArray().at(2).toInt() != Blank)
            cells.insert(cell.toArray().at(0).toInt(), cell.toArray());
    }
    return cells;
}

} // namespace

class TestKeptXlsSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keepsWhatIsNotACell_data();
    void keepsWhatIsNotACell();

private:
    void makeBook(const QString &fixture, const QString &path);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestKeptXlsSheet::initTestCase()
{
    if (!PythonScripts::hasModule(QStringLiteral("xlrd")) || !PythonScripts::hasModule(QStringLiteral("xlwt"))
        || !PythonScripts::hasModule(QStringLiteral("openpyxl")))
        QSKIP("python3-openpyxl, python3-xlrd and python3-xlwt are needed (scripts/setup.sh installs them)");
    // The style template: a bold, filled header, an italic first column,
    // column widths, a tall first row and a merged range.
    python(QStringLiteral("import sys, openpyxl\nfrom openpyxl.styles import Font, PatternFill\n"
                          "b = openpyxl.Workbook()\ns = b.active\ns.title = 'Look'\n"
                          "for c in range(1, 5):\n"
                          "    s.cell(1, c).font = Font(bold=True)\n"
                          "    s.cell(1, c).fill = PatternFill('solid', fgColor='FFFFFF00')\n"
                          "for r in range(2, 400):\n"
                          "    s.cell(r, 1).font = Font(italic=True)\n"
                          "s.column_dimensions['A'].width = 30\ns.row_dimensions[1].height = 24\n"
                          "s.merge_cells('K1:L1')\nb.save(sys.argv[1])\n"),
           {m_runner.path(QStringLiteral("look.xlsx"))});
    QVERIFY(QFile::exists(m_runner.path(QStringLiteral("look.xlsx"))));
    m_runner.writeFile(QStringLiteral("rows.csv"), "value,more\nnew one,1\nnew two,2\n");
}

void TestKeptXlsSheet::makeBook(const QString &fixture, const QString &path)
{
    QFile::remove(path);
    if (fixture.endsWith(QLatin1String(".xls"))) {
        QVERIFY(QFile::copy(FixtureFolder + fixture, path));
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return;
    }
    QByteArray output;
    QVERIFY2(PythonScripts::run(BookScript, {fixture, path}, &output), output.constData());
}

void TestKeptXlsSheet::keepsWhatIsNotACell_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("styled");
    QTest::addColumn<QString>("changed"); // the kinds of the sheet's records the write may change

    // Overwriting clears the sheet's links with its cells, and a merged
    // range over the written cells; a style template sets column widths
    // and adds its merged range. LibreOffice's sheet has an autofilter over
    // the written cells: it follows the written header, its buttons with it.
    const struct
    {
        const char *name;
        const char *fixture;
        const char *sheet;
        const char *filter;
    } books[] = {{"LibreOffice", "libreoffice_kept.xls", "Data", ",009d,00ec"},
                 {"xlwt", "records", "Rich", ""},
                 {"xlwt formulas", "make", "Calc", ""}};
    for (const auto &book : books) {
        const QString cleared = QStringLiteral("00e5,01b8,0800") + QLatin1String(book.filter);
        const QString styledClear = QStringLiteral("00e5,01b8,0800,007d") + QLatin1String(book.filter);
        for (const bool styled : {false, true}) {
            const QString how = styled ? QStringLiteral(" with a style template") : QString();
            QTest::addRow("%s, overwrite sheet%s", book.name, qPrintable(how))
                << book.fixture << book.sheet << int(WriteMode::Overwrite) << styled
                << (styled ? styledClear : cleared);
            // In an append the template formats only the rows added.
            QTest::addRow("%s, append%s", book.name, qPrintable(how))
                << book.fixture << book.sheet << int(WriteMode::Append) << styled
                << (styled ? QStringLiteral("007d") : QString());
            QTest::addRow("%s, new sheet%s", book.name, qPrintable(how))
                << book.fixture << "Added" << int(WriteMode::Overwrite) << styled << QString();
        }
    }
}

// Every sheet but the one written keeps its records; the written one keeps
// each record that is not a cell (but what the write is asked to change),
// its notes, and in an append its cells too; xlrd reads the rows written.
void TestKeptXlsSheet::keepsWhatIsNotACell()
{
    QFETCH(QString, fixture);
    QFETCH(QString, sheet);
    QFETCH(int, mode);
    QFETCH(bool, styled);
    QFETCH(QString, changed);

    const QString book = m_runner.path(QStringLiteral("kept.xls"));
    const QString original = m_runner.path(QStringLiteral("original.xls"));
    makeBook(fixture, book);
    QFile::remove(original);
    QVERIFY(QFile::copy(book, original));
    const QJsonObject before = dump(book);
    const QJsonObject oldSheet = sheetOf(before, sheet);

    Run write{m_runner.path(QStringLiteral("rows.csv")), QString(), book, sheet, WriteMode(mode), true};
    write.verbose = true;
    if (styled)
        write.styleTemplate = m_runner.path(QStringLiteral("look.xlsx")) + QStringLiteral("[Look]");
    const ProgramResult result = runKeptXlsFlow(m_runner, write);
    QVERIFY2(result.finished && result.exitCode == 0, qPrintable(result.report()));
    QVERIFY2(result.warnsOf(QString()), qPrintable(result.report()));
    QVERIFY2(result.standardOutput.contains(QStringLiteral(", OK")), qPrintable(result.report()));

    QByteArray output;
    QVERIFY2(PythonScripts::run(BookScript, {QStringLiteral("kept"), original, book, sheet, changed}, &output),
             output.constData());
    QVERIFY2(QJsonDocument::fromJson(output).object().value(QStringLiteral("problems")).toArray().isEmpty(),
             output.constData());

    const QJsonObject after = dump(book);
    QCOMPARE(after.value(QStringLiteral("names")), before.value(QStringLiteral("names")));
    for (const QJsonValue &value : before.value(QStringLiteral("sheets")).toArray()) {
        const QString name = value.toObject().value(QStringLiteral("name")).toString();
        if (name != sheet)
            QVERIFY2(sheetOf(after, name) == value.toObject(), qPrintable(name));
    }
    const QJsonObject written = sheetOf(after, sheet);
    // Notes stay, those of cleared cells too.
    QCOMPARE(written.value(QStringLiteral("notes")), oldSheet.value(QStringLiteral("notes")).isUndefined()
                                                         ? QJsonValue(QJsonArray())
                                                         : oldSheet.value(QStringLiteral("notes")));

    // The rows written; in an append below the sheet's own rows (and the
    // rows of settings alone below them), its cells as they were.
    const QMap<int, QJsonArray> firstColumn = columnOf(written, 0);
    int firstRow = 0;
    if (mode == int(WriteMode::Append)) {
        for (const QJsonValue &cell : oldSheet.value(QStringLiteral("cells")).toArray())
            firstRow = qMax(firstRow, cell.toArray().at(0).toInt() + 1);
        firstRow = firstColumn.lowerBound(firstRow).key();
        for (const QJsonValue &cell : oldSheet.value(QStringLiteral("cells")).toArray())
            QVERIFY2(written.value(QStringLiteral("cells")).toArray().contains(cell),
                     qPrintable(QJsonDocument(cell.toArray()).toJson()));
    }
    const QStringList texts = mode == int(WriteMode::Append) ? QStringList{"'new one'", "'new two'"}
                                                             : QStringList{"'value'", "'new one'", "'new two'"};
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(firstColumn.value(firstRow + i).at(3).toString(), texts.at(i));
    if (mode == int(WriteMode::Overwrite))
        QCOMPARE(firstColumn.size(), texts.size());

    // The template's look: italic in the first column of every row added,
    // a yellow header written at the top, its width for the first column.
    const int italicFrom = mode == int(WriteMode::Append) ? firstRow : 1;
    for (int row = italicFrom; row < firstRow + texts.size(); ++row) {
        const QByteArray read = python(QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                                      "s = b.sheet_by_name(sys.argv[2])\n"
                                                      "print(b.font_list[b.xf_list[s.cell_xf_index(int(sys.argv[3]), 0)].font_index].italic)\n"),
                                       {book, sheet, QString::number(row)});
        QCOMPARE(read.trimmed(), styled ? QByteArray("1") : QByteArray("0"));
    }
    if (styled) {
        const QByteArray read = python(QStringLiteral("import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                                                      "s = b.sheet_by_name(sys.argv[2])\n"
                                                      "print(s.colinfo_map[0].width, b.xf_list[s.cell_xf_index(0, 0)].background.pattern_colour_index)\n"),
                                       {book, sheet});
        constexpr int Yellow = 13;
        QCOMPARE(read.trimmed().split(' ').value(0), QByteArray::number(30 * 256));
        if (mode != int(WriteMode::Append))
            QCOMPARE(read.trimmed().split(' ').value(1), QByteArray::number(Yellow));
    }
}

DARTFOLD_TEST_APPLESS_MAIN(TestKeptXlsSheet)
#include "tst_keptxlssheet.moc"
