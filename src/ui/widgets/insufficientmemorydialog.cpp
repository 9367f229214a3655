#include "ui/widgets/insufficientmemorydialog.h"

#include "core/appaccess.h"
#include "core/memoryceiling.h"
#include "core/settings.h"
#include "core/theme.h"
#include "ui/widgets/statusbar.h"
#include "ui_insufficientmemorydialog.h"

#include <QCoreApplication>
#include <QMainWindow>

#include <cmath>

InsufficientMemoryDialog::InsufficientMemoryDialog(QWidget *parent, double usedGB, double maximumGB,
                                                   double neededGB)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::InsufficientMemoryDialog>())
{
    m_ui->setupUi(this);
    setWindowIcon(themedIcon(QStringLiteral("DFX_128.png")));
    QString text =
        m_ui->m_label->text().arg(QString::number(maximumGB, 'f', 1)).arg(QString::number(usedGB, 'f', 1));
    // A result refused before it is built: the process has not passed the
    // ceiling, the result would take it past.
    if (neededGB > 0.0) {
        const QString needed = QString::number(neededGB, 'g', 3);
        text.insert(text.lastIndexOf(QLatin1String("\n\n")),
                    QStringLiteral("\n\nThe result would need %1 GB more.").arg(needed));
    }
    m_ui->m_label->setText(text);
    const QMainWindow *window = mainWindow();
    const bool unsaved = window && window->isWindowModified();
    m_ui->m_exitNowRadioButton->setText(
        QStringLiteral("%1 (%2)")
            .arg(m_ui->m_exitNowRadioButton->text(),
                 unsaved ? QStringLiteral("changes not saved") : QStringLiteral("no changes to save")));
    // A result sized before it is built may need far more than a step: the
    // offer holds it, in the spin box's steps, with a tenth to spare for
    // what its size leaves out.
    const double holding = std::ceil((usedGB + neededGB * 1.1) * 2.0) / 2.0;
    m_ui->m_gbMemorySpinBox->setValue(qMax(maximumGB + 0.5, holding));
    m_ui->m_gbMemorySpinBox->setMinimum(maximumGB + 0.5);
    adjustSize();
}

InsufficientMemoryDialog::~InsufficientMemoryDialog() = default;

double InsufficientMemoryDialog::maxMemoryGB() const
{
    return m_ui->m_gbMemorySpinBox->value();
}

bool InsufficientMemoryDialog::exitChosen() const
{
    return !m_ui->m_increaseMemoryRadioButton->isChecked();
}

void InsufficientMemoryDialog::install()
{
    MemoryCeiling::setDialog([](double usedGB, double limitGB, double neededGB) {
        // Escape or the close button count like OK: the checked choice decides.
        InsufficientMemoryDialog dialog(mainWindow(), usedGB, limitGB, neededGB);
        dialog.exec();
        MemoryCeiling::Answer answer;
        answer.exitChosen = dialog.exitChosen();
        answer.newLimitGB = dialog.maxMemoryGB();
        if (!answer.exitChosen)
            raiseLimit(answer.newLimitGB);
        return answer;
    });
}

void InsufficientMemoryDialog::raiseLimit(double limitGB)
{
    if (Settings *store = settings())
        store->setMaxMemoryUsage(limitGB);
    // The status bar shows the new figures before the run goes on.
    if (QMainWindow *window = mainWindow()) {
        if (auto *statusBar = window->findChild<StatusBar *>())
            statusBar->updateMemoryUsage();
    }
    QCoreApplication::processEvents();
}
