// Ownership of parameters and intermediate data when a run is stopped for lack
// of memory. Every object made with new in this executable is counted, so a
// record or buffer left behind shows up as a live allocation.

#include <QtTest>

#include "core/maxmemoryexception.h"
#include "core/memoryceiling.h"
#include "testtransforms.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long long> liveAllocations{0};

void *countedAllocate(std::size_t size)
{
    void *pointer = std::malloc(size == 0 ? 1 : size);
    if (pointer)
        ++liveAllocations;
    return pointer;
}

void countedFree(void *pointer) noexcept
{
    if (!pointer)
        return;
    --liveAllocations;
    std::free(pointer);
}

} // namespace

void *operator new(std::size_t size)
{
    if (void *pointer = countedAllocate(size))
        return pointer;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size)
{
    if (void *pointer = countedAllocate(size))
        return pointer;
    throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept { return countedAllocate(size); }
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept { return countedAllocate(size); }
void operator delete(void *pointer) noexcept { countedFree(pointer); }
void operator delete[](void *pointer) noexcept { countedFree(pointer); }
void operator delete(void *pointer, std::size_t) noexcept { countedFree(pointer); }
void operator delete[](void *pointer, std::size_t) noexcept { countedFree(pointer); }
void operator delete(void *pointer, const std::nothrow_t &) noexcept { countedFree(pointer); }
void operator delete[](void *pointer, const std::nothrow_t &) noexcept { countedFree(pointer); }

namespace {

// Builds its result the way the real kinds do: a copy of the input, a work
// list and a temporary parameter, all owned by containers, with progress per row.
class HeavyTransform : public TestStackTransform
{
public:
    std::unique_ptr<Transform> clone() const override { return cloneAs<HeavyTransform>(); }
    Dataset execute(const QList<SourceItem *> &inputs, bool &) override
    {
        Dataset result = inputs.first()->dataset();
        std::vector<std::unique_ptr<QString>> work;
        auto scratch = std::make_unique<Parameter>(ParameterKind::Text, QStringLiteral("Scratch"),
                                                   QStringLiteral("Scratch"), QString());
        for (int row = 0; row < result.rowCount(); ++row) {
            reportRowProgress(row, result.rowCount());
            work.push_back(std::make_unique<QString>(result.cell(DataIndex(row), DataIndex(0))));
            result.setValue(DataIndex(row), DataIndex(0), *work.back() + scratch->toString());
        }
        setResultText(QStringLiteral("Done"));
        return result;
    }
};

// Stands in for the item's progress handler, which records a stop when the
// memory ceiling is passed and the user chooses to close; the transform then
// throws from its own progress report.
class FakeProgressHandler : public QObject
{
public:
    explicit FakeProgressHandler(double limit) : m_limit(limit) {}
    void onProcessed(double fraction)
    {
        if (fraction >= m_limit)
            MemoryCeiling::recordStop();
    }

private:
    double m_limit;
};

} // namespace

class TestTransformMemory : public QObject
{
    Q_OBJECT

private slots:
    void stoppedRunLeaksNothing();
    void setOptionsHandsOverOwnership();

private:
    bool runUntilStopped(FakeSource &source);
};

bool TestTransformMemory::runUntilStopped(FakeSource &source)
{
    auto transform = HeavyTransform().clone();
    transform->createParameters({&source}, false);
    FakeProgressHandler ceiling(0.5);
    QObject::connect(transform.get(), &Transform::processed, &ceiling, &FakeProgressHandler::onProcessed);

    bool stopped = false;
    bool error = false;
    try {
        transform->execute({&source}, error);
    } catch (const MaxMemoryException &) {
        stopped = true;
    }
    // The transform stays whole and can run again once the ceiling is gone.
    if (transform->options().size() != 3)
        return false;
    QObject::disconnect(transform.get(), &Transform::processed, &ceiling, &FakeProgressHandler::onProcessed);
    const Dataset result = transform->execute({&source}, error);
    return stopped && result.rowCount() == source.dataset().rowCount()
        && transform->resultText() == QStringLiteral("Done");
}

void TestTransformMemory::stoppedRunLeaksNothing()
{
    FakeSource source({"A", "B"}, 1);
    source.appendRows(5000);

    // The first run creates what Qt makes once per process.
    QVERIFY(runUntilStopped(source));
    const long long before = liveAllocations;
    QVERIFY(runUntilStopped(source));
    QCOMPARE(liveAllocations.load(), before);
}

void TestTransformMemory::setOptionsHandsOverOwnership()
{
    const long long before = liveAllocations;
    {
        std::vector<std::unique_ptr<Parameter>> keptByCaller;
        {
            TestStackTransform transform;
            transform.createParameters({}, false);
            const QList<Parameter *> old = transform.options();
            transform.setOptions({new Parameter(ParameterKind::Int, QStringLiteral("N"), QStringLiteral("N"), 1),
                                  new Parameter(ParameterKind::Int, QStringLiteral("M"), QStringLiteral("M"), 2)});
            for (Parameter *parameter : old)
                keptByCaller.emplace_back(parameter);
            QCOMPARE(transform.options().size(), 2);
            QCOMPARE(transform.options().first()->name(), QStringLiteral("N"));
        }
        // The transform deleted only its new records: the old ones are whole.
        QCOMPARE(keptByCaller.size(), size_t(3));
        QCOMPARE(keptByCaller.front()->name(), QStringLiteral("Column"));
    }
    QCOMPARE(liveAllocations.load(), before);
}

DARTFOLD_TEST_MAIN(TestTransformMemory)
#include "tst_transformmemory.moc"
