#pragma once

#include "core/enums.h"
#include "transform/transform.h"

class DedupeProgress;

// Finds the rows that hold the same values in the selected columns, exactly
// or fuzzily, and removes the later ones, keeps only them, or describes the
// groups in five added columns. The duplicate explorer runs the same search
// through findDuplicateGroups.
class TransformDedupe : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 14; }
    QSet<QString> keywords() const override;
    int category() const override { return Row; }
    bool isAdvanced() const override { return false; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return true; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }
    bool supportsExploreDuplicates() const override { return true; }
    QString caseSensitiveParameterName() const override;
    QString columnsParameterName() const override;
    QString matchTypeParameterName() const override;
    QString ignoreSpacesParameterName() const override;
    QString ignorePunctuationParameterName() const override;
    QString fuzzinessParameterName() const override;
    QString dedupeModeParameterName() const override;
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

    // The match key of a row: the texts of the listed columns (1-based
    // numbers) in the dataset's column order, each column once, lower-cased
    // unless case sensitive, without white space or punctuation when asked.
    static QStringList rowKey(const Dataset &dataset, DataIndex row, const QList<int> &columns,
                              bool caseSensitive, bool ignoreSpaces, bool ignorePunctuation);
    // Appends "Group", "Row", "Closeness", "Duplicate" and "Duplicates".
    static void addDuplicateInfoColumns(Dataset &dataset);
    // The search itself. A threshold of 100 matches exactly, a lower one
    // fuzzily with that least similarity. groups receives the number of
    // groups (rows without an earlier match), duplicates the other rows.
    static Dataset findDuplicateGroups(DedupeProgress *progress, const Dataset &input,
                                       const QList<int> &columns, bool caseSensitive,
                                       bool ignoreSpaces, bool ignorePunctuation, int threshold,
                                       DedupeAction mode, bool recordDrilldown, int &groups,
                                       int &duplicates);
};
