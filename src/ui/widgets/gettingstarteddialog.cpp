/*
 * Offers the introduction video, the quick start or simply going on; each choice closes the dialog
 * as accepted. The two help choices first call a slot of the main window through callMainWindow().
 */
#include "ui/widgets/gettingstarteddialog.h"

#include "core/appaccess.h"
#include "ui_gettingstarteddialog.h"

#include <QMainWindow>

namespace {

// The main window's help slots, reached by name: this layer sits below the window.
void callMainWindow(const char *slot)
{
    // The slot is looked up by name at run time, so renaming it in the window still compiles and
    // the call then merely fails. Without a main window nothing is called, and the dialog closes
    // all the same.
    if (QMainWindow *window = mainWindow())
        QMetaObject::invokeMethod(window, slot);
}

} // namespace

GettingStartedDialog::GettingStartedDialog(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::GettingStartedDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->m_videoButton, &QPushButton::clicked, this, &GettingStartedDialog::onVideo);
    connect(m_ui->m_quickStartButton, &QPushButton::clicked, this, &GettingStartedDialog::onQuickStart);
    connect(m_ui->m_continueButton, &QPushButton::clicked, this, &GettingStartedDialog::onContinue);
    adjustSize();
}

GettingStartedDialog::~GettingStartedDialog() = default;

void GettingStartedDialog::onVideo()
{
    callMainWindow("onHelpIntroVideo");
    accept();
}

void GettingStartedDialog::onQuickStart()
{
    callMainWindow("onHelpQuickStart");
    accept();
}

void GettingStartedDialog::onContinue()
{
    accept();
}
