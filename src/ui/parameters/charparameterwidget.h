#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QWidget>

class HighlightEmptyLineEdit;
class QComboBox;

// One character: zeros, spaces, or any other typed into a one-character field.
class CharParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    CharParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override {}
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged();
    void onComboChanged();

private:
    enum Choice { Zeros = 0, Spaces = 1, Other = 2 };

    // The field is edited right away after a commit that chose "<Other>".
    void focusOtherCharacter();

    QComboBox *m_comboBox = nullptr;
    HighlightEmptyLineEdit *m_edit = nullptr;
};
