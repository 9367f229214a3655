#pragma once

#include <QDialog>
#include <QString>

#include "ui_commandlinedialog.h"

// Shows the example command line of the open document, ready to copy, and
// why some items were left out of it.
class CommandLineDialog : public QDialog, private Ui::CommandLineDialog
{
    Q_OBJECT

public:
    CommandLineDialog(QWidget *parent, const QString &commandLine, const QString &warnings);
    ~CommandLineDialog() override;

public slots:
    void onCopy();
    void onHelpRequested();
};
