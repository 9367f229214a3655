#include "ui/panels/browsefilewidget.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/textutilities.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

BrowseFileWidget::BrowseFileWidget(QWidget *parent, const QString &text, int mode, bool severalSheets)
    : QWidget(parent), m_mode(mode), m_severalSheets(severalSheets)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_lineEdit = new QLineEdit(QDir::toNativeSeparators(text), this);
    m_browseButton = new QToolButton(this);
    m_browseButton->setText(QStringLiteral("..."));
    m_browseButton->setToolTip(mode == 0 ? QStringLiteral("Click to choose the file to read.")
                                         : QStringLiteral("Click to choose the file to write."));
    layout->addWidget(m_lineEdit, 1);
    layout->addWidget(m_browseButton);
    setFocusProxy(m_lineEdit);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &BrowseFileWidget::pathChanged);
    connect(m_browseButton, &QToolButton::clicked, this, &BrowseFileWidget::onBrowse);
}

QString BrowseFileWidget::path(bool unedited) const
{
    return unedited ? m_lineEdit->text() : withoutBracketedPart(m_lineEdit->text());
}

void BrowseFileWidget::setPath(const QString &text)
{
    m_lineEdit->setText(text);
}

QString BrowseFileWidget::sheet() const
{
    return textInBrackets(m_lineEdit->text());
}

QStringList BrowseFileWidget::sheets() const
{
    return splitBracketed(m_lineEdit->text());
}

void BrowseFileWidget::onBrowse()
{
    const QString current = path(false);
    const QString start = current.isEmpty() ? (m_mode == 0 ? app()->inputFolder() : app()->outputFolder()) : current;
    QString chosen;
    if (m_mode == 0) {
        chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open"), start,
                                              settings()->inputFileDialogFilter(), nullptr, fileDialogOptions());
    } else {
        QString filter;
        chosen = getSaveFileNameWithSuffix(this, QStringLiteral("Save"), start,
                                           settings()->outputFileDialogFilter(), &filter);
    }
    if (chosen.isEmpty())
        return;
    // A chosen file keeps the sheets that were named.
    const QString bracketed = m_lineEdit->text().mid(withoutBracketedPart(m_lineEdit->text()).size());
    m_lineEdit->setText(QDir::toNativeSeparators(chosen) + bracketed);
    emit pathChanged();
}
