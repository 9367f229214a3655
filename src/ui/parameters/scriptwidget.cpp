/*
 * Sets up the script form and its expand button. Toggling the button stores nothing: sizeHint()
 * reads its checked state, and onExpandChanged makes the layout ask for the hint again.
 */
#include "ui/parameters/scriptwidget.h"

#include "core/windowutils.h"
#include "ui_scriptwidget.h"

ScriptWidget::ScriptWidget(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::ScriptWidget>())
{
    m_ui->setupUi(this);
    layout()->setContentsMargins(1, 1, 1, 1);
    // Tab leaves the script: the panel's other options stay reachable by keyboard.
    m_ui->m_scriptEdit->setTabChangesFocus(true);
    connect(m_ui->m_expandToolButton, &QToolButton::toggled, this, &ScriptWidget::onExpandChanged);
}

// Defined where Ui::ScriptWidget is complete, so the unique_ptr can delete it.
ScriptWidget::~ScriptWidget() = default;

QSize ScriptWidget::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    if (m_ui->m_expandToolButton->isChecked())
        size.setHeight(availableScreenHeight(this));
    return size;
}

void ScriptWidget::onExpandChanged()
{
    // Without this call the layout would keep using the earlier hint.
    updateGeometry();
}
