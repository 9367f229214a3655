#pragma once

#include <QList>
#include <QScrollArea>

#include "transform/transform.h"

class ActionButton;
class ActionPaneWidgets;
class Connection;
class Node;


// The left pane of the main window: a scroll area around the palette of
// buttons that add items to the flow.
class ActionPane : public QScrollArea
{
    Q_OBJECT

public:
    // Builds the palette with one button per kind of transforms.
    ActionPane(const QList<Transform *> &transforms, QWidget *parent = nullptr);

    ActionPaneWidgets *widgets() const { return m_widgets; }

    void resetFilter();
    void setItems(const QList<Node *> &nodes);
    void updateSelection(const QList<Node *> &nodes, const QList<Connection *> &connections);
    void focusFilter();
    void showInputTip();
    void updateColors();
    void updateIcons();
    ActionButton *toFileButton() const;

signals:
    void inputFileClicked();
    void inputClipboardClicked();
    void addedTransform(Transform *transform);
    void outputFileClicked();
    void highlightTransformNodes(bool on, int transformType);

public slots:
    void onTransformNodeAddedByUser(const QString &internalTransformName);

private:
    ActionPaneWidgets *m_widgets;
};
