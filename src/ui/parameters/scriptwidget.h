#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class ScriptWidget;
}

// A script in a text edit, with a column chooser that inserts column
// references and a button that asks for the script to be run. The expand
// button lets the editor take the full height of the screen.
class ScriptWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ScriptWidget(QWidget *parent = nullptr);
    ~ScriptWidget() override;

    QSize sizeHint() const override;

public slots:
    void onExpandChanged();

protected:
    std::unique_ptr<Ui::ScriptWidget> m_ui;
};
