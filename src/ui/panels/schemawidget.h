#pragma once

#include "io/schema.h"

#include <QWidget>

class InputNode;
class QComboBox;
class QToolButton;

// The "Use schema:" row of the input panel: whether the item applies its
// schema, and a button that edits it. Switching the schema off keeps its
// names and actions for when it is switched on again.
class SchemaWidget : public QWidget
{
    Q_OBJECT

public:
    SchemaWidget(QWidget *parent, InputNode *node);

    Schema schema() const { return m_schema; }
    QComboBox *comboBox() const { return m_comboBox; }
    QToolButton *editButton() const { return m_editButton; }

signals:
    void changed();

public slots:
    void onShowChanged();
    void onExpandClicked();

private:
    bool isYes() const;

    QComboBox *m_comboBox = nullptr;
    QToolButton *m_editButton = nullptr;
    InputNode *m_node = nullptr;
    Schema m_schema;
};
