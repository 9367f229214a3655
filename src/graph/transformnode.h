#pragma once

#include "graph/node.h"

#include <memory>

class Transform;

// The item that runs one transform on the datasets of the items connected
// into it. It owns the transform, a clone of its kind's prototype.
class TransformNode : public Node
{
    Q_OBJECT

public:
    // A new item: the next free id.
    explicit TransformNode(std::unique_ptr<Transform> transform);
    // A stored item (documents, undo copies).
    TransformNode(int id, const QString &comment, std::unique_ptr<Transform> transform);
    ~TransformNode() override;

    Transform *transform() const { return m_transform.get(); }

    Node *clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    QColor borderColor(bool plain) const override;
    QColor fillColor(bool plain) const override;
    QColor textColor(bool plain) const override;
    void removeLinkedItem(Connection *connection) override;
    bool canProcess() const override { return upstreamUpToDate(); }
    int boxShape() const override { return 1; }
    int maxInputs() const override;
    int maxOutputs() const override { return unlimited; }
    bool hasWarnings() const override;
    QString warningsText(bool skipEmpty) const override;
    bool hasInformation() const override;
    QString informationText(bool skipEmpty) const override;
    QVariantList stateValues() const override;
    QString description() const override;
    QString helpTopic() const override;
    void refreshParameters() override;
    void remapColumnIds(const QHash<int, int> &itemIds) override;
    SummaryRows propertyRows(bool skipGeneral, bool withOptions) const override;
    SummaryRows optionRows() const override;
    QString resultText() const override;
    int type() const override { return TransformType; }

    virtual int minimumInputs() const;
    // Hands the column parameters their sources among the upstream items.
    virtual void inputsChanged(bool connected);
    // True when the transform depends on the order of its inputs and it changed.
    bool inputOrderChanged();
    bool hasMultipleInputs() const;
    // Parameters that name columns of the sources (counted before a disconnection).
    int columnParameterCount() const;
    bool supportsCompareChanges() const;
    bool hasVerifyResults() const;

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

protected:
    bool computeDataset() override;
    void finishProcessing() override;

private:
    QList<SourceItem *> sortedInputs() const;
    void paintChangeMarks(QPainter *painter);

    std::unique_ptr<Transform> m_transform;
};

// The warning of an item with fewer upstream connections than its kind needs.
QString upstreamCountWarning(int minimumInputs, int maximumInputs);
