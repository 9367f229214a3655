/*
 * Fills the fields of the about box once, in the constructor, from the application's version texts
 * and the row count kept in the settings. Each line edit is widened right after its text is set,
 * and the dialog then adjusts to the result.
 */
#include "ui/widgets/aboutdialog.h"

#include "core/appaccess.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/systeminfo.h"
#include "io/excelfiles.h"
#include "ui_aboutdialog.h"

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::AboutDialog>())
{
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("About %1").arg(productName()));
    m_ui->m_productLineEdit->setText(
        QStringLiteral("%1 for %2").arg(productName(), QStringLiteral("Linux (64 bit)")));
    // Must follow setText(), because the width is measured from the text the field holds at that
    // moment.
    fitToText(m_ui->m_productLineEdit);
    m_ui->m_versionLineEdit->setText(versionText());
    fitToText(m_ui->m_versionLineEdit);
    m_ui->m_buildLineEdit->setText(buildDateTimeText());
    fitToText(m_ui->m_buildLineEdit);

    const Settings *store = settings();
    // Without a settings store the count is 0 and formatDate() gets a null date.
    const quint64 rows = store ? store->totalRowsProcessed() : 0;
    const QDate since = store ? store->totalRowsProcessedStartDate() : QDate();
    m_ui->m_processedLineEdit->setText(
        QStringLiteral("%1 rows since %2").arg(QLocale().toString(rows), formatDate(since)));
    fitToText(m_ui->m_processedLineEdit);

    // QT_VERSION_STR is fixed at compile time, so a newer Qt loaded at run time does not show
    // here.
    m_ui->m_librariesLabel->setText(QStringLiteral("%1 uses:<br>Qt v%2<br>its own spreadsheet layer v%3")
                                        .arg(productName(), QStringLiteral(QT_VERSION_STR),
                                             spreadsheetLibraryVersionText()));
    adjustSize();
}

AboutDialog::~AboutDialog() = default;

void AboutDialog::fitToText(QLineEdit *edit)
{
    // Five percent is added for the field's frame and inner margins: a text 200 pixels wide gives
    // a minimum of 210.
    edit->setMinimumWidth(int(edit->fontMetrics().horizontalAdvance(edit->text()) * 1.05));
}
