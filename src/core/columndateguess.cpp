// The date format of a whole column: the leading cells' decision, held to
// every later cell and made again from all of them when one does not fit.
#include "core/dataset.h"

#include "core/numbertext.h"
#include "core/parallelparts.h"

#include <QtCore/QHash>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr int fewestRowsForThreads = 65536;
// Rows between two looks at whether another part already found a miss.
constexpr int rowsBetweenLooks = 4096;

// What a format made of day, month and year numbers alone can read: digits,
// signs, blanks and its own separators. A text with any other character
// (a time, a word) is ruled out before the slow parse; formats with names
// of days or months, or other letters, rule nothing out.
class NumericDateShape
{
public:
    explicit NumericDateShape(const QString &format)
    {
        for (const QChar c : format) {
            if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))
                continue;
            if (c.isLetter() || c == QLatin1Char('\'')) {
                m_numeric = false;
                return;
            }
            if (!m_separators.contains(c))
                m_separators.append(c);
        }
        m_numeric = !format.contains(QLatin1String("ddd")) && !format.contains(QLatin1String("MMM"));
    }

    bool mayRead(const QString &text) const
    {
        if (!m_numeric)
            return true;
        for (const QChar c : text) {
            if (!c.isDigit() && !c.isSpace() && c != QLatin1Char('+') && c != QLatin1Char('-')
                && !m_separators.contains(c))
                return false;
        }
        return true;
    }

private:
    bool m_numeric = true;
    QString m_separators;
};

// Which formats read each distinct text, shared by the parts of one read of
// a column: parsing with a format is slow, and dates repeat, so a text is
// parsed once, by whichever part meets it first. Bounded: beyond so many
// texts, new ones are parsed each time a part meets them first.
class SharedFormatReads
{
public:
    explicit SharedFormatReads(const QStringList &formats) : m_formats(formats)
    {
        for (const QString &format : formats)
            m_shapes.emplace_back(format);
    }

    int formatCount() const { return m_formats.size(); }

    // One byte per format, in list order: 1 when it reads the text.
    QByteArray of(const QString &text)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = m_known.constFind(text);
            if (found != m_known.constEnd())
                return found.value();
        }
        QByteArray reads(m_formats.size(), 0);
        for (int f = 0; f < m_formats.size(); ++f)
            reads[f] = m_shapes[size_t(f)].mayRead(text) && textToDate(text, m_formats.at(f)).isValid() ? 1 : 0;
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_known.size() < MaximumTexts)
            m_known.insert(text, reads);
        return reads;
    }

private:
    static constexpr int MaximumTexts = 65536;

    const QStringList &m_formats;
    std::vector<NumericDateShape> m_shapes;
    std::mutex m_mutex;
    QHash<QString, QByteArray> m_known;
};

// What the formats make of a part's cells, looked up by the bytes each cell
// lies in (its UTF-8 bytes, or the code units of its string) without a lock;
// a text the part has not met is asked of the shared table. An open table
// of slots, as most cells are met again; emptied when it holds so many texts,
// so that a column of distinct texts costs no memory to speak of.
class FormatReads
{
public:
    explicit FormatReads(SharedFormatReads &shared) : m_shared(shared), m_slots(FirstSlots) {}

    // One entry per format, in list order: 1 when it reads the text. Valid
    // until the next call.
    const char *of(const CellText &cell)
    {
        const bool wide = cell.text != nullptr;
        const char *data = wide ? reinterpret_cast<const char *>(cell.text->utf16()) : cell.utf8;
        const int bytes = wide ? cell.text->size() * 2 : cell.size;
        size_t mask = m_slots.size() - 1;
        size_t index = hashOf(data, bytes) & mask;
        for (;; index = (index + 1) & mask) {
            const Slot &slot = m_slots[index];
            if (!slot.data)
                break;
            if (slot.bytes == bytes && slot.wide == wide && std::memcmp(slot.data, data, size_t(bytes)) == 0)
                return &m_reads[slot.at];
        }
        if (m_texts >= MaximumTexts || (m_texts + 1) * 2 > m_slots.size()) {
            grow();
            mask = m_slots.size() - 1;
            index = hashOf(data, bytes) & mask;
            while (m_slots[index].data)
                index = (index + 1) & mask;
        }
        const size_t at = m_reads.size();
        const QByteArray reads = m_shared.of(wide ? *cell.text : QString::fromUtf8(cell.utf8, cell.size));
        m_reads.insert(m_reads.end(), reads.cbegin(), reads.cend());
        m_slots[index] = {data, bytes, wide, at};
        ++m_texts;
        return &m_reads[at];
    }

private:
    static constexpr size_t FirstSlots = 1024;
    static constexpr size_t MaximumTexts = 65536;

    struct Slot
    {
        const char *data = nullptr;
        int bytes = 0;
        bool wide = false;
        size_t at = 0;
    };

    // FNV-1a: cells are short.
    static size_t hashOf(const char *data, int bytes)
    {
        quint64 hash = 14695981039346656037ULL;
        for (int i = 0; i < bytes; ++i)
            hash = (hash ^ uchar(data[i])) * 1099511628211ULL;
        return size_t(hash ^ (hash >> 32));
    }

    // Twice the slots, or a fresh table once it holds the most texts.
    void grow()
    {
        if (m_texts >= MaximumTexts) {
            m_slots.assign(FirstSlots, Slot());
            m_reads.clear();
            m_texts = 0;
            return;
        }
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        const size_t mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (!slot.data)
                continue;
            size_t index = hashOf(slot.data, slot.bytes) & mask;
            while (m_slots[index].data)
                index = (index + 1) & mask;
            m_slots[index] = slot;
        }
    }

    SharedFormatReads &m_shared;
    std::vector<Slot> m_slots;
    size_t m_texts = 0;
    std::vector<char> m_reads;
};

// What the formats made of a column's non-empty cells.
struct ColumnReads
{
    explicit ColumnReads(int formats) : reads(size_t(formats), 0), firstMiss(size_t(formats), -1) {}

    int cells = 0;
    std::vector<int> reads;     // per format, the cells it read
    std::vector<int> firstMiss; // per format, the first row it did not read (-1: none)

    // Adds a part of later rows.
    void add(const ColumnReads &later)
    {
        cells += later.cells;
        for (size_t f = 0; f < reads.size(); ++f) {
            reads[f] += later.reads[f];
            if (firstMiss[f] < 0)
                firstMiss[f] = later.firstMiss[f];
        }
    }
};

// Reads every non-empty cell of the column with every format, on several
// threads for a long column. With stopAtMiss the parts end as soon as one
// cell is missed by any format (the counts are then partial).
ColumnReads readColumn(const Dataset &dataset, int column, const QStringList &formats, bool stopAtMiss)
{
    const int rows = dataset.rowCount();
    const int parts = parallelPartCount(rows, fewestRowsForThreads);
    std::vector<ColumnReads> counts(size_t(parts), ColumnReads(formats.size()));
    std::atomic<bool> missed{false};
    SharedFormatReads shared(formats);
    runParts(
        parts,
        [&](int part) {
            ColumnReads &count = counts[size_t(part)];
            FormatReads cache(shared);
            const int end = partStart(rows, parts, part + 1);
            for (int r = partStart(rows, parts, part); r < end; ++r) {
                if (stopAtMiss && r % rowsBetweenLooks == 0 && missed.load(std::memory_order_relaxed))
                    return;
                if (column >= dataset.cellCount(r))
                    continue;
                const CellText cell = dataset.cellText(r, column);
                if (cell.isEmpty())
                    continue;
                ++count.cells;
                const char *reads = cache.of(cell);
                for (size_t f = 0; f < count.reads.size(); ++f) {
                    if (reads[f]) {
                        ++count.reads[f];
                    } else if (count.firstMiss[f] < 0) {
                        count.firstMiss[f] = r;
                        if (stopAtMiss) {
                            missed = true;
                            return;
                        }
                    }
                }
            }
        },
        [] {});
    ColumnReads total(formats.size());
    for (const ColumnReads &count : counts)
        total.add(count);
    return total;
}

// Counts the cells that the guess's format misses and no other format reads
// one way only. Only called for a column with such misses, so a plain pass.
void countTextCells(const Dataset &dataset, int column, const QStringList &formats,
                    ColumnDateGuess &guess)
{
    constexpr int maximumTexts = 65536;
    QHash<QString, bool> known;
    for (int r = guess.firstUnreadRow.value(); r < dataset.rowCount(); ++r) {
        if (column >= dataset.cellCount(r))
            continue;
        const QString cell = dataset.cell(r, column);
        if (cell.isEmpty())
            continue;
        auto found = known.constFind(cell);
        bool isDate = false;
        if (found != known.constEnd()) {
            isDate = found.value();
        } else {
            isDate = textToDateOneWay(cell, guess.format, formats).isValid();
            if (known.size() < maximumTexts)
                known.insert(cell, isDate);
        }
        if (isDate)
            continue;
        if (guess.textCells++ == 0)
            guess.firstTextRow = DataIndex(r);
    }
}

} // namespace

ColumnDateGuess Dataset::guessColumnDateFormat(DataIndex column, const QStringList &dateFormats,
                                               int leadingSamples) const
{
    ColumnDateGuess guess;
    QString leadingBest;
    guess.isDateColumn = guessDateFormat(column, dateFormats, &leadingBest, leadingSamples);
    // Leading cells that no format reads make no date column: nothing to look at.
    if (leadingBest.isEmpty())
        return guess;
    // The common case: every later cell reads as the leading ones did.
    if (guess.isDateColumn && readColumn(*this, column.value(), {leadingBest}, true).firstMiss.front() < 0) {
        guess.format = leadingBest;
        return guess;
    }

    // A late cell missed the leading cells' format, or the leading cells
    // themselves disagree: every cell decides.
    const ColumnReads all = readColumn(*this, column.value(), dateFormats, false);
    size_t best = 0;
    for (size_t f = 1; f < all.reads.size(); ++f) {
        // Only a strictly better count replaces a format: the earlier wins ties.
        if (all.reads[f] > all.reads[best])
            best = f;
    }
    // Leading cells that disagree make a date column only when one format
    // reads most of the column; no other format is handed on.
    if (!guess.isDateColumn && qint64(all.reads[best]) * 2 <= qint64(all.cells))
        return guess;
    guess.isDateColumn = true;
    guess.format = dateFormats.at(int(best));
    guess.revisited = true;
    guess.unreadCells = all.cells - all.reads[best];
    guess.firstUnreadRow = all.firstMiss[best];
    if (guess.unreadCells > 0)
        countTextCells(*this, column.value(), dateFormats, guess);
    return guess;
}

namespace {

// use: what is done with those cells, as the warning ends.
QString textCellsWarning(const QString &columnName, const ColumnDateGuess &guess, const QString &use)
{
    if (!guess.isDateColumn || guess.textCells == 0)
        return QString();
    return QStringLiteral("In column '%1' %2 value(s) read as dates neither in its format '%3' nor "
                          "one way only in another date format of the preferences, and %4, the first "
                          "in row %5.")
        .arg(columnName, QString::number(guess.textCells), guess.format, use,
             QString::number(guess.firstTextRow.value() + 1));
}

} // namespace

QString dateTextCellsWarning(const QString &columnName, const ColumnDateGuess &guess)
{
    return textCellsWarning(columnName, guess, QStringLiteral("are compared as text"));
}

QString dateTextCellsUncountedWarning(const QString &columnName, const ColumnDateGuess &guess)
{
    return textCellsWarning(columnName, guess, QStringLiteral("are not counted as dates"));
}
