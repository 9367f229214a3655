#pragma once

#include "ui/panels/itemwidget.h"

#include <QColor>
#include <QList>

class ColorButton;
class Parameter;
class QCheckBox;
class QPushButton;
class TransformNode;

// The panel of a transform item: one editor per parameter of its transform,
// made by the parameter-editor factory, and below them the dataset with the
// export, compare-changes and verification-colour controls. An edit marks the
// item and everything downstream for processing and, with auto run on,
// restarts the item pane's processing delay.
class TransformItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    TransformItemWidget(QWidget *parent, TransformNode *node);

    void processChanges() override;
    void updateHeaderColors() override;
    void updateRunButton() override;
    void processSelected() override;
    void parameterChanged(bool startTimer) override;
    void updateDataButtons() override;
    // The summary rows name the columns of the inputs, which a run may have changed.
    void nodeChanged(Node *node) override;

    TransformNode *transformNode() const { return m_transformNode; }
    // The editors in parameter order; each also is a ParameterWidget.
    QList<QWidget *> parameterWidgets() const { return m_parameterWidgets; }
    QWidget *parameterWidgetByName(const QString &name) const;
    void applyDependentParameterStates();
    // Evaluate buttons show exactly while auto run is on.
    void updateScriptButtons();

    QPushButton *exploreButton() const { return m_exploreButton; }
    QCheckBox *compareCheckBox() const { return m_compareCheckBox; }

public slots:
    void onClickedExport();
    void onParameterChange(bool startTimer);
    void onProcessNow();
    void onParameterInteraction();
    void onCompareToggled();
    void onPrevChange();
    void onNextChange();
    void onChangeMessage(const QString &message);
    void onChangeColorChanged(const QColor &color);
    void onExploreKeys();
    void onExploreDuplicates();
    void onShowExploreKeysTip();
    void onShowDuplicatesKeyTip();
    void onVerifyFailErrorColorChanged(const QColor &color);
    void onVerifyFailWarningColorChanged(const QColor &color);
    void onVerifyFailInfoColorChanged(const QColor &color);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createParameterWidgets();
    void createExploreButton();
    void createCompareControls();
    void createVerifyColorControls();
    // Stores the value as an edit in the editor would: one undo step, then the panel's reaction.
    void commitEditorValue(QWidget *editor, const QVariant &value);
    void showExploreTip(const QString &key, const QString &title, const QString &text);

    TransformNode *m_transformNode;
    QToolButton *m_exportButton = nullptr;
    QToolButton *m_editButton = nullptr;
    QList<QWidget *> m_parameterWidgets;
    QCheckBox *m_compareCheckBox = nullptr;
    QToolButton *m_prevChangeButton = nullptr;
    QToolButton *m_nextChangeButton = nullptr;
    QLabel *m_changeMessage = nullptr;
    QLabel *m_changeColorLabel = nullptr;
    ColorButton *m_changeColorButton = nullptr;
    ColorButton *m_verifyErrorButton = nullptr;
    ColorButton *m_verifyWarningButton = nullptr;
    ColorButton *m_verifyInfoButton = nullptr;
    QPushButton *m_exploreButton = nullptr;
};
