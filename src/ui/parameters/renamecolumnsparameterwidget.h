#pragma once

#include "core/columnid.h"
#include "ui/parameters/editortoolbuttons.h"
#include "ui/parameters/parameterwidget.h"

#include <QList>
#include <QWidget>

class DelayedFilterEdit;
class QToolButton;
class RenameColumnsTableWidget;

// The editor of a rename parameter: every source column with its old and
// new name, tools that change all new names, and a filter of the rows.
class RenameColumnsParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    RenameColumnsParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override { return false; }
    void updateIcons() override;
    // The columns whose new name differs from the old one, and the renames of
    // columns the source does not have now, kept for when they return.
    QVariant value() const override;

    RenameColumnsTableWidget *table() const { return m_table; }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged();
    void onFilterChanged();

private:
    RenameColumnsTableWidget *m_table = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    EditorToolButtons m_buttons;
    QToolButton *m_copyButton = nullptr;
    // The column of each row, as the source had them when the rows were made.
    QList<ColumnId> m_rowColumns;
};
