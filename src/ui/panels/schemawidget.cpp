/*
 * Keeps a copy of the node's schema in step with a No/Yes combo box and an edit button. Results
 * stay in m_schema, and changed() tells listeners to fetch it with schema(); the node itself is
 * not written here. Both slots can set the schema, and onExpandClicked() may switch the combo box,
 * which runs onShowChanged() again.
 */
#include "ui/panels/schemawidget.h"

#include "io/inputnode.h"
#include "ui/panels/compactrow.h"
#include "ui/panels/schemadialog.h"

#include <QComboBox>
#include <QToolButton>

SchemaWidget::SchemaWidget(QWidget *parent, InputNode *node) : QWidget(parent), m_node(node), m_schema(node->schema())
{
    createCompactRowLayout(this);
    m_comboBox = addCompactRowCombo(
        this, QStringLiteral("Use a schema to manage what happens if columns are added, removed or change position in "
                             "the input."));
    m_comboBox->addItems({QStringLiteral("No"), QStringLiteral("Yes")});
    m_comboBox->setCurrentIndex(m_schema.inUse ? 1 : 0);
    m_editButton = addEllipsisButton(this, m_comboBox, QStringLiteral("Edit the input schema."));
    m_editButton->setVisible(isYes());

    m_schema.inUse = isYes();
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SchemaWidget::onShowChanged);
    connect(m_editButton, &QToolButton::clicked, this, &SchemaWidget::onExpandClicked);
}

bool SchemaWidget::isYes() const
{
    return m_comboBox->currentIndex() == 1;
}

void SchemaWidget::onShowChanged()
{
    m_editButton->setVisible(isYes());
    // Switching on a schema that is not in use opens the editor at once.
    if (!m_schema.inUse && isYes())
        onExpandClicked();
    // The combo box is read again because a cancelled editor has just put it back to "No". That
    // step ran this slot in a nested call, so changed() is then emitted twice, both times with the
    // schema off.
    m_schema.inUse = isYes();
    emit changed();
}

void SchemaWidget::onExpandClicked()
{
    // Column names are asked for only from a finished node; otherwise the dialog gets an empty
    // list and disables its import button.
    const QStringList names = m_node->isFinished() ? m_node->inputColumnNames() : QStringList();
    SchemaDialog dialog(this, m_schema, names);
    if (dialog.exec() == QDialog::Accepted) {
        const Schema edited = dialog.schema();
        if (edited != m_schema) {
            m_schema = edited;
            emit changed();
        }
    }
    // A schema without names is not in use.
    if (!m_schema.inUse && m_comboBox->currentIndex() != 0)
        m_comboBox->setCurrentIndex(0);
}
