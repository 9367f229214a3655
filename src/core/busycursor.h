#pragma once

#include <QtGlobal>

// Shows the wait cursor while long work runs on the GUI thread. Guards nest:
// the outermost one shows the cursor and the outermost one removes it again.
// A guard never removes an override cursor that other code set.
class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();

private:
    Q_DISABLE_COPY_MOVE(BusyCursor)

    static void refreshCursor();

    static int s_busyCount;
    static bool s_ownsOverrideCursor;
};
