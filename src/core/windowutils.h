#pragma once

#include <QFont>
#include <QString>

class QTableWidget;
class QWidget;

// Height of the available area (without task bars) of the widget's screen; 0 without one.
int availableScreenHeight(const QWidget *widget);
int sizeHintHeight(const QWidget *widget);
// Strong focus and a wheel guard, so that the wheel over an unfocused field scrolls instead.
void installMouseWheelFilter(QWidget *widget);

// Cuts every connection from the widget's children to it. Called first in the
// destructor of a window or panel whose children emit while the base class
// destructor hides and deletes them (focus leaving an edit, scroll ranges):
// by then the receiver is a bare QWidget and its slots must not run.
void disconnectChildren(QWidget *widget);

// Window geometry kept in the settings under keys ending in "_window_geometry".
void saveWindowGeometry(const QWidget *widget, const QString &key);
// Brings a window that would lie partly off screen back, at most 95 % of the screen, centred.
void restoreWindowGeometry(QWidget *widget, const QString &key, bool onlyIfStored = false);

QFont fontAtLeast12Points(const QWidget *widget);
// The centred message of an empty table or pane, for paint events.
void drawTextInRect(QWidget *widget, const QString &text, bool withBox);
// Widths from the header and the first maxRows rows: at least 30, at most 300.
void fitColumnWidths(QTableWidget *table, int maxRows);
