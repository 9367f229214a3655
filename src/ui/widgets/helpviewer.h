#pragma once

#include <QTextBrowser>

// The help window: one for the run, made on first use. It keeps its place
// and size from one session to the next.
class HelpViewer : public QTextBrowser
{
    Q_OBJECT

public:
    HelpViewer();

    // The viewer of the run, made when first asked for.
    static HelpViewer *instance();
    // Where a hidden viewer opens: its last place, else inside the main
    // window, always on a screen.
    void placeForShowing();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void placeInsideMainWindow();
    void keepOnScreen();
};
