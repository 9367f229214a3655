#pragma once

#include "transform/transform.h"
#include "transforms/format/directionoptions.h"

#include <QStringList>

// The base of Fill, Unfill and Slide: one input, the direction options, and
// a result computed from the input and those options. A kind hands in what
// tells it apart and computes its cells.
class DirectionTransform : public Transform
{
    Q_OBJECT

public:
    struct Kind
    {
        int typeId;
        bool advanced;
        QString name; // displayed and saved
        QString description;
        QStringList keywords;
        DirectionOptions::ToolTips toolTips;
    };

    int typeId() const override { return m_kind.typeId; }
    QSet<QString> keywords() const override;
    int category() const override { return Format; }
    bool isAdvanced() const override { return m_kind.advanced; }
    bool supportsCompareChanges() const override { return true; }
    bool keepsCellMarks() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    QString displayName() const override { return m_kind.name; }
    QString typeName() const override { return m_kind.name; }
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override { return m_kind.description; }
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }
    bool hasDependentParameters() const override { return true; }
    ParameterStates parameterStates() const override;

protected:
    explicit DirectionTransform(Kind kind) : m_kind(std::move(kind)) {}
    // The output for the input, with the options read.
    virtual Dataset transformCells(const Dataset &input, const DirectionOptions &options) = 0;
    // The result text of the kinds that count changed and unchanged cells.
    void setCellCountsText(qint64 changed, const Dataset &output, const DirectionOptions &options);

private:
    Kind m_kind;
};
