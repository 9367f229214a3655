#include "core/rowless.h"

#include "core/dataset.h"
#include "core/decimaltext.h"
#include "core/keepgoingpoll.h"
#include "core/numbertext.h"
#include "core/parallelparts.h"
#include "core/utf8text.h"
#include "core/unicodecharacters.h"

#include <QtCore/QLocale>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

constexpr int fewestRowsForThreads = 65536;
// Rows read between two steps of the poll when no other thread helps.
constexpr int rowsPerRange = 65536;

// Calls readRange(begin, end) over ranges that cover the rows, on several
// threads when there are many. The poll takes a step per row, from this
// thread only.
void readInRanges(int rowCount, KeepGoingPoll *poll,
                  const std::function<void(int begin, int end)> &readRange)
{
    const int threads = parallelPartCount(rowCount, fewestRowsForThreads);
    const int parts = threads == 1 ? (rowCount + rowsPerRange - 1) / rowsPerRange
                                   : qMax(threads * 4, rowCount / rowsPerRange / 4);
    if (threads == 1) {
        for (int part = 0; part < parts; ++part) {
            const int begin = partStart(rowCount, parts, part);
            const int end = partStart(rowCount, parts, part + 1);
            if (poll)
                poll->stepOrThrow(end - begin);
            readRange(begin, end);
        }
        return;
    }
    std::atomic<qint64> done{0};
    qint64 stepped = 0;
    runParts(
        parts,
        [&](int part) {
            const int begin = partStart(rowCount, parts, part);
            const int end = partStart(rowCount, parts, part + 1);
            readRange(begin, end);
            done += end - begin;
        },
        [&] {
            const qint64 now = done;
            if (poll)
                poll->askOrThrow(now - stepped);
            stepped = now;
        });
    if (poll)
        poll->stepOrThrow(done - stepped);
}

// Cells as texts to read numbers from: short ASCII bytes are widened in
// room of their own instead of becoming a string each.
class CellReader
{
public:
    QStringView view(const CellText &cell)
    {
        if (cell.text)
            return *cell.text;
        if (cell.size <= Room) {
            uchar high = 0;
            for (int i = 0; i < cell.size; ++i) {
                const uchar byte = uchar(cell.utf8[i]);
                high |= byte;
                m_units[i] = QChar(byte);
            }
            if (high < 0x80)
                return QStringView(m_units, cell.size);
        }
        m_text = utf8ToString(cell.utf8, cell.size);
        return m_text;
    }
    QString text(const CellText &cell) const
    {
        return cell.text ? *cell.text : utf8ToString(cell.utf8, cell.size);
    }

private:
    static constexpr int Room = 64;
    QChar m_units[Room];
    QString m_text;
};

// The order of two cells' texts by UTF-16 code units, without making
// strings of them while both are ASCII.
int compareCellTexts(const CellText &a, const CellText &b)
{
    if (a.text && b.text)
        return a.text->compare(*b.text);
    if (!a.text && !b.text) {
        const int size = std::min(a.size, b.size);
        int at = 0;
        for (; at < size; ++at) {
            const uchar byteA = uchar(a.utf8[at]);
            const uchar byteB = uchar(b.utf8[at]);
            if ((byteA | byteB) >= 0x80)
                break;
            if (byteA != byteB)
                return byteA < byteB ? -1 : 1;
        }
        if (at == size)
            return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
    }
    CellReader readerA;
    CellReader readerB;
    return readerA.view(a).compare(readerB.view(b));
}

} // namespace

RowLess::RowLess(const Dataset &rows, const QList<int> &keys,
                 const QHash<DataIndex, DateReading> &dateReadings,
                 const QList<DataIndex> &numberColumns, bool localeAware,
                 Qt::CaseSensitivity caseSensitivity, bool intelligent, KeepGoingPoll *poll)
    : m_rows(rows), m_rowCount(rows.rowCount()), m_localeAware(localeAware)
{
    const int rowCount = m_rowCount;
    const bool fold = !localeAware && caseSensitivity == Qt::CaseInsensitive;
    m_textsMayTie = fold || localeAware;
    m_keys.resize(keys.size());
    for (int k = 0; k < keys.size(); ++k) {
        KeyColumn &key = m_keys[k];
        const int column = std::abs(keys.at(k)) - 1;
        key.column = column;
        key.descending = keys.at(k) < 0;
        const DateReading dates = intelligent ? dateReadings.value(column) : DateReading();
        key.typed = intelligent && (!dates.isEmpty() || numberColumns.contains(column));
        bool hasTexts = !key.typed;
        if (key.typed) {
            key.classes.resize(std::size_t(rowCount));
            key.values.resize(std::size_t(rowCount));
            std::atomic<int> keptTexts{0};
            readInRanges(rowCount, poll, [&](int begin, int end) {
                keptTexts += readTypedCells(key, rows, column, dates, begin, end);
            });
            hasTexts = keptTexts > 0;
        }
        if (hasTexts) {
            key.texts.resize(std::size_t(rowCount));
            readInRanges(rowCount, poll, [&](int begin, int end) {
                for (int r = begin; r < end; ++r) {
                    // Only text cells compare by their text, and numbers
                    // longer than their double by their digits.
                    if (!key.typed || key.classes[r] == TextCell) {
                        key.texts[r] = rows.cell(r, column);
                    } else if (key.classes[r] == NumberCell) {
                        const QString text = rows.cell(r, column);
                        if (doubleMayMergeNumbers(text, key.values[r]))
                            key.texts[r] = text;
                    }
                }
                if (fold) {
                    for (int r = begin; r < end; ++r)
                        key.texts[r] = caseFoldedText(key.texts[r]);
                }
            });
        }
        if (localeAware && hasTexts) {
            std::vector<const QString *> texts;
            texts.reserve(key.texts.size());
            for (const QString &text : key.texts)
                texts.push_back(&text);
            key.collation = CollationKeys(texts, poll);
        }
    }
}

RowLess::~RowLess() = default;

// Reads the cells of rows begin to end - 1; ranges may be read at once.
int RowLess::readTypedCells(KeyColumn &key, const Dataset &rows, int column,
                            const DateReading &dates, int begin, int end) const
{
    const QLocale locale;
    CellReader reader;
    // Date parsing with a format is slow and dates repeat: parse each text once.
    QHash<QString, qint64> days;
    int keptTexts = 0;
    for (int r = begin; r < end; ++r) {
        const CellText cell = rows.cellText(r, column);
        CellClass cellClass = TextCell;
        double value = 0;
        if (cell.isEmpty()) {
            cellClass = EmptyCell;
        } else if (!dates.isEmpty()) {
            const QString text = reader.text(cell);
            auto found = days.constFind(text);
            if (found == days.constEnd()) {
                const QDate date = dates.read(text);
                found = days.insert(text, date.isValid() ? date.toJulianDay()
                                                         : std::numeric_limits<qint64>::min());
            }
            if (found.value() != std::numeric_limits<qint64>::min()) {
                cellClass = DateCell;
                value = double(found.value());
            }
        } else {
            bool ok = false;
            const QStringView text = reader.view(cell);
            const double number = localeTextToDouble(locale, text, false, true, &ok);
            if (ok && !std::isnan(number)) {
                cellClass = NumberCell;
                value = number;
                if (doubleMayMergeNumbers(text, number))
                    ++keptTexts;
            }
        }
        key.classes[r] = cellClass;
        key.values[r] = value;
        if (cellClass == TextCell)
            ++keptTexts;
    }
    return keptTexts;
}

bool RowLess::operator()(int rowA, int rowB) const
{
    int result = compareKeys(rowA, rowB);
    if (result == 0 && m_textsMayTie)
        result = compareWrittenTexts(rowA, rowB);
    return result != 0 ? result < 0 : rowA < rowB;
}

// Two rows tied on every key: their text cells as written, read from the
// rows only now, as most sorts meet few such ties.
int RowLess::compareWrittenTexts(int rowA, int rowB) const
{
    for (const KeyColumn &key : m_keys) {
        if (key.typed && key.classes[rowA] != TextCell)
            continue;
        const int result = compareCellTexts(m_rows.cellText(rowA, key.column), m_rows.cellText(rowB, key.column));
        if (result != 0)
            return key.descending ? -result : result;
    }
    return 0;
}

int RowLess::compareKeys(int rowA, int rowB) const
{
    for (const KeyColumn &key : m_keys) {
        const int result = compareCells(key, rowA, rowB);
        if (result != 0)
            return key.descending ? -result : result;
    }
    return 0;
}

int RowLess::compareCells(const KeyColumn &key, int rowA, int rowB) const
{
    if (!key.typed)
        return compareTexts(key, rowA, rowB);
    const CellClass classA = key.classes[rowA];
    const CellClass classB = key.classes[rowB];
    if (classA != classB)
        return classA < classB ? -1 : 1;
    switch (classA) {
    case EmptyCell:
        return 0;
    case DateCell:
    case NumberCell: {
        const double a = key.values[rowA];
        const double b = key.values[rowB];
        if (a != b)
            return a < b ? -1 : 1;
        return classA == NumberCell ? compareLongNumbers(key, rowA, rowB) : 0;
    }
    case TextCell:
        break;
    }
    return compareTexts(key, rowA, rowB);
}

// Two numbers whose doubles are equal; a number is kept as text only when
// it holds more digits than its double (or lies so near zero that the
// double keeps fewer), else the double stands for it.
int RowLess::compareLongNumbers(const KeyColumn &key, int rowA, int rowB) const
{
    if (key.texts.empty())
        return 0;
    return compareNumbers(m_locale, key.texts[rowA], key.values[rowA], key.texts[rowB], key.values[rowB]);
}

int RowLess::compareTexts(const KeyColumn &key, int rowA, int rowB) const
{
    if (m_localeAware)
        return key.collation.compare(rowA, rowB);
    return QString::compare(key.texts[rowA], key.texts[rowB], Qt::CaseSensitive);
}

namespace {

// The first four UTF-16 units as one number whose order is theirs; shorter
// texts are padded with zeros, so equal numbers still need the full compare.
quint64 textPrefix(const QString &text)
{
    quint64 prefix = 0;
    const int size = text.size();
    const QChar *chars = text.constData();
    for (int i = 0; i < 4; ++i)
        prefix = (prefix << 16) | (i < size ? chars[i].unicode() : 0u);
    return prefix;
}

} // namespace

UnsetVector<int> RowLess::sortedRows(KeepGoingPoll *poll) const
{
    UnsetVector<int> order(static_cast<std::size_t>(m_rowCount));
    if (m_keys.empty()) {
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // What the first key needs, next to the row number, so that most
    // comparisons read one contiguous item instead of chasing pointers.
    const KeyColumn &first = m_keys.front();
    UnsetVector<SortItem> items(static_cast<std::size_t>(m_rowCount));
    readInRanges(m_rowCount, poll, [&](int begin, int end) {
        for (int r = begin; r < end; ++r) {
            SortItem &item = items[r];
            item.row = r;
            item.cellClass = first.typed ? first.classes[r] : TextCell;
            if (item.cellClass == DateCell || item.cellClass == NumberCell)
                item.value = first.values[r];
            else if (item.cellClass == TextCell)
                item.prefix = m_localeAware ? first.collation.prefix(r) : textPrefix(first.texts[r]);
            else
                item.prefix = 0;
        }
    });
    const int parts = parallelPartCount(m_rowCount, fewestRowsForThreads);
    if (parts == 1) {
        std::sort(items.begin(), items.end(), [&](const SortItem &a, const SortItem &b) {
            if (poll)
                poll->stepOrThrow();
            return itemBefore(a, b);
        });
        for (int r = 0; r < m_rowCount; ++r)
            order[r] = items[r].row;
    } else {
        sortInParts(items, parts, order.data(), poll);
    }
    return order;
}

// Settles the first key where the items can, else asks the full order, which
// agrees with it.
bool RowLess::itemBefore(const SortItem &a, const SortItem &b) const
{
    const KeyColumn &first = m_keys.front();
    const bool descending = first.descending;
    if (a.cellClass != b.cellClass)
        return descending ? a.cellClass > b.cellClass : a.cellClass < b.cellClass;
    if (a.cellClass == DateCell || a.cellClass == NumberCell) {
        if (a.value != b.value)
            return descending ? a.value > b.value : a.value < b.value;
    } else if (a.cellClass == TextCell) {
        if (a.prefix != b.prefix)
            return descending ? a.prefix > b.prefix : a.prefix < b.prefix;
        if (m_localeAware) {
            const int result = first.collation.compare(a.row, b.row);
            if (result != 0)
                return descending ? result > 0 : result < 0;
        }
    }
    return (*this)(a.row, b.row);
}

// Sorts ranges of the items on several threads, then merges them all at
// once into the order, each thread a slice of it. The order is total, so the
// result is the one a single sort gives.
void RowLess::sortInParts(UnsetVector<SortItem> &items, int parts, int *order,
                          KeepGoingPoll *poll) const
{
    const int count = int(items.size());
    const auto before = [this](const SortItem &a, const SortItem &b) { return itemBefore(a, b); };
    // The threads ask now and then whether the run ends, so that Stop need
    // not wait for a whole part.
    std::atomic<qint64> done{0};
    qint64 stepped = 0;
    const auto waiting = [&] {
        const qint64 now = done;
        if (poll)
            poll->askOrThrow(now - stepped);
        stepped = now;
    };
    constexpr int stepsBetweenLooks = 16384;
    const auto lookAtStop = [&] {
        done += stepsBetweenLooks;
        stopPartIfAsked();
    };

    runParts(
        parts,
        [&](int part) {
            int compared = 0;
            std::sort(items.begin() + partStart(count, parts, part),
                      items.begin() + partStart(count, parts, part + 1),
                      [&](const SortItem &a, const SortItem &b) {
                          if (++compared == stepsBetweenLooks) {
                              compared = 0;
                              lookAtStop();
                          }
                          return itemBefore(a, b);
                      });
        },
        waiting);

    // Samples at even distances in every run, sorted: taken at even
    // distances again, they split the order into slices of about the same
    // size. bounds[slice * parts + run] is where the slice starts in the run.
    constexpr int samplesPerRun = 64;
    std::vector<SortItem> samples;
    samples.reserve(std::size_t(parts * samplesPerRun));
    for (int run = 0; run < parts; ++run) {
        const int begin = partStart(count, parts, run);
        const qint64 size = partStart(count, parts, run + 1) - begin;
        for (int sample = 0; sample < samplesPerRun; ++sample)
            samples.push_back(items[begin + int(size * (2 * sample + 1) / (2 * samplesPerRun))]);
    }
    std::sort(samples.begin(), samples.end(), before);
    const int slices = parts;
    std::vector<int> bounds(std::size_t((slices + 1) * parts));
    std::vector<int> sliceStarts(std::size_t(slices + 1), 0);
    for (int slice = 0; slice <= slices; ++slice) {
        for (int run = 0; run < parts; ++run) {
            const int begin = partStart(count, parts, run);
            const int end = partStart(count, parts, run + 1);
            int bound = slice == 0 ? begin : end;
            if (slice > 0 && slice < slices) {
                const SortItem &splitter = samples[samples.size() * std::size_t(slice) / std::size_t(slices)];
                bound = int(std::lower_bound(items.begin() + begin, items.begin() + end, splitter, before)
                            - items.begin());
            }
            bounds[std::size_t(slice * parts + run)] = bound;
            sliceStarts[std::size_t(slice)] += bound - begin;
        }
    }

    runParts(
        slices,
        [&](int slice) {
            struct Head
            {
                const SortItem *at;
                const SortItem *end;
            };
            std::vector<Head> heads;
            for (int run = 0; run < parts; ++run) {
                const int begin = bounds[std::size_t(slice * parts + run)];
                const int end = bounds[std::size_t((slice + 1) * parts + run)];
                if (begin < end)
                    heads.push_back({items.data() + begin, items.data() + end});
            }
            int *out = order + sliceStarts[std::size_t(slice)];
            int written = 0;
            while (heads.size() > 1) {
                std::size_t best = 0;
                for (std::size_t head = 1; head < heads.size(); ++head) {
                    if (itemBefore(*heads[head].at, *heads[best].at))
                        best = head;
                }
                *out++ = heads[best].at->row;
                if (++heads[best].at == heads[best].end)
                    heads.erase(heads.begin() + std::ptrdiff_t(best));
                if (++written == stepsBetweenLooks) {
                    written = 0;
                    lookAtStop();
                }
            }
            if (!heads.empty()) {
                for (const SortItem *item = heads.front().at; item != heads.front().end; ++item)
                    *out++ = item->row;
            }
        },
        waiting);
    waiting();
}
