#pragma once

#include "transform/transform.h"

#include <vector>

class CellStore;
class KeyRowIndex;

// Places the bottom dataset's columns to the right of the top dataset's,
// pairing rows by equal keys (inner, left, right or full outer join) or by
// row number.
class TransformJoin : public Transform
{
    Q_OBJECT

public:
    int typeId() const override { return 28; }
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
    QString description() const override;
    QString iconFileName() const override;
    int minimumInputs() const override { return 2; }
    int maximumInputs() const override { return 2; }
    bool usesDateFormats() const override { return false; }
    bool supportsExploreKeys() const override { return true; }
    QString topKeyParameterName() const override;
    QString bottomKeyParameterName() const override;
    QString caseSensitiveParameterName() const override;
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

private:
    struct Options;
    Dataset joinByKey(const Dataset &top, const Dataset &bottom, const Options &options, bool &error);
    // Finds each top row's group of bottom rows and counts the rows each
    // range of top rows makes (matched, then unmatched); false, with the
    // item's error or the ceiling's stop, when the result would not fit.
    bool sizeJoin(const CellStore &topCells, int topColumn, const KeyRowIndex &bottomRows, bool includeTop,
                  int resultWidth, bool textsShared, int parts, std::vector<int> *topGroups, std::vector<std::vector<qint64>> *rowsOfPart,
                  bool &error);
    Dataset joinByRowNumber(const Dataset &top, const Dataset &bottom, const Options &options);
};
