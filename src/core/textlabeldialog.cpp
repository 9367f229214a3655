/*
 * Builds a small window with a word-wrapped text, which the mouse can select for copying, above a
 * Close button; the widgets are children of the dialog and go with it.
 */
#include "core/textlabeldialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TextLabelDialog::TextLabelDialog(const QString &title, const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_label(new QLabel(text, this))
{
    setWindowTitle(title);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role, so its click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(buttons);
}

QString TextLabelDialog::text() const
{
    return m_label->text();
}
