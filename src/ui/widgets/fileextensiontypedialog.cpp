/*
 * Lets the user pick a format for a file extension from a combo box, and packs that question into
 * a callable. The constructor adds one entry per offered format with its number as item data, and
 * fileType() reads that number back. chooser() returns either a function that runs the dialog
 * modally or one that logs the fallback and returns it, so the caller asks the same way with or
 * without a window.
 */
#include "ui/widgets/fileextensiontypedialog.h"

#include "core/fileformatcatalog.h"
#include "io/fileformat.h"
#include "core/windowutils.h"
#include "ui/widgets/helptopics.h"

#include "ui_fileextensiontypedialog.h"

#include <QDebug>

FileExtensionTypeDialog::FileExtensionTypeDialog(QWidget *parent, const QString &extension,
                                                 const QList<int> &formats)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::FileExtensionTypeDialog>())
{
    m_ui->setupUi(this);
    // arg() fills the place marker in the form's own label text, so that text has to keep one.
    m_ui->m_label->setText(m_ui->m_label->text().arg(extension));
    for (const int format : formats)
        m_ui->m_comboBox->addItem(fileFormatName(format), format);
    installMouseWheelFilter(m_ui->m_comboBox);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::helpRequested, this, &FileExtensionTypeDialog::onHelpRequested);
}

FileExtensionTypeDialog::~FileExtensionTypeDialog() = default;

int FileExtensionTypeDialog::fileType() const
{
    // With an empty format list there is no current item, and the invalid QVariant turns into 0.
    return m_ui->m_comboBox->currentData().toInt();
}

QComboBox *FileExtensionTypeDialog::comboBox() const
{
    return m_ui->m_comboBox;
}

void FileExtensionTypeDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("File_formats"), this);
}

FileExtensionTypeDialog::Chooser FileExtensionTypeDialog::chooser(bool interactive)
{
    if (!interactive) {
        return [](QWidget *, const QString &extension, const QList<int> &, int fallback) {
            const QString taken = fallback == FileFormatCatalog::noFileType ? QStringLiteral("no file type")
                                                                             : fileFormatName(fallback);
            qInfo().noquote() << QStringLiteral("No file type is set for extension '%1': taking %2.")
                                     .arg(extension, taken);
            return fallback;
        };
    }
    return [](QWidget *parent, const QString &extension, const QList<int> &formats, int fallback) {
        FileExtensionTypeDialog dialog(parent, extension, formats);
        // Cancel, Escape and the window's close button all end here with the fallback.
        return dialog.exec() == QDialog::Accepted ? dialog.fileType() : fallback;
    };
}
