#pragma once

#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/scriptwidget.h"

// The editor of a script parameter. Typing stores the script at once but
// does not start the processing delay: the Evaluate button shows in red
// until the script has run, by the button, by hiding the editor, or by a
// run of the panel.
class ScriptParameterWidget : public ScriptWidget, public ParameterWidget
{
    Q_OBJECT

public:
    ScriptParameterWidget(QWidget *parent, Parameter *parameter);

    void setEvaluateVisible(bool visible);
    void setEvaluationPending(bool pending);
    bool isEvaluationPending() const { return m_evaluationPending; }

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override;
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onColumnValueChanged();
    void onEval();
    void onScriptChange();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void evaluate();

    bool m_evaluationPending = false;
};
