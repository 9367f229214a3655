#pragma once

#include <QSizePolicy>
#include <QString>

class QBoxLayout;
class QToolButton;
class QWidget;

// A tool button of an editor's button row; it remembers its icon's file name
// so that reloadIconButtons can load the icon again for a new theme.
QToolButton *addIconButton(QWidget *owner, QBoxLayout *layout, const QString &iconFile, const QString &toolTip);
void reloadIconButtons(QWidget *owner);

// Editors and their lists widen with the panel and grow in height no further
// than their size hints.
QSizePolicy stretchingPolicy();
