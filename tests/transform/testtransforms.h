// Upstream items and transform kinds that exist only in the tests: a source
// that holds a dataset, and a configurable kind that stacks its inputs' rows.
#pragma once

#include "core/dataset.h"
#include "core/enums.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transform/transform.h"

#include <memory>

// Owns its dataset and returns references to it, so they are valid as long as the item lives.
// Changes made through mutableDataset show up at the next read through dataset.
class FakeSource : public SourceItem
{
public:
    FakeSource(const QStringList &names, int itemId, bool hasHeader = true) : m_id(itemId)
    {
        m_dataset.setColumnCount(names.size());
        m_dataset.setHeader(names);
        m_dataset.setHasHeader(hasHeader);
        // The item id becomes part of the column identities: with itemId 3, two columns get (3, 1)
        // and (3, 2).
        m_dataset.assignColumnIds(itemId);
    }
    int id() const override { return m_id; }
    const Dataset &dataset() const override { return m_dataset; }
    int state() const override { return int(ItemStatus::UpToDate); }
    QString displayName() const override { return QStringLiteral("fake"); }
    Dataset &mutableDataset() { return m_dataset; }

    // Fills cells with row * 10 + column: three rows of two columns give 0, 1, then 10, 11, then
    // 20, 21. From the eleventh column on, values repeat those of the next row, and a second call
    // starts again at 0.
    void appendRows(int count)
    {
        for (int row = 0; row < count; ++row) {
            QStringList values;
            for (int column = 0; column < m_dataset.columnCount(); ++column)
                values.append(QString::number(row * 10 + column));
            m_dataset.appendRow(values, true);
        }
    }

private:
    int m_id;
    Dataset m_dataset;
};

// The traits a test may vary before it builds the transform, which keeps its own copy; later
// changes to this struct do not reach it.
struct TestKindInfo
{
    QString displayName = QStringLiteral("Test Stack");
    QString typeName = QStringLiteral("Test_Stack");
    int typeId = 900;
    int category = Transform::Row;
    int minimumInputs = 1;
    int maximumInputs = Transform::unlimitedInputs;
};

// Stacks the rows of every input under the first input's header; warns when
// an input has another column count. "Column" (one column of the first input)
// and "Value" (text) are required; "Value" is disabled while "Use_Value" is off.
class TestStackTransform : public Transform
{
public:
    explicit TestStackTransform(const TestKindInfo &info = TestKindInfo()) : m_info(info) {}

    int typeId() const override { return m_info.typeId; }
    QSet<QString> keywords() const override
    {
        QSet<QString> words = Transform::keywords();
        words << QStringLiteral("append") << QStringLiteral("union");
        return words;
    }
    int category() const override { return m_info.category; }
    bool isAdvanced() const override { return false; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        // With no inputs the column parameter is created with a null source instead of being left
        // out, so the parameter list is the same either way.
        SourceItem *first = inputs.isEmpty() ? nullptr : inputs.first();
        addOption(std::make_unique<Parameter>(ParameterKind::SingleColumn, QStringLiteral("Column"),
                                              QStringLiteral("Column"), first));
        // addOption takes ownership and returns a plain pointer, which applyDefault needs once the
        // unique_ptr has been moved away.
        Parameter *useValue = addOption(std::make_unique<Parameter>(
            ParameterKind::Bool, QStringLiteral("Use_Value"), QStringLiteral("use value"), true));
        applyDefault(applyDefaults, useValue);
        Parameter *value = addOption(std::make_unique<Parameter>(
            ParameterKind::Text, QStringLiteral("Value"), QStringLiteral("Value"), QString()));
        applyDefault(applyDefaults, value);
    }
    std::unique_ptr<Transform> clone() const override
    {
        // Passes the traits on, since a copy made without them would fall back to the default
        // names, type id and input limits.
        return cloneAs<TestStackTransform>(m_info);
    }
    QString displayName() const override { return m_info.displayName; }
    QString typeName() const override { return m_info.typeName; }
    // Sets the error flag when there are no inputs and otherwise leaves it as the caller passed
    // it, so the caller must start with false.
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override
    {
        Dataset result;
        if (inputs.isEmpty()) {
            error = true;
            return result;
        }
        const Dataset &first = inputs.first()->dataset();
        result.setColumnCount(first.columnCount());
        result.setHeader(first.header());
        result.setHasHeader(first.hasHeader());
        // Each input gets an equal part of the progress, whatever its row count: with four inputs
        // the share is 0.25 and the third begins at 0.5. The check for no inputs above keeps this
        // from dividing by zero.
        const double share = 1.0 / inputs.size();
        for (int input = 0; input < inputs.size(); ++input) {
            const Dataset &dataset = inputs.at(input)->dataset();
            // A differing column count is no error: the warning counts inputs from 1, and the rows
            // are still appended.
            if (dataset.columnCount() != first.columnCount())
                addWarning(QStringLiteral("Input %1 has %2 columns").arg(input + 1).arg(dataset.columnCount()));
            for (int row = 0; row < dataset.rowCount(); ++row) {
                reportRowProgress(row, dataset.rowCount(), input * share, share);
                result.appendRow(dataset.constRow(DataIndex(row)), true);
            }
        }
        setResultText(QStringLiteral("Stacked %1 rows").arg(result.rowCount()));
        return result;
    }
    QString description() const override { return QStringLiteral("Stacks rows."); }
    int minimumInputs() const override { return m_info.minimumInputs; }
    int maximumInputs() const override { return m_info.maximumInputs; }
    bool usesDateFormats() const override { return false; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override
    {
        // The option does not exist until createParameters has run, and then no states are
        // reported. Afterwards Value is enabled exactly when Use_Value is on.
        const Parameter *useValue = optionByName(QStringLiteral("Use_Value"));
        if (!useValue)
            return ParameterStates();
        return {qMakePair(QStringLiteral("Value"), useValue->toBool())};
    }

private:
    TestKindInfo m_info;
};
