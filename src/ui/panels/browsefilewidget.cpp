/*
 * Lets the user type or browse for a file location and reports it once it has passed the checks.
 * Both routes refuse blocked extensions, may ask for the sheets of an Excel file being read, and
 * end in accept, which stores the text and emits pathChanged. The stored accepted text is the
 * reference for the whole widget: a text equal to it is not reported, and a refused edit is
 * replaced by it. The line edit holds the full text including any bracketed sheets, and the
 * getters parse it afresh on each call.
 */
#include "ui/panels/browsefilewidget.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/filedialogs.h"
#include "core/fileformatkind.h"
#include "core/messagebox.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "core/windowutils.h"
#include "io/excelsheetlist.h"
#include "io/filenamemacros.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

QString readToolTip(bool multipleSheets)
{
    QString tip = QStringLiteral("Choose the file to read from.");
    if (multipleSheets) {
        // The brackets and the comma are filled in through arg, so the first example reads
        // 'myfile.xlsx[sheet1,sheet2]' and the second 'myfile.xlsx[*]'.
        tip += QStringLiteral(" For Excel add sheet names or a wildcard inside %1%2.\nE.g. 'myfile.xlsx%1sheet1%3sheet2%2' "
                              "or 'myfile.xlsx%1*%2'.")
                   .arg(QStringLiteral("["), QStringLiteral("]"), QStringLiteral(","));
    } else {
        tip += QStringLiteral(" For Excel add a sheet name inside [].\nE.g. 'myfile.xlsx[mysheet]'.");
    }
    return tip;
}

QString writeToolTip()
{
    const QString alias = QStringLiteral("<alias>");
    // The three values are replaced in a single pass, so a percent sign inside a macro text is not
    // taken for another placeholder.
    return QStringLiteral("Choose the file to write to.\nFor Excel you can optionally add the sheet name inside [].\n "
                          "E.g. 'myfile.xlsx[mysheet]'.\nYou can dynamically set the file name from an input file "
                          "name.\n E.g. 'output_for_%1.csv', where %2 is an input file alias.\nOr you can include the "
                          "current date in the file name.\n E.g. 'output_%3.csv'.\nSee 'File name variables' in the "
                          "help for more details.\nNote that the file type is set by the 'Type' field, not the file "
                          "extension.")
        .arg(aliasFnameMacro(alias), alias, datetimeMacro());
}

} // namespace

// A mode other than Write is treated as Read, so m_mode holds one of the two enum values whatever
// number is passed.
BrowseFileWidget::BrowseFileWidget(QWidget *parent, const QString &path, int mode, bool multipleSheets)
    : QWidget(parent), m_mode(mode == Write ? Write : Read), m_multipleSheets(multipleSheets)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHorizontalStretch(1);
    setSizePolicy(policy);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    m_lineEdit = new HighlightEmptyLineEdit(this);
    m_lineEdit->setText(QDir::toNativeSeparators(path));
    m_lineEdit->setSizePolicy(policy);
    m_browseButton = new QToolButton(this);
    m_browseButton->setText(QString(QChar(0x2026)));
    m_browseButton->setMaximumHeight(sizeHintHeight(m_lineEdit));
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_browseButton);
    setToolTip(m_mode == Write ? writeToolTip() : readToolTip(multipleSheets));
    setFocusProxy(m_lineEdit);
    // Read back from the field rather than from path, because the separators may have been
    // converted: on Windows "C:/a.csv" is shown with backslashes, and comparing with the original
    // would make an unchanged text look new.
    m_acceptedText = m_lineEdit->text();
    connect(m_browseButton, &QToolButton::clicked, this, &BrowseFileWidget::onBrowseClicked);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &BrowseFileWidget::onPathEdited);
}

QString BrowseFileWidget::path(bool raw) const
{
    return raw ? m_lineEdit->text() : withoutBracketedPart(m_lineEdit->text());
}

QString BrowseFileWidget::sheet() const
{
    return textInBrackets(m_lineEdit->text());
}

QStringList BrowseFileWidget::sheets() const
{
    QStringList names = splitBracketed(m_lineEdit->text());
    // Empty names are dropped, so an empty list tells onPathEdited that no sheet was named.
    names.removeAll(QString());
    return names;
}

void BrowseFileWidget::setPath(const QString &text)
{
    // QLineEdit::setText also clears the modified flag, so leaving the field afterwards doesn't
    // make onPathEdited treat this text as typed.
    m_lineEdit->setText(text);
    m_acceptedText = text;
}

QLineEdit *BrowseFileWidget::lineEdit() const
{
    return m_lineEdit;
}

QString BrowseFileWidget::askForFile(const QString &currentPath)
{
    QString start = currentPath;
    if (start.isEmpty() && app())
        start = m_mode == Write ? app()->outputFolder() : app()->inputFolder();
    if (m_mode == Write) {
        const QString filters = settings()->outputFileDialogFilter();
        // The filter is matched to the current path, not to the start folder, which may have been
        // put in for an empty path.
        QString filter = fileFilterForPath(currentPath, filters);
        return getSaveFileNameWithSuffix(this, QStringLiteral("Save"), start, filters, &filter);
    }
    const QString filters = settings()->inputFileDialogFilter();
    QString filter = fileFilterForPath(currentPath, filters);
    // A cancelled dialog's empty result stays empty through the conversion, which is what
    // onBrowseClicked tests for.
    return QDir::toNativeSeparators(
        chooseOpenFileName(this, QStringLiteral("Open"), start, filters, &filter, fileDialogOptions()));
}

void BrowseFileWidget::onBrowseClicked()
{
    // The dialog gets the bare file path: for "book.xlsx[Sheet1]" it starts from "book.xlsx".
    const QString chosen = askForFile(path(false));
    if (chosen.isEmpty() || refuseBlockedExtension(chosen))
        return;
    // A new file starts without the previous file's sheets.
    QString result = chosen;
    if (m_mode == Read) {
        const int fileType = settings()->inputFileType(this, chosen, int(FileFormat::NoFormat), true);
        if (fileType == int(FileFormat::NoFormat))
            return;
        if (isExcelFormat(fileType))
            result = withChosenSheets(fileType, chosen);
    }
    // Empty means that no sheet was chosen, which cancels the whole browse. This differs from
    // onPathEdited, where the typed path is kept without a sheet.
    if (result.isEmpty() || result == m_acceptedText)
        return;
    // The field is set before accept emits, so that a handler calling path() or sheets() reads the
    // new location.
    m_lineEdit->setText(result);
    accept(result);
}

void BrowseFileWidget::onPathEdited()
{
    // editingFinished also comes when the field merely loses focus. The modified flag is set only
    // by user editing, so text placed by the program stops here.
    if (!isEnabled() || !m_lineEdit->isModified())
        return;
    // Cleared before any message box can open: the box takes the focus, which can emit
    // editingFinished again, and that nested call must return at the check above.
    m_lineEdit->setModified(false);
    QString text = m_lineEdit->text();
    // An emptied field is never taken: the item keeps its location, and the
    // field shows it again so that a later run cannot pick up the empty text.
    if (text.trimmed().isEmpty()) {
        m_lineEdit->setText(m_acceptedText);
        return;
    }
    const QString filePath = withoutBracketedPart(text);
    // A read path that names no file yet is kept: the read reports it missing,
    // and refuses a blocked extension once the file is there.
    const bool readsFile = m_mode == Read && QFileInfo(filePath).isFile();
    if ((m_mode == Write || readsFile) && refuseBlockedExtension(filePath)) {
        m_lineEdit->setText(m_acceptedText);
        return;
    }
    if (readsFile) {
        const int fileType = settings()->inputFileType(this, filePath, int(FileFormat::DelimitedText), true);
        // Both getters read the line edit, which still holds the same text as the local variable
        // at this point.
        const bool noSheet = m_multipleSheets ? sheets().isEmpty() : sheet().isEmpty();
        if (isExcelFormat(fileType) && noSheet) {
            const QString withSheets = withChosenSheets(fileType, filePath);
            if (!withSheets.isEmpty()) {
                text = withSheets;
                m_lineEdit->setText(text);
            }
        }
    }
    // The user may have changed the text and then typed the old one back. Testing this before the
    // overwrite question avoids asking about the output file already in use.
    if (text == m_acceptedText)
        return;
    if (m_mode == Write && !filePath.contains(QLatin1Char('{')) && QFileInfo::exists(filePath)) {
        const QString question = QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                     .arg(QFileInfo(filePath).fileName());
        // Closing the box counts as a refusal too, since only Ok goes on.
        if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
            m_lineEdit->setText(m_acceptedText);
            return;
        }
    }
    accept(text);
}

bool BrowseFileWidget::refuseBlockedExtension(const QString &path)
{
    Settings *store = settings();
    if (!store)
        return false;
    const bool blocked = m_mode == Write ? store->isOutputExtensionBlocked(path) : store->isInputExtensionBlocked(path);
    if (!blocked)
        return false;
    const QString page = m_mode == Write ? QStringLiteral("Output") : QStringLiteral("Input");
    warningBox(this, QStringLiteral("The extension for this file is blocked in 'Preferences>%1 Extensions':\n%2")
                         .arg(page, QDir::toNativeSeparators(path)));
    return true;
}

// The single-choice argument is the reverse of m_multipleSheets. Choosing Sheet1 and Sheet2 for
// "book.xlsx" gives "book.xlsx[Sheet1,Sheet2]".
QString BrowseFileWidget::withChosenSheets(int fileType, const QString &path)
{
    const QStringList chosen = listExcelSheets(this, FileFormat(fileType), path, !m_multipleSheets, QString(), QString());
    return chosen.isEmpty() ? QString() : appendBracketedList(path, chosen);
}

void BrowseFileWidget::accept(const QString &text)
{
    // Accepted before it is reported: a handler's question must not see it as new again.
    m_acceptedText = text;
    emit pathChanged();
}
