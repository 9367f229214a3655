/*
 * Runs the cycle of preview and Apply for the rename tools. The subclass calls setUpPreview()
 * first, which stores the label and buttons that both slots use. From then on onEdited() asks
 * change() for a count without altering anything, and onApply() calls the same function to alter
 * the table.
 */
#include "ui/parameters/renametooldialog.h"

#include "core/busycursor.h"
#include "core/windowutils.h"
#include "ui/parameters/renamecolumnstablewidget.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

RenameToolDialog::RenameToolDialog(RenameColumnsTableWidget *table, const QString &geometryKey)
    : QDialog(table, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_table(table),
      m_geometryKey(geometryKey)
{
}

RenameToolDialog::~RenameToolDialog()
{
    saveWindowGeometry(this, m_geometryKey);
}

QSize RenameToolDialog::sizeHint() const
{
    return QSize(600, QDialog::sizeHint().height());
}

void RenameToolDialog::setUpPreview(QLabel *label, QDialogButtonBox *buttons)
{
    m_label = label;
    m_buttons = buttons;
    // Calls the subclass's change(), which the base constructor could not reach, and which reads a
    // form that has to exist by now.
    onEdited();
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &RenameToolDialog::onApply);
    restoreWindowGeometry(this, m_geometryKey, true);
}

void RenameToolDialog::onEdited()
{
    BusyCursor busy;
    QString example;
    const int count = change(false, example);
    if (count == 0) {
        m_label->setText(QStringLiteral("No changes"));
    } else {
        // One change reads: 1 name, "a"->"b". Three read: 3 names, E.g.: "a"->"b".
        m_label->setText(QStringLiteral("'Apply' will change %1 %2, %3%4")
                             .arg(count)
                             .arg(count == 1 ? QStringLiteral("name") : QStringLiteral("names"),
                                  count < 2 ? QString() : QStringLiteral("E.g.: "), example));
    }
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(count != 0);
}

void RenameToolDialog::onApply()
{
    BusyCursor busy;
    QString example;
    change(true, example);
    // Stays off until the next edit runs a new preview.
    m_buttons->button(QDialogButtonBox::Apply)->setEnabled(false);
    m_label->setText(QStringLiteral("Changes applied"));
}
