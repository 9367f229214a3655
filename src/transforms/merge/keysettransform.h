#pragma once

#include "transform/transform.h"

// The common ground of Intersect and Subtract: a key column of the top input
// ("Column_1"), one of the bottom input ("Column_2"), found at run time by
// their sources, and a case switch. The key parameters follow their items
// when the items change places.
class KeySetTransform : public Transform
{
    Q_OBJECT

public:
    int category() const override { return Merge; }
    bool isAdvanced() const override { return true; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    bool orderInputs(const QList<SourceItem *> &inputs) override;
    int minimumInputs() const override { return 2; }
    int maximumInputs() const override { return 2; }
    bool usesDateFormats() const override { return false; }
    bool supportsExploreKeys() const override { return true; }
    QString topKeyParameterName() const override;
    QString bottomKeyParameterName() const override;
    QString caseSensitiveParameterName() const override;

protected:
    struct Keys
    {
        const Dataset *top = nullptr;
        const Dataset *bottom = nullptr;
        const Parameter *topKey = nullptr;
        const Parameter *bottomKey = nullptr;
        // 0-based; -1 when not chosen or gone from the dataset.
        int topColumn = -1;
        int bottomColumn = -1;
        bool caseSensitive = true;

        bool hasColumns() const { return topColumn >= 0 && bottomColumn >= 0; }
    };

    // The top and bottom key parameters with their tooltips. Suggests the
    // key columns for a new item.
    void addKeyParameters(const QList<SourceItem *> &inputs, const QString &topToolTip,
                          const QString &bottomToolTip);
    void addCaseSensitiveParameter(bool applyDefaults);
    void suggestKeys(bool applyDefaults);
    // False when a parameter is missing.
    bool readKeys(const QList<SourceItem *> &inputs, Keys &keys) const;
};
