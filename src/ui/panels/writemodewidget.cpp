/*
 * Builds two combo boxes whose current indexes are the settings themselves, so no separate copy of
 * either mode is kept. The second combo box shows only for an Excel output in overwrite mode;
 * updateVisibility() works this out again after each change of the write mode or the Excel flag.
 * User changes leave through the two signals, whereas setExcel() emits nothing.
 */
#include "ui/panels/writemodewidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/windowutils.h"
#include "ui/panels/compactrow.h"
#include "ui/panels/writemodecombobox.h"

#include <QHBoxLayout>

WriteModeWidget::WriteModeWidget(QWidget *parent, int writeMode, int overwriteMode, bool isExcel)
    : QWidget(parent),
      m_writeModeCombo(new WriteModeComboBox(this)),
      m_overwriteCombo(new QComboBox(this)),
      m_isExcel(isExcel)
{
    QHBoxLayout *layout = createCompactRowLayout(this);

    // Items are added in enum order because writeMode() returns the index as the mode. This holds
    // only while Disabled is 0 and the values up to New have no gaps.
    for (int mode = int(WriteMode::Disabled); mode <= int(WriteMode::New); ++mode)
        m_writeModeCombo->addItem(writeModeText(mode));
    m_writeModeCombo->setCurrentIndex(writeMode);
    // The texts must stay in the order of the places %1 to %4, which this one call fills together.
    m_writeModeCombo->setToolTip(QStringLiteral("%1=Do not write to this file.\n%2=Write to file, overwriting any "
                                                "existing file/sheet.\n%3=Write to file, appending to any existing "
                                                "file.\n%4=Write to file only if it doesn't already exist.")
                                     .arg(writeModeText(WriteMode::Disabled), writeModeText(WriteMode::Overwrite),
                                          writeModeText(WriteMode::Append), writeModeText(WriteMode::New)));
    m_overwriteCombo->addItems({QStringLiteral("File"), QStringLiteral("Sheet")});
    // Index 1 is the sheet; every other value, such as 0 or -1, falls back to the whole file.
    m_overwriteCombo->setCurrentIndex(overwriteMode == 1 ? 1 : 0);
    m_overwriteCombo->setToolTip(QStringLiteral(
        "Choose whether to overwrite the whole Excel file or just just the named sheet.\nChoose 'Sheet' if you want to "
        "keep existing sheets (e.g. when writing more than one sheet to the same Excel file).\nChoose 'File' if the "
        "file will only have 1 sheet (it is faster)."));
    installMouseWheelFilter(m_writeModeCombo);
    installMouseWheelFilter(m_overwriteCombo);
    layout->addWidget(m_writeModeCombo);
    layout->addWidget(m_overwriteCombo);
    updateVisibility();

    // Connected after the initial indexes are set, so building the row emits neither signal.
    connect(m_writeModeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WriteModeWidget::onWriteModeChanged);
    // Passed straight on as a signal: this choice doesn't affect which controls are visible.
    connect(m_overwriteCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WriteModeWidget::excelOverwriteModeChanged);
}

int WriteModeWidget::writeMode() const
{
    return m_writeModeCombo->currentIndex();
}

int WriteModeWidget::excelOverwriteMode() const
{
    // Also answers while the combo box is hidden, with the last choice made.
    return m_overwriteCombo->currentIndex();
}

void WriteModeWidget::setExcel(bool isExcel)
{
    m_isExcel = isExcel;
    updateVisibility();
}

void WriteModeWidget::onWriteModeChanged()
{
    updateVisibility();
    emit writeModeChanged();
}

void WriteModeWidget::updateVisibility()
{
    m_overwriteCombo->setHidden(!m_isExcel || writeMode() != int(WriteMode::Overwrite));
}
