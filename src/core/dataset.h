#pragma once

#include "core/cellstore.h"
#include "core/columndateguess.h"
#include "core/columnid.h"
#include "core/columnidindex.h"
#include "core/dataindex.h"
#include "core/datasetannotations.h"
#include "core/datasetanalysis.h"
#include "core/stringpool.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
class QMimeData;
class QTextStream;
QT_END_NAMESPACE

class CharClassCounts;
struct ColumnMetrics;
struct DateReading;

// The in-memory table: every cell is text. A plain value class whose members
// are all implicitly shared containers, so copies are cheap until one side
// writes, and each write detaches only what it touches.
//
// Rows start packed (see CellStore): added, removed, reordered, widened,
// written cell by cell and read there. The first change that needs lists of
// strings (a row handed out for writing, a column inserted or removed)
// unpacks them, and the dataset keeps the lists from then on.
class Dataset
{
public:
    Dataset();
    // Parses delimited text with double-quote quoting; see addParsedRow.
    Dataset(QTextStream &stream, QChar delimiter, int rowsToSkip, bool trim, bool flatten,
            bool skipEmptyRows);

    bool operator==(const Dataset &other) const;
    bool operator!=(const Dataset &other) const { return !(*this == other); }

    void clear();
    // The columns alone, without rows: count, header and identities.
    Dataset columnLayout() const;
    int columnCount() const { return m_columnCount; }
    int rowCount() const { return m_packed ? m_cells.rowCount() : m_rows.size(); }
    bool hasHeader() const { return m_hasHeader; }
    bool hasColumns() const { return m_columnCount > 0; }
    bool hasNoColumns() const { return m_columnCount == 0; }
    bool hasRows() const { return rowCount() > 0; }
    bool isEmpty() const { return rowCount() == 0; }
    DataIndex lastRow() const { return DataIndex(rowCount() - 1); }
    DataIndex lastColumn() const { return DataIndex(m_columnCount - 1); }

    // Rows and cells; positions must exist. Cells are read by value: packed
    // ones are made on each read.
    QStringList &row(DataIndex row);
    QStringList constRow(DataIndex row) const
    {
        return m_packed ? m_cells.row(row.value()) : m_rows.at(row.value());
    }
    QString cell(DataIndex row, DataIndex column) const
    {
        return m_packed ? m_cells.cell(row.value(), column.value())
                        : m_rows.at(row.value()).at(column.value());
    }
    // The row's cells as they lie, for writers (see CellText); valid while
    // the dataset is not changed.
    void rowTexts(DataIndex row, std::vector<CellText> &cells) const;
    // One cell the same way; the column must be within the row.
    CellText cellText(DataIndex row, DataIndex column) const;
    // The bytes a cell, or a row's cells, take made strings (two a
    // character), without making them: about what a result made of them
    // takes. Checked against the memory ceiling before one long value is
    // copied (MemoryCeiling::requireCopy).
    double cellStringBytes(DataIndex row, DataIndex column) const;
    double rowStringBytes(DataIndex row) const;
    // What reading them copies: the same for cells packed as bytes, nothing
    // for a string shared as it is.
    double cellReadBytes(DataIndex row, DataIndex column) const;
    double rowReadBytes(DataIndex row) const;
    // The rows as packed cells: the dataset's own, shared, or a packed copy
    // once the rows are lists.
    CellStore packedCells() const;
    // See CellStore::prefetchRow.
    void prefetchRow(DataIndex row, bool cells) const
    {
        if (m_packed)
            m_cells.prefetchRow(row.value(), cells);
    }
    // The cells a row holds: the column count, as a rule.
    int cellCount(DataIndex row) const
    {
        return m_packed ? m_cells.rowSize(row.value()) : m_rows.at(row.value()).size();
    }
    // The cell, or an empty text where the row is narrower.
    QString cellOrEmpty(DataIndex row, DataIndex column) const;
    bool isPacked() const { return m_packed; }
    void setValue(DataIndex row, DataIndex column, const QString &text);
    void setRow(DataIndex row, const QStringList &values);
    void setColumnValues(DataIndex column, const QStringList &values);
    void appendRow(const QStringList &values, bool fillUp);
    // Appends the given rows of another dataset as appendRow would; packed
    // rows as wide as this dataset share their cells instead of copying them.
    void appendRowsOf(const Dataset &source, const std::vector<int> &rows, bool fillUp);
    void prependRow(const QStringList &values, bool fillUp);
    void removeRow(DataIndex row);
    void setRowCount(int count);
    // Room for rows to be appended up to `count`, taken at once.
    void reserveRows(int count);
    void resize(int rowCount, int columnCount);

    // Columns
    void addColumn();
    void prependColumn();
    void removeColumn(DataIndex column);
    void setColumnCount(int count);

    // Header and names; an empty name stands for the column's 1-based number.
    const QStringList &header() const { return m_header; }
    void setHeader(const QStringList &names);
    void setHasHeader(bool hasHeader);
    QString columnName(DataIndex column) const;
    QStringList columnNames() const;
    void setColumnName(DataIndex column, const QString &name);

    // Column identities
    ColumnId columnId(DataIndex column) const;
    QList<ColumnId> columnIds() const { return m_columnIds; }
    void setColumnId(DataIndex column, ColumnId id);
    void setColumnIds(const QList<ColumnId> &ids);
    // The last column that carries the identity; may be asked from several
    // threads at once (see ColumnIdIndex).
    DataIndex columnIndex(ColumnId id) const;
    void assignColumnIds(int ownerId);
    void rebuildColumnIds();

    // Column type guesses for ordering cells by meaning (datasetsort.cpp).
    // guessDateFormat decides from the leading non-empty cells alone: true
    // when one format reads all of them. Whatever reads or compares the
    // whole column as dates asks guessColumnDateFormat (columndateguess.cpp),
    // which holds that decision to every later cell (see ColumnDateGuess).
    bool guessDateFormat(DataIndex column, const QStringList &dateFormats, QString *outFormat,
                         int maxSamples) const;
    ColumnDateGuess guessColumnDateFormat(DataIndex column, const QStringList &dateFormats,
                                          int leadingSamples = ColumnDateGuess::LeadingSamples) const;
    bool isNumericColumn(DataIndex column, bool removeCurrency, int maxRows) const;

    // Reorders the rows by sort keys: 1-based column numbers, negative for
    // descending. Ranks, when asked, go into the last column. keepGoing, when
    // given, is asked now and then with the share of the work done; false
    // ends the sort, leaves the rows as they were and returns false.
    bool sortByColumns(const QList<int> &keys, const QStringList &dateFormats, bool addRank,
                       int rankMethod, int rankByColumn, bool localeAware, bool caseSensitive,
                       bool intelligent, QString *log,
                       const std::function<bool(double)> &keepGoing = {});

    // String pools, one per column, used while a dataset is built.
    void internValue(DataIndex column, QString &text);
    void internRow(QStringList &values);
    void clearValueStores();

    // Column value listings and searches; columns must exist.
    QStringList valuesText(int maxRows, int maxLength) const;
    QStringList columnValues(DataIndex column) const;
    bool columnContains(DataIndex column, const QString &text, Qt::CaseSensitivity cs) const;

    // Column variables: every column under its trimmed name and its 1-based
    // number; see ColumnVariables.
    QHash<QString, DataIndex> columnVariableHash() const;

    // Character classes of the cells of the given rows, with up to 3 example
    // rows per column and class.
    CharClassCounts countCharacterClasses(const QList<DataIndex> &rows) const;
    CharClassCounts characterClassCounts(const QList<DataIndex> &rows) const;

    // Annotations (see DatasetAnnotations). They travel with copies and are
    // emptied by clear; nothing else moves them, so callers that move rows or
    // columns after recording must record afresh.
    void addSourceRow(DataIndex row, DataIndex column, DataIndex sourceRow);
    void addSourceRows(DataIndex row, DataIndex column, const QList<DataIndex> &sourceRows);
    QList<DataIndex> sourceRows(DataIndex row, DataIndex column) const;
    void clearSourceRows();
    void clearCellMarks() { clearSourceRows(); }

    void markCell(DataIndex row, DataIndex column, int severity);
    void recordColumnRuleFailAtCell(DataIndex row, DataIndex column, int kind, int severity);
    void recordColumnRuleFailForColumn(DataIndex column, int kind, int severity);
    void recordDatasetRuleFailForColumn(DataIndex column, int kind, int severity);
    void recordDatasetRuleFailForRow(DataIndex row, int kind, int severity);
    int cellMark(DataIndex row, DataIndex column) const;
    bool hasCellMarks() const;
    void clearVerification();
    QString verifyFailText(DataIndex row, DataIndex column, int maxLength) const;
    // Null while nothing is recorded, so most datasets carry one null pointer.
    const DatasetAnnotations *annotations() const { return m_annotations.constData(); }

    // Takes over rows read elsewhere, widened to the widest of them and the
    // column count.
    void takeCells(CellStore &&cells, int widest);

    // The row sink of the parser: cleans the fields as asked, drops empty rows
    // when asked, widens the dataset to the row and appends it.
    void addParsedRow(QStringList row, bool trim, bool flatten, bool skipEmptyRows);

    // Copies of the whole dataset (ClipboardFormat: comma- or tab-separated, or
    // plain text); lines end with CR LF except the last. The HTML table escapes
    // cell texts. The clipboard package carries text, HTML and "text/csv"; the
    // caller owns it.
    QString toDelimited(int copyFormat) const;
    QString toHtmlTable() const;
    QMimeData *toMimeData(int copyFormat) const;

    // Process-wide "optimize_for" choice: 0 minimum memory use, 1 maximum
    // speed (string pools skipped).
    static int optimizeFor();
    static void setOptimizeFor(int optimizeFor);

    // Analyses, searches and navigation (datasetanalysis.cpp); column metrics
    // (columnmetrics.cpp). Kind tests sample the leading rows only.
    ColumnValueType columnValueType(DataIndex column, const QStringList &dateFormats,
                                    QString *outFormat, bool removeCurrency) const;
    bool isBooleanColumn(DataIndex column) const;
    bool isTimeColumn(DataIndex column) const;
    bool isNumberSyntaxColumn(DataIndex column) const;
    bool isPlainKeyColumn(DataIndex column, const QStringList &dateFormats) const;
    QList<DataIndex> numericColumns(int maxCount, bool removeCurrency) const;
    bool isRowEmpty(DataIndex row) const;
    QList<DataIndex> emptyColumns() const;
    int removeEmptyColumns();
    int removeEmptyRows();
    bool contains(const QString &text, Qt::CaseSensitivity cs) const;
    bool headerContains(const QString &text, Qt::CaseSensitivity cs) const;
    bool rowContains(DataIndex row, const QString &text, Qt::CaseSensitivity cs) const;
    static bool columnsEqual(const Dataset *a, DataIndex columnA, const Dataset *b,
                             DataIndex columnB);
    static bool rowsEqual(const Dataset *a, DataIndex rowA, const Dataset *b, DataIndex rowB);
    bool nextCell(DataIndex &row, DataIndex &column) const;
    bool previousCell(DataIndex &row, DataIndex &column) const;
    QList<DataIndex> allColumnIndexes() const;
    QList<DataIndex> allRowIndexes() const;
    static QList<DataIndex> indexesFromNumbers(const QList<int> &numbers);
    QStringList rowValues(DataIndex row, const QList<DataIndex> &columns) const;
    QSet<QPair<DataIndex, DataIndex>> keyColumnCandidates(const Dataset &bottom, int limit,
                                                          const QStringList &dateFormats) const;
    ColumnMetrics columnMetrics(DataIndex column, const QList<DataIndex> &rows,
                                int mostFrequentCount, bool mostFrequentFirst,
                                bool mostFrequentTextWanted, bool checkDates,
                                bool statisticsWanted, const QStringList &dateFormats,
                                int drillDownLimit,
                                const std::function<bool(double)> &keepGoing = {}) const;
    // keepGoing, when given, is asked now and then with the share of rows
    // read; false ends the reading, and the profile covers the rows read.
    ColumnMetrics columnProfile(DataIndex column, const QList<DataIndex> &rows,
                                int mostFrequentCount, bool mostFrequentFirst,
                                bool mostFrequentTextWanted, bool checkDates,
                                bool statisticsWanted, const QStringList &dateFormats,
                                int drillDownLimit,
                                const std::function<bool(double)> &keepGoing = {}) const;

private:
    std::vector<double> sortRows(const QList<int> &keys,
                                 const QHash<DataIndex, DateReading> &dateColumns,
                                 const QList<DataIndex> &numberColumns, bool addRank,
                                 int rankMethod, int rankByColumn, bool localeAware,
                                 bool caseSensitive, bool intelligent,
                                 const std::function<bool(double)> &keepGoing);
    static void cleanField(QString &text, bool trim, bool flatten);
    void storeText(DataIndex column, QString &text);
    void appendParsedRow(QStringList &&row, bool skipEmptyRows);
    void fillUpRow(QStringList &values) const;
    void unpack();
    void appendPackedRow(const QStringList &values, bool fillUp);
    DatasetAnnotations &writableAnnotations();
    void dropEmptyAnnotations();

    int m_columnCount = 0;
    bool m_packed = true;
    CellStore m_cells;
    QList<QStringList> m_rows; // once unpacked
    bool m_hasHeader = false;
    QStringList m_header;
    QList<ColumnId> m_columnIds;
    ColumnIdIndex m_idIndex;
    // A column whose texts hardly repeat stops pooling: lookups would cost
    // time and the pool memory without any sharing.
    struct ValueStore
    {
        static constexpr int recentSize = 256;
        StringPool pool;
        // Addresses of pooled texts met lately (each held by the pool);
        // allocated after a column's first lookups, as wide tables have many columns.
        QVector<quintptr> recentlyPooled;
        int lookups = 0;
        int hits = 0;
        bool pooling = true;
    };
    QVector<ValueStore> m_valueStores;

    QSharedDataPointer<DatasetAnnotations> m_annotations;
};
