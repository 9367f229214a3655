// Helpers of the input item tests: fixtures, rows of a dataset, and a main
// window whose Auto Run action the tests switch.
#pragma once

#include "core/dataset.h"
#include "core/mainwindowinterface.h"

#include <QAction>
#include <QMainWindow>
#include <QString>
#include <QStringList>

using Rows = QList<QStringList>;

inline QString fixture(const QString &name)
{
    return QStringLiteral(TEST_DATA_DIR "/") + name;
}

inline Rows rowsOf(const Dataset &dataset)
{
    Rows rows;
    for (int r = 0; r < dataset.rowCount(); ++r)
        rows.append(dataset.constRow(r));
    return rows;
}

class AutoRunWindow : public QMainWindow, public MainWindowInterface
{
public:
    explicit AutoRunWindow(bool autoRun)
    {
        auto *action = new QAction(QStringLiteral("&Auto Run"), this);
        action->setObjectName(QStringLiteral("m_runAutoAction"));
        action->setCheckable(true);
        action->setChecked(autoRun);
    }
    QString documentPath() const override { return QString(); }
    void clearAllDatasets() override {}
    bool writeAutoRecoveryDocument() override { return false; }
};
