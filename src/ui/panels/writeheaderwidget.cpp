/*
 * Lays out two check boxes in a row and hides the second while it has no effect. The check boxes
 * hold the user's choices; only the write mode is kept as a member, handed in by the constructor
 * and setWriteMode(). A toggle of either box ends in changed(), while a new write mode adjusts the
 * row without a signal.
 */
#include "ui/panels/writeheaderwidget.h"

#include "core/enums.h"

#include <QCheckBox>
#include <QHBoxLayout>

WriteHeaderWidget::WriteHeaderWidget(QWidget *parent, int writeMode, bool writeHeader, bool firstAppendOnly)
    : QWidget(parent),
      m_writeMode(writeMode),
      m_writeHeaderCheckBox(new QCheckBox(QStringLiteral("write header"), this)),
      m_firstAppendOnlyCheckBox(new QCheckBox(QStringLiteral("if empty"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_writeHeaderCheckBox->setChecked(writeHeader);
    m_writeHeaderCheckBox->setToolTip(QStringLiteral("Check to write the header to the file."));
    m_firstAppendOnlyCheckBox->setChecked(firstAppendOnly);
    m_firstAppendOnlyCheckBox->setToolTip(QStringLiteral(
        "Check to only write the header if the file (sheet for Excel) is currently empty (and not for subsequent "
        "appends)."));
    layout->addWidget(m_writeHeaderCheckBox);
    layout->addSpacing(10);
    layout->addWidget(m_firstAppendOnlyCheckBox);
    layout->addStretch(1);
    updateVisibility();
    // Connected last, so that setting the initial check states above doesn't emit changed().
    connect(m_writeHeaderCheckBox, &QCheckBox::toggled, this, &WriteHeaderWidget::onWriteHeaderChecked);
    connect(m_firstAppendOnlyCheckBox, &QCheckBox::toggled, this, &WriteHeaderWidget::onFirstAppendOnlyChecked);
}

bool WriteHeaderWidget::isWriteHeader() const
{
    return m_writeHeaderCheckBox->isChecked();
}

bool WriteHeaderWidget::isFirstAppendOnly() const
{
    return m_firstAppendOnlyCheckBox->isChecked();
}

void WriteHeaderWidget::setWriteMode(int writeMode)
{
    m_writeMode = writeMode;
    updateVisibility();
}

void WriteHeaderWidget::onWriteHeaderChecked()
{
    // The row is adjusted before changed() goes out, so a listener finds it in its new state.
    updateVisibility();
    emit changed();
}

void WriteHeaderWidget::onFirstAppendOnlyChecked()
{
    emit changed();
}

// Needs both conditions: append with the header on shows the box, append with it off or any other
// mode hides it. Hiding leaves the check state alone.
void WriteHeaderWidget::updateVisibility()
{
    // setVisible(true) on a widget without a shown parent would make it a window.
    m_firstAppendOnlyCheckBox->setHidden(m_writeMode != int(WriteMode::Append) || !isWriteHeader());
}
