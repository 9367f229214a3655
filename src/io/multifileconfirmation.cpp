/*
 * Asks whether a multi-file output may go on, through one callback slot shared by the whole
 * program, or through a warning box while the slot is empty.
 */
#include "io/multifileconfirmation.h"

#include "core/appaccess.h"
#include "core/messagebox.h"

#include <QGuiApplication>
#include <QMainWindow>

namespace {

MultiFileConfirmation &installedConfirmation()
{
    static MultiFileConfirmation confirmation;
    return confirmation;
}

// The cursor the user needs to answer, whatever cursor the run shows.
class ArrowCursor
{
public:
    ArrowCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore twice for one override, and Qt keeps override cursors on a stack.
    ArrowCursor(const ArrowCursor &) = delete;
    ArrowCursor &operator=(const ArrowCursor &) = delete;
};

} // namespace

void setMultiFileConfirmation(const MultiFileConfirmation &confirm)
{
    installedConfirmation() = confirm;
}

bool confirmMultiFileOutput(const QString &message)
{
    // Named so that it lives until the answer is returned; an unnamed temporary would restore the
    // cursor at once.
    const ArrowCursor arrow;
    const QString title = QStringLiteral("Multi file output");
    if (const MultiFileConfirmation &confirm = installedConfirmation())
        return confirm(title, message);
    return warningBox(mainWindow(), message, QMessageBox::Ok | QMessageBox::Cancel,
                      QMessageBox::Cancel)
           == QMessageBox::Ok;
}
