#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class InsufficientMemoryDialog;
}

// Asked when a run goes over the memory ceiling: raise the ceiling and go
// on, or end the program at once.
class InsufficientMemoryDialog : public QDialog
{
    Q_OBJECT

public:
    // neededGB: what a result sized before it is built would add to usedGB,
    // said in the label and held by the ceiling offered; 0 for none.
    InsufficientMemoryDialog(QWidget *parent, double usedGB, double maximumGB, double neededGB = 0.0);
    ~InsufficientMemoryDialog() override;

    double maxMemoryGB() const;
    bool exitChosen() const;

    // Makes this dialog the one the memory ceiling asks through.
    static void install();
    // Stores the raised ceiling and shows it in the status bar at once.
    static void raiseLimit(double limitGB);

private:
    std::unique_ptr<Ui::InsufficientMemoryDialog> m_ui;
};
