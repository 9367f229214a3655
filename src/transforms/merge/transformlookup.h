#pragma once

#include "transform/transform.h"

// Adds a column to the top dataset whose cells are looked up in the bottom
// dataset: a top key is matched against a bottom key column, exactly, by
// similarity or by one of twenty tests, and the bottom value column gives the
// value.
class TransformLookup : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 29; }
    QSet<QString> keywords() const override;
    int category() const override { return Merge; }
    bool isAdvanced() const override { return false; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    bool orderInputs(const QList<SourceItem *> &inputs) override;
    void inputsChanged(const QList<SourceItem *> &inputs, bool connected) override;
    QString description() const override;
    int minimumInputs() const override { return 2; }
    int maximumInputs() const override { return 2; }
    bool usesDateFormats() const override { return false; }
    bool supportsExploreKeys() const override { return true; }
    QString topKeyParameterName() const override;
    QString bottomKeyParameterName() const override;
    QString caseSensitiveParameterName() const override;
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

    // The texts of the match types; a type is its index.
    static QStringList matchTypeTexts();

private:
    class Run;
};
