#pragma once

#include <QTextBrowser>

// The help window: one for the run, made on first use. It keeps its place
// and size from one session to the next. While a modal window runs, every
// other window is blocked: opened beside one, the viewer becomes a window
// of that modal window's, and when it closes, of the one beneath or of none.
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
    // Makes the viewer a window of the active modal window, if any.
    void followModalWindow();

protected:
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeInsideMainWindow();
    void keepOnScreen();
};
