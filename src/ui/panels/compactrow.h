#pragma once

class QComboBox;
class QHBoxLayout;
class QString;
class QToolButton;
class QWidget;

// The small compound widgets of the panels' option rows: a combo box, maybe
// with a "…" button beside it, stretching across the form.

// Gives the row its stretch and a tight horizontal layout.
QHBoxLayout *createCompactRowLayout(QWidget *row);
// A combo box at the start of the row, scrolled by the wheel only with focus.
QComboBox *addCompactRowCombo(QWidget *row, const QString &toolTip);
// The "…" button after the combo box, no taller than the combo box.
QToolButton *addEllipsisButton(QWidget *row, const QComboBox *combo, const QString &toolTip);
