// An upstream item holding the generated dataset of a transform benchmark.
#pragma once

#include "core/dataset.h"
#include "core/enums.h"
#include "transform/sourceitem.h"

#include <QtCore/QDate>
#include <QtCore/QtGlobal>

class BenchSource : public SourceItem
{
public:
    explicit BenchSource(int id = 1) : m_id(id) { }
    int id() const override { return m_id; }
    const Dataset &dataset() const override { return data; }
    int state() const override { return int(ItemStatus::UpToDate); }
    QString displayName() const override { return QStringLiteral("bench"); }

    Dataset data;

private:
    int m_id;
};

// The same pseudo-random numbers on every run, so that figures compare.
class BenchNumbers
{
public:
    quint32 next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }

private:
    quint32 m_state = 12345;
};

// The rows of a benchmark: DARTFOLD_BENCH_ROWS when set (a smaller table,
// for callgrind), else the count given.
inline int benchRowCount(int rows)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("DARTFOLD_BENCH_ROWS", &ok);
    return ok && asked > 0 ? asked : rows;
}

// Appends rows of two date columns (after the row's number, when asked): the
// same date as d/M/yyyy in both, but in the second as otherFormat in one row
// of fifty of the last half.
inline void appendDateRows(Dataset &data, int rows, bool withNumber, const QString &otherFormat)
{
    const QString format = QStringLiteral("d/M/yyyy");
    BenchNumbers numbers;
    const QDate first(2000, 1, 1);
    for (int r = 0; r < rows; ++r) {
        const QDate date = first.addDays(numbers.next() % 9000);
        const bool other = r > rows / 2 && r % 50 == 0;
        QStringList cells{date.toString(format), date.toString(other ? otherFormat : format)};
        if (withNumber)
            cells.prepend(QString::number(r));
        data.appendRow(cells, true);
    }
}
