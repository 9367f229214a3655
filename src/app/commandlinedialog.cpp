/*
 * Fills the form with a command line and any warnings about it, and lets the user copy the line or
 * open its help topic. The constructor does all the set-up and connects the two buttons to their
 * slots. The window's geometry passes from one dialog to the next through a stored key: the
 * destructor saves it and the next constructor restores it.
 */
#include "app/commandlinedialog.h"

#include "core/windowutils.h"
#include "ui/widgets/helptopics.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>

namespace {

const QString geometryKey = QStringLiteral("command_line_window_geometry");

} // namespace

CommandLineDialog::CommandLineDialog(QWidget *parent, const QString &commandLine, const QString &warnings)
    : QDialog(parent)
{
    setupUi(this);
    // This call replaces the whole set of flags, so Qt::Dialog has to be named again for the
    // dialog to stay a window of its own.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // ActionRole neither accepts nor rejects the dialog, so it stays open after a copy.
    QPushButton *copy = m_buttonBox->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    copy->setToolTip(QStringLiteral("Copy example text to the clipboard"));
    // The line is for a shell here: the arguments are quoted the way a shell reads them.
    m_label->setText(QStringLiteral("Copy the following text and paste it into a %1.\nChange the location of input "
                                    "and output files, as required.")
                         .arg(QStringLiteral("terminal or shell script")));
    m_plainTextEdit->setPlainText(commandLine);
    m_plainTextEdit->setToolTip(
        QStringLiteral("Example command line text. Modify the input and output file locations as needed."));
    if (!warnings.isEmpty()) {
        m_warningsPlainTextEdit->setPlainText(warnings);
        // The palette is changed as a copy and has no effect until it is set back on the widget.
        QPalette palette = m_warningsPlainTextEdit->palette();
        palette.setColor(QPalette::Active, QPalette::Text, QColor(QStringLiteral("#aa0000")));
        m_warningsPlainTextEdit->setPalette(palette);
        m_warningsPlainTextEdit->setToolTip(QStringLiteral("Warnings."));
    } else {
        m_warningsLabel->hide();
        m_warningsPlainTextEdit->hide();
    }
    connect(copy, &QPushButton::clicked, this, &CommandLineDialog::onCopy);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &CommandLineDialog::onHelpRequested);
    // Nothing stored keeps the form's size: fitted to its contents the window is too narrow for the line.
    restoreWindowGeometry(this, geometryKey);
}

CommandLineDialog::~CommandLineDialog()
{
    // The widget still exists in full here, before the base destructors run, so its geometry can
    // still be read.
    saveWindowGeometry(this, geometryKey);
}

void CommandLineDialog::onCopy()
{
    // Takes the text from the box, not the string given to the constructor, so what the box holds
    // at the click is what is copied.
    QGuiApplication::clipboard()->setText(m_plainTextEdit->toPlainText());
}

void CommandLineDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Command_line_arguments"), this);
}
