/*
 * Checks how a Dataset is written out: as delimited text in three formats, as an HTML page with
 * one table, and as a QMimeData that carries these forms together. The format number chooses only
 * the plain text of the QMimeData; its HTML and CSV parts are the same for each choice. A dataset
 * without a header gives its rows alone, with no header line.
 */
#include "core/clipboarddata.h"
#include "core/dataset.h"

#include <QMimeData>
#include <QtTest>

#include <memory>

using Rows = QList<QStringList>;
Q_DECLARE_METATYPE(Rows)

namespace {

Dataset makeDataset(const QStringList &header, const Rows &rows)
{
    Dataset dataset;
    // Asking for value(0) gives an empty list when there are no rows, so a dataset with neither
    // header nor rows gets no columns instead of reading past the end.
    dataset.setColumnCount(header.isEmpty() ? rows.value(0).size() : header.size());
    dataset.setHeader(header);
    for (const QStringList &row : rows)
        dataset.appendRow(row, true);
    return dataset;
}

} // namespace

class TestDatasetExport : public QObject
{
    Q_OBJECT

private slots:
    void toDelimited_data();
    void toDelimited();
    void toHtmlTable_data();
    void toHtmlTable();
    void mimeDataCarriesAllThreeForms_data();
    void mimeDataCarriesAllThreeForms();
};

void TestDatasetExport::toDelimited_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    // 0 is comma separated, 1 tab separated and 2 plain; the row with 7 shows that an unknown
    // number falls back to 0.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");

    const QStringList ab = {"A", "B"};
    QTest::newRow("csv: CRLF between lines, none at the end")
        << ab << Rows{{"1", "2"}, {"3", "4"}} << 0 << "A,B\r\n1,2\r\n3,4";
    QTest::newRow("csv: comma quoted") << ab << Rows{{"a,b", "c"}} << 0 << "A,B\r\n\"a,b\",c";
    QTest::newRow("csv: quotes doubled")
        << ab << Rows{{"say \"hi\"", "x"}} << 0 << "A,B\r\n\"say \"\"hi\"\"\",x";
    // Either line break character alone is enough to need quotes, and it is kept as it is, not
    // turned into CRLF.
    QTest::newRow("csv: line break kept inside quotes")
        << ab << Rows{{"a\nb", "c\r"}} << 0 << "A,B\r\n\"a\nb\",\"c\r\"";
    QTest::newRow("csv: spaces kept unquoted") << ab << Rows{{" a ", ""}} << 0 << "A,B\r\n a ,";
    QTest::newRow("unknown format is csv") << ab << Rows{{"a,b", "c"}} << 7 << "A,B\r\n\"a,b\",c";
    // Each character is replaced on its own, so CRLF gives two spaces, and the quote passes
    // unchanged.
    QTest::newRow("tsv: tab and line breaks become spaces, nothing quoted")
        << ab << Rows{{"a\tb", "c\r\nd\"e"}} << 1 << "A\tB\r\na b\tc  d\"e";
    QTest::newRow("plain: values joined") << ab << Rows{{"a", "b"}} << 2 << "AB\r\nab";
    // Columns count from 1, so the second one shows as 2; the comma separated case below leaves
    // the name empty.
    QTest::newRow("plain: empty header name is its number")
        << QStringList{"A", ""} << Rows{{"a", "b"}} << 2 << "A2\r\nab";
    QTest::newRow("csv: empty header name stays empty")
        << QStringList{"A", ""} << Rows{{"a", "b"}} << 0 << "A,\r\na,b";
    QTest::newRow("header and no rows") << ab << Rows{} << 0 << "A,B";
    QTest::newRow("no header: csv") << QStringList() << Rows{{"1", "2"}} << 0 << "1,2";
    QTest::newRow("no header: tsv") << QStringList() << Rows{{"1", "2"}} << 1 << "1\t2";
    QTest::newRow("no header: plain") << QStringList() << Rows{{"1", "2"}} << 2 << "12";
}

void TestDatasetExport::toDelimited()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QCOMPARE(makeDataset(header, rows).toDelimited(format), expected);
}

void TestDatasetExport::toHtmlTable_data()
{
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("table");

    QTest::newRow("header and row") << QStringList{"A", "B"} << Rows{{"1", "2"}}
                                    << "<tr><th>A</th><th>B</th></tr><tr><td>1</td><td>2</td></tr>";
    QTest::newRow("no header, empty cell") << QStringList() << Rows{{"", "x"}} << "<tr><td></td><td>x</td></tr>";
    // Cell text shows as text: markup in a value is escaped, never interpreted.
    QTest::newRow("markup escaped")
        << QStringList{"<th>"} << Rows{{"<b>bold</b> & \"q\" 'a' %1"}}
        << "<tr><th>&lt;th&gt;</th></tr><tr><td>&lt;b&gt;bold&lt;/b&gt; &amp; &quot;q&quot; &apos;a&apos; %1</td></tr>";
}

void TestDatasetExport::toHtmlTable()
{
    QFETCH(QStringList, header);
    QFETCH(Rows, rows);
    QFETCH(QString, table);
    // One cell holds %1, which has to come out unchanged and not be taken as a place for an
    // argument.
    QCOMPARE(makeDataset(header, rows).toHtmlTable(),
             QStringLiteral("<html><head><meta charset=\"utf-8\"/></head><body><table><tbody>") + table
                 + QStringLiteral("</tbody></table></body></html>"));
}

void TestDatasetExport::mimeDataCarriesAllThreeForms_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("text");
    // The value has a comma, so only the comma separated text puts it in quotes. The two escaped
    // bytes are one character in UTF-8.
    QTest::newRow("comma separated") << 0 << QString::fromUtf8("N\r\n\"a,\xc3\xa9\"");
    QTest::newRow("tab separated") << 1 << QString::fromUtf8("N\r\na,\xc3\xa9");
    QTest::newRow("plain text") << 2 << QString::fromUtf8("N\r\na,\xc3\xa9");
}

void TestDatasetExport::mimeDataCarriesAllThreeForms()
{
    QFETCH(int, format);
    QFETCH(QString, text);
    const Dataset dataset = makeDataset({"N"}, Rows{{QString::fromUtf8("a,\xc3\xa9")}});
    // The caller owns the object that toMimeData returns, so the smart pointer frees it.
    const std::unique_ptr<QMimeData> data(dataset.toMimeData(format));
    QCOMPARE(data->text(), text);
    QCOMPARE(data->html(), dataset.toHtmlTable());
    // "text/csv" is comma-separated UTF-8 whatever the chosen copy format.
    QCOMPARE(data->data(csvMimeType()), QByteArray("N\r\n\"a,\xc3\xa9\""));
    // The CSV form is the one read back, even where the plain text is in another format and has no
    // quotes.
    QCOMPARE(mimeDataText(data.get()), QString::fromUtf8("N\r\n\"a,\xc3\xa9\""));
}

DARTFOLD_TEST_MAIN(TestDatasetExport)
#include "tst_datasetexport.moc"
