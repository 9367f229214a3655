/*
 * Builds the window from its form and gives callers the icon and text labels themselves, to change
 * picture and wording on.
 */
#include "ui/widgets/checkupdatesdlg.h"

#include "core/theme.h"
#include "ui_checkupdatesdlg.h"

CheckUpdatesDlg::CheckUpdatesDlg(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint),
      m_ui(std::make_unique<Ui::CheckUpdatesDlg>())
{
    m_ui->setupUi(this);
    m_ui->m_icon->setPixmap(themedPixmap(QStringLiteral("cloud-download@1x.png")));
}

// Defined here because deleting the form needs its complete class, which the header only declares.
CheckUpdatesDlg::~CheckUpdatesDlg() = default;

QLabel *CheckUpdatesDlg::iconLabel() const
{
    return m_ui->m_icon;
}

QLabel *CheckUpdatesDlg::textLabel() const
{
    return m_ui->m_label;
}
