/*
 * Lets the user pick a locale in a modal-style window around a LocaleWidget. The caller passes the
 * current locale in and reads the chosen one back through locale(); the dialog itself applies
 * nothing.
 */
#include "ui/panels/localedialog.h"

#include "core/windowutils.h"
#include "ui/panels/localewidget.h"
#include "ui/widgets/helptopics.h"

#include "ui_localedialog.h"

namespace {
const QString geometryKey = QStringLiteral("locale_window_geometry");
}

LocaleDialog::LocaleDialog(QWidget *parent, const QLocale &current)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::LocaleDialog>())
{
    m_ui->setupUi(this);
    // False selects the texts and default for a single document. The call comes before the
    // connection to onModified, so the window starts unmodified.
    m_ui->m_localeWidget->setLocale(current, false);
    connect(m_ui->m_localeWidget, &LocaleWidget::changed, this, &LocaleDialog::onModified);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::helpRequested, this, &LocaleDialog::onHelpRequested);
    restoreWindowGeometry(this, geometryKey);
}

LocaleDialog::~LocaleDialog()
{
    // Saving here keeps the geometry whether the dialog was accepted or cancelled.
    saveWindowGeometry(this, geometryKey);
}

QLocale LocaleDialog::locale() const
{
    return m_ui->m_localeWidget->locale();
}

LocaleWidget *LocaleDialog::localeWidget() const
{
    return m_ui->m_localeWidget;
}

void LocaleDialog::onModified()
{
    setWindowModified(true);
}

void LocaleDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Locale"), this);
}
