#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>

class QWidget;

// The toolkit's file dialogs, through which every file dialog of the program
// goes. A dialog reads the toolkit's own settings file ("QtProject.conf" in
// the user's settings folder: history, last folder, places) when it opens
// and writes it when it closes, under a lock file beside it. That file is
// kept whole or as it was, as the program's own settings are; and when the
// file or its lock may not be used (a pipe, a folder, a lock that cannot be
// taken), the dialog keeps its settings in a file of its own while it is
// open, and that is said once, instead of waiting without end.
QString chooseOpenFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                           QString *selectedFilter = nullptr, QFileDialog::Options options = {});
QStringList chooseOpenFileNames(QWidget *parent, const QString &caption, const QString &folder,
                                const QString &filter, QString *selectedFilter = nullptr,
                                QFileDialog::Options options = {});
QString chooseSaveFileName(QWidget *parent, const QString &caption, const QString &folder, const QString &filter,
                           QString *selectedFilter = nullptr, QFileDialog::Options options = {});

// The settings file of the toolkit's file dialogs.
QString fileDialogSettingsPath();
