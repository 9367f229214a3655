/*
 * Switches a widget's updates off, and on again at destruction if it was the one to stop them.
 */
#include "core/updateblocker.h"

#include <QWidget>

UpdateBlocker::UpdateBlocker(QWidget *widget)
    : m_widget(widget)
{
    if (m_widget && m_widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
        m_disabledUpdates = true;
    }
}

UpdateBlocker::~UpdateBlocker()
{
    if (m_widget && m_disabledUpdates)
        m_widget->setUpdatesEnabled(true);
}
