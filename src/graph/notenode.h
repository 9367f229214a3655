#pragma once

#include "graph/node.h"

#include <QColor>
#include <QList>

struct NoteColor
{
    QColor color;
    QString name;
};

// A comment in the flow: a coloured box of wrapped text that may point in one
// direction like a speech bubble. Notes take no connections and never run.
class NoteNode : public Node
{
    Q_OBJECT

public:
    NoteNode();
    NoteNode(int id, const QString &comment, int arrow, const QColor &color);
    ~NoteNode() override;

    int arrow() const { return m_arrow; }
    void setArrow(int arrow);
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    static QList<NoteColor> noteColors();
    // The comment cut to 256 characters, or 512 in the long form.
    QString nameText(bool longForm) const;

    Node *clone() const override;
    void setComment(const QString &comment) override;
    QString displayName() const override;
    QColor borderColor(bool plain) const override;
    QColor fillColor(bool plain) const override;
    QColor textColor(bool plain) const override;
    int state() const override;
    bool canProcess() const override { return false; }
    int maxInputs() const override { return 0; }
    int maxOutputs() const override { return 0; }
    void process(bool recurse, bool releaseUpstream) override;
    QVariantList stateValues() const override;
    int statusIcon() const override { return 6; }
    QString description() const override;
    QString helpTopic() const override;
    bool showsTiming() const override { return false; }
    void refreshParameters() override {}
    void remapColumnIds(const QHash<int, int> &) override {}
    SummaryRows propertyRows(bool, bool) const override { return SummaryRows(); }
    SummaryRows optionRows() const override { return SummaryRows(); }
    QString resultText() const override { return QString(); }
    int type() const override { return NoteType; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

    // The outline of a note with its arrow inside the box rectangle.
    static QPolygonF shapePolygon(const QRectF &box, int arrow, QRectF *shrunkBox);

protected:
    bool computeDataset() override { return true; }

private:
    int m_arrow = 0;
    QColor m_color;
    int m_cachedTextSize = -1;
};
