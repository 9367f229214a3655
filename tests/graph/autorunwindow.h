// The main window as the scene and the menus see it: its Auto Run toggle.
#pragma once

#include "core/mainwindowinterface.h"

#include <QAction>
#include <QMainWindow>

class AutoRunWindow : public QMainWindow, public MainWindowInterface
{
public:
    AutoRunWindow()
    {
        autoRun = new QAction(this);
        autoRun->setObjectName(QStringLiteral("m_runAutoAction"));
        autoRun->setCheckable(true);
    }
    QString documentPath() const override { return QString(); }
    void clearAllDatasets() override {}
    bool writeAutoRecoveryDocument() override { return false; }

    QAction *autoRun;
};
