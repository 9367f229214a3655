// An upstream item holding the generated dataset of a transform benchmark.
#pragma once

#include "core/dataset.h"
#include "core/enums.h"
#include "transform/sourceitem.h"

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
