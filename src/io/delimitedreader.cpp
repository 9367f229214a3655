#include "io/delimitedreader.h"

#include "core/enumtexts.h"
#include "io/rowcollector.h"
#include "io/textreadoptions.h"

#include <QTextStream>

#include <new>

namespace {

constexpr int guessSampleSize = 4096;
constexpr int chunkSize = 2048;
constexpr int fieldReserve = 256;
constexpr qint64 quotedProgressStep = 50000;
constexpr qint64 lineProgressStep = 10000;

void reportProgress(const ReadProgress &progress, qint64 done, qint64 total, qint64 every)
{
    if (progress)
        progress(done, total, every);
}

// The readers count characters by lines: the line plus its line end, never past the total.
class LineProgress
{
public:
    LineProgress(const ReadProgress &progress, qint64 total) : m_progress(progress), m_total(total) {}
    void advance(int lineLength)
    {
        m_count = qMin(m_count + lineLength + 2, m_total);
        reportProgress(m_progress, m_count, m_total, lineProgressStep);
    }

private:
    const ReadProgress &m_progress;
    qint64 m_total;
    qint64 m_count = 0;
};

void collapseRepeatedDelimiters(QString &line, QChar delimiter)
{
    int out = 0;
    QChar *chars = line.data();
    for (int i = 0, size = line.size(); i < size; ++i) {
        if (chars[i] == delimiter && out > 0 && chars[out - 1] == delimiter)
            continue;
        chars[out++] = chars[i];
    }
    line.truncate(out);
}

void addEmptyRowText(const RowCollector &rows, TextReadResult &result)
{
    if (rows.emptyRowCount() > 0)
        result.information.append(QStringLiteral("%1 empty row(s) ignored").arg(rows.emptyRowCount()));
}

void finishDelimitedRead(RowCollector &rows, TextReadResult &result)
{
    rows.finish();
    addEmptyRowText(rows, result);
    result.warnings.append(rows.widths().warnings());
}

} // namespace

void readDelimited(QTextStream &stream, qint64 total, const TextReadOptions &options,
                   TextReadResult &result, const ReadProgress &progress)
{
    QChar delimiter;
    if (options.delimiterType == DelimiterType::Automatic) {
        QString message;
        delimiter = guessDelimiter(stream, message);
        result.information.append(message);
    } else {
        delimiter = delimiterChar(options.delimiterType, options.customDelimiter);
    }
    readDelimitedRows(stream, total, delimiter, options, result, progress);
}

QChar guessDelimiter(QTextStream &stream, QString &message)
{
    stream.seek(0);
    const QString sample = stream.read(guessSampleSize);
    QStringList countTexts;
    int bestType = int(DelimiterType::Comma);
    int bestCount = 0;
    for (const int type : delimiterValues(false, false, false)) {
        const int count = sample.count(delimiterChar(type, QChar()));
        countTexts.append(QStringLiteral("%1 %2").arg(count).arg(delimiterText(type)));
        if (count > bestCount) {
            bestCount = count;
            bestType = type;
        }
    }
    message = QStringLiteral("Delimiter=Automatic guesses '%1'. Set 'Delimiter' option to change.\n")
                  .arg(delimiterText(bestType))
              + QStringLiteral("First %1 characters contain: %2\n")
                    .arg(sample.size())
                    .arg(countTexts.join(QStringLiteral(", ")));
    return delimiterChar(bestType, QChar());
}

void readDelimitedRows(QTextStream &stream, qint64 total, QChar delimiter,
                       const TextReadOptions &options, TextReadResult &result,
                       const ReadProgress &progress)
{
    Quoting quoting = options.quoting;
    if (quoting == Quoting::Automatic) {
        // Tab-separated files rarely quote, and their cells often hold quotes.
        quoting = delimiter == QLatin1Char('\t') ? Quoting::Unquoted : Quoting::Quoted;
        result.information.append(
            QStringLiteral("Quoting=Automatic guesses '%1'. Set 'Quoting' option to change.\n")
                .arg(quotingText(quoting)));
    }
    result.delimiter = delimiter;
    result.quoting = quoting;
    try {
        if (quoting == Quoting::Unquoted)
            readUnquotedDelimited(stream, total, delimiter, options, result, progress);
        else
            readQuotedDelimited(stream, total, delimiter, options, result, progress);
        result.state = ItemStatus::UpToDate;
        result.propagateState = false;
    } catch (const std::bad_alloc &) {
        result.setTooBigToRead(options.path);
    }
}

void readQuotedDelimited(QTextStream &stream, qint64 total, QChar delimiter,
                         const TextReadOptions &options, TextReadResult &result,
                         const ReadProgress &progress)
{
    // States: 0 start, 1 unquoted field, 2 opening quote, 3 quoted field,
    // 4 quote inside a quoted field, 5 after a delimiter, 6 after a line end.
    // Classes: 0 delimiter, 1 quote, 2 line end, 3 other.
    static const quint8 nextState[7][4] = {
        {5, 2, 6, 1}, {5, 1, 6, 1}, {3, 4, 3, 3}, {3, 4, 3, 3},
        {5, 3, 6, 3}, {5, 2, 6, 1}, {5, 2, 6, 1},
    };

    result.dataset.clear();
    stream.seek(0);
    RowCollector rows(result.dataset, options);
    QString field;
    field.reserve(fieldReserve);
    QStringList row;
    int state = 0;
    int rowIndex = 0;
    qint64 consumed = 0;
    const ushort delimiterCode = delimiter.unicode();
    const bool ignoreRepeated = options.ignoreRepeatedDelimiters;

    auto endField = [&]() {
        rows.addCell(row, field);
        field.resize(0);
    };
    auto endRow = [&]() {
        if (rowIndex >= options.ignoredRows)
            rows.addRow(row, rowIndex + 1);
        else
            row.clear();
        ++rowIndex;
    };

    for (;;) {
        QString chunk = stream.read(chunkSize);
        // Never split a CR LF pair between two chunks.
        while (chunk.endsWith(QLatin1Char('\r')) && !stream.atEnd())
            chunk += stream.read(1);
        if (chunk.isEmpty())
            break;
        const QChar *chars = chunk.constData();
        const int size = chunk.size();
        for (int i = 0; i < size; ++i) {
            const ushort code = chars[i].unicode();
            int characterClass;
            if (code == delimiterCode) {
                characterClass = 0;
            } else if (code == '"') {
                characterClass = 1;
            } else if (code == '\n') {
                characterClass = 2;
            } else if (code == '\r') {
                // Outside quotes a CR LF pair is one line end; inside, both are kept.
                if (state != 2 && state != 3 && i + 1 < size && chars[i + 1].unicode() == '\n')
                    continue;
                characterClass = 2;
            } else {
                characterClass = 3;
            }
            state = nextState[state][characterClass];
            switch (state) {
            case 1:
            case 3: {
                // Plain characters keep the state; take the whole run at once.
                int end = i + 1;
                while (end < size) {
                    const ushort next = chars[end].unicode();
                    if (next == delimiterCode || next == '"' || next == '\n' || next == '\r')
                        break;
                    ++end;
                }
                field.append(chars + i, end - i);
                i = end - 1;
                break;
            }
            case 2:
                field.resize(0);
                break;
            case 5:
                if (!(ignoreRepeated && field.isEmpty()))
                    endField();
                break;
            case 6:
                endField();
                endRow();
                break;
            default:
                break;
            }
        }
        const qint64 before = consumed;
        consumed += size;
        const qint64 mark = consumed / quotedProgressStep * quotedProgressStep;
        if (mark > before)
            reportProgress(progress, mark, total, quotedProgressStep);
    }

    // A last line without a line end still counts; a final line end adds no row.
    if (!field.isEmpty() || !row.isEmpty())
        endField();
    if (!row.isEmpty())
        endRow();
    finishDelimitedRead(rows, result);
}

void readUnquotedDelimited(QTextStream &stream, qint64 total, QChar delimiter,
                           const TextReadOptions &options, TextReadResult &result,
                           const ReadProgress &progress)
{
    result.dataset.clear();
    stream.seek(0);
    RowCollector rows(result.dataset, options);
    LineProgress lineProgress(progress, total);
    QString line;
    QString field;
    field.reserve(fieldReserve);
    QStringList row;
    int rowIndex = 0;
    while (stream.readLineInto(&line)) {
        if (options.ignoreRepeatedDelimiters)
            collapseRepeatedDelimiters(line, delimiter);
        // The stream ends lines at LF only; a lone CR ends a row too.
        const QVector<QStringRef> pieces = line.splitRef(QLatin1Char('\r'));
        for (const QStringRef &piece : pieces) {
            if (rowIndex >= options.ignoredRows) {
                int start = 0;
                for (;;) {
                    const int end = piece.indexOf(delimiter, start);
                    field.resize(0);
                    field.append(piece.constData() + start, (end < 0 ? piece.size() : end) - start);
                    rows.addCell(row, field);
                    if (end < 0)
                        break;
                    start = end + 1;
                }
                rows.addRow(row, rowIndex + 1);
            }
            lineProgress.advance(piece.size());
            ++rowIndex;
        }
    }
    finishDelimitedRead(rows, result);
}

void readPlainText(QTextStream &stream, qint64 total, const TextReadOptions &options,
                   TextReadResult &result, const ReadProgress &progress)
{
    try {
        result.dataset.clear();
        stream.seek(0);
        RowCollector rows(result.dataset, options);
        LineProgress lineProgress(progress, total);
        QString line;
        QStringList row;
        int rowIndex = 0;
        while (stream.readLineInto(&line)) {
            const QVector<QStringRef> pieces = line.splitRef(QLatin1Char('\r'));
            for (const QStringRef &piece : pieces) {
                if (rowIndex >= options.ignoredRows) {
                    rows.addCell(row, piece.toString());
                    rows.addRow(row, rowIndex + 1, false);
                }
                lineProgress.advance(piece.size());
                ++rowIndex;
            }
        }
        rows.finish();
        addEmptyRowText(rows, result);
        result.state = ItemStatus::UpToDate;
        result.propagateState = false;
    } catch (const std::bad_alloc &) {
        result.setTooBigToRead(options.path);
    }
}
