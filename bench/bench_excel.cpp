/*
 * Times the Excel writer and reader on one large workbook, whose path the benchmarks share. Each
 * benchmark that needs the workbook writes it first, outside the timed block, if the file does not
 * exist, so it can also run by itself. The kept writes work on a copy, which leaves the shared
 * workbook as it was for later runs.
 */
#include "core/dataset.h"
#include "io/excelsheetreader.h"
#include "io/excelsheetwriter.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

// Writes a million rows of ten typed columns to a new .xlsx workbook and
// reads the sheet back into a dataset; then writes a thousand rows into that
// workbook, kept: as a sheet of their own, and appended to the large sheet,
// whose part is copied as it stands with the new rows added.
// With DARTFOLD_BENCH_XLSX the workbook is kept at that path, so that the
// read and the kept writes can be measured alone.
class BenchExcel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writeXlsx();
    void readXlsx();
    void keepXlsx_data();
    void keepXlsx();

private:
    Dataset makeDataset() const;
    bool write(const Dataset &dataset) const;

    // QTemporaryDir deletes its directory when destroyed, so a workbook at the default path goes
    // away with the benchmark object.
    QTemporaryDir m_dir;
    QString m_path;
};

namespace {

constexpr int Rows = 1000000;

// Keyed by zero-based column, so the entries must stay in step with the order in which makeDataset
// fills a row.
const ExcelColumnFormats Formats = {
    {0, ExcelCellFormat::Number}, {1, ExcelCellFormat::Text},   {2, ExcelCellFormat::Number},
    {3, ExcelCellFormat::Date},   {4, ExcelCellFormat::Text},   {5, ExcelCellFormat::Boolean},
    {6, ExcelCellFormat::Number}, {7, ExcelCellFormat::Text},   {8, ExcelCellFormat::Text},
    {9, ExcelCellFormat::Time},
};

} // namespace

void BenchExcel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    m_path = qEnvironmentVariable("DARTFOLD_BENCH_XLSX", m_dir.filePath(QStringLiteral("bench.xlsx")));
}

Dataset BenchExcel::makeDataset() const
{
    Dataset dataset;
    dataset.setColumnCount(10);
    QStringList row;
    for (int r = 0; r < Rows; ++r) {
        row.clear();
        // Row 1000 reads: 1000, "name 23", 250.00, 2024-01-21, "plain", "false", 0, an empty cell,
        // "café 8", 16:40:00. The day stays within 1 to 28, so each date is valid.
        row << QString::number(r) << QStringLiteral("name %1").arg(r % 977) << QString::number(r * 0.25, 'f', 2)
            << QStringLiteral("2024-01-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0'))
            << (r % 3 ? QStringLiteral("plain") : QStringLiteral("other")) << (r % 2 ? "true" : "false")
            << QString::number(r % 1000) << QString() << QStringLiteral("caf\u00e9 %1").arg(r % 31)
            << QStringLiteral("%1:%2:00").arg(r % 24).arg(r % 60, 2, 10, QLatin1Char('0'));
        dataset.appendRow(row, false);
    }
    QStringList header;
    for (int c = 0; c < 10; ++c)
        header.append(QStringLiteral("column %1").arg(c + 1));
    dataset.setHeader(header);
    return dataset;
}

bool BenchExcel::write(const Dataset &dataset) const
{
    QString error;
    // Column 3 holds the dates, and its format is given in the same year-month-day form as the
    // generated text.
    const bool ok = writeExcelSheet(FileFormat::ExcelXlsx, m_path, QStringLiteral("Bench"), false, false, dataset,
                                    Formats, {{3, QStringLiteral("yyyy-MM-dd")}}, true, &error);
    // Callers get only the bool, so the reason for a failure is logged here.
    if (!ok)
        qWarning() << error;
    return ok;
}

void BenchExcel::writeXlsx()
{
    // Built before the timed block, so that generating the rows does not count as writing.
    const Dataset dataset = makeDataset();
    bool ok = false;
    QBENCHMARK_ONCE {
        ok = write(dataset);
    }
    QVERIFY(ok);
    qInfo() << "written" << QFileInfo(m_path).size() / (1024 * 1024) << "MB";
}

void BenchExcel::readXlsx()
{
    if (!QFileInfo::exists(m_path))
        QVERIFY(write(makeDataset()));
    ExcelSheetRead read;
    bool ok = false;
    QBENCHMARK_ONCE {
        ok = readExcelSheet(FileFormat::ExcelXlsx, m_path, QStringLiteral("Bench"), ExcelReadOptions(), read);
    }
    QVERIFY(ok);
    // The header comes back as an ordinary first row, hence one row more than was written. Index
    // Rows is thus the last data row, whose first cell holds 999999.
    QCOMPARE(read.dataset.rowCount(), Rows + 1);
    QCOMPARE(read.dataset.cell(Rows, 0), QString::number(Rows - 1));
}

void BenchExcel::keepXlsx_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<bool>("append");
    QTest::newRow("a sheet of their own") << QStringLiteral("Added") << false;
    QTest::newRow("appended to the large sheet") << QStringLiteral("Bench") << true;
}

void BenchExcel::keepXlsx()
{
    QFETCH(QString, sheet);
    QFETCH(bool, append);
    if (!QFileInfo::exists(m_path))
        QVERIFY(write(makeDataset()));
    const QString kept = m_dir.filePath(QStringLiteral("kept.xlsx"));
    // QFile::copy does not overwrite an existing file, so without this the second data row would
    // fail on the copy left by the first.
    QFile::remove(kept);
    QVERIFY(QFile::copy(m_path, kept));
    Dataset rows;
    rows.setColumnCount(2);
    for (int r = 0; r < 1000; ++r)
        rows.appendRow({QString::number(r), QStringLiteral("row %1").arg(r)}, false);
    rows.setHeader({QStringLiteral("n"), QStringLiteral("text")});
    QString error;
    bool ok = false;
    // Unlike write, this passes true for the first flag, and the second comes from the data row,
    // which also picks the new or the large sheet.
    QBENCHMARK_ONCE {
        ok = writeExcelSheet(FileFormat::ExcelXlsx, kept, sheet, true, append, rows, {{0, ExcelCellFormat::Number}},
                             {}, true, &error);
    }
    QVERIFY2(ok, qPrintable(error));
}

QTEST_GUILESS_MAIN(BenchExcel)
#include "bench_excel.moc"
