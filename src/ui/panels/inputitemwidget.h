#pragma once

#include "ui/panels/ioitemwidget.h"

class BrowseFileWidget;
class DelayedEditLineEdit;
class DelimWidget;
class FixedWidthAutoManualWidget;
class InputNode;
class MetaInfoWidget;
class QCheckBox;
class QComboBox;
class QSpinBox;
class SchemaWidget;

// The panel of an input item: how its file or clipboard text is read. Every
// option edit is one named undo step written into the item at once, may be
// remembered for new inputs of the same kind, and marks the item for reading
// again after the processing delay.
//
// Building the panel and its option edits live in inputitemwidget.cpp; the
// run, the clipboard import and a new file in inputitemwidgetactions.cpp.
class InputItemWidget : public IOItemWidget
{
    Q_OBJECT

public:
    InputItemWidget(QWidget *parent, InputNode *node);
    ~InputItemWidget() override;

    void updateStatus() override;
    void updateRunButton() override;
    void processSelected() override;
    void onRunButton() override;
    void parameterChanged(bool startTimer) override;

    InputNode *inputNode() const { return m_node; }
    // Selects the type's entry without reporting it.
    void setFileTypeChoice(int fileType);
    // Shows only the rows that apply to the item's file type.
    void updateOptionRows();
    // The widths dialog; true when the item got new widths.
    bool editManualFixedWidths();

    BrowseFileWidget *fileChooser() const { return m_fileChooser; }
    QComboBox *fileTypeCombo() const { return m_fileTypeCombo; }
    QCheckBox *watchCheckBox() const { return m_watchCheckBox; }
    DelimWidget *delimiterChooser() const { return m_delimWidget; }
    QCheckBox *ignoreRepeatedDelimCheckBox() const { return m_ignoreRepeatedDelimCheckBox; }
    QComboBox *quotingCombo() const { return m_quotingCombo; }
    FixedWidthAutoManualWidget *fixedWidthChooser() const { return m_fixedWidthWidget; }
    QComboBox *encodingCombo() const { return m_encodingCombo; }
    QCheckBox *trimCheckBox() const { return m_trimCheckBox; }
    QCheckBox *simplifyCheckBox() const { return m_simplifyCheckBox; }
    QComboBox *longWideCombo() const { return m_longWideCombo; }
    QCheckBox *hasHeaderCheckBox() const { return m_hasHeaderCheckBox; }
    QSpinBox *ignoreRowsSpinBox() const { return m_ignoreRowsSpinBox; }
    QCheckBox *ignoreEmptyRowsCheckBox() const { return m_ignoreEmptyRowsCheckBox; }
    QCheckBox *ignoreEmptyColsCheckBox() const { return m_ignoreEmptyColsCheckBox; }
    QCheckBox *ignoreHiddenColsCheckBox() const { return m_ignoreHiddenColsCheckBox; }
    QCheckBox *ignoreHiddenRowsCheckBox() const { return m_ignoreHiddenRowsCheckBox; }
    QToolButton *importButton() const { return m_importButton; }
    MetaInfoWidget *metaInfoChooser() const { return m_metaInfoWidget; }
    SchemaWidget *schemaChooser() const { return m_schemaWidget; }
    DelayedEditLineEdit *aliasEdit() const { return m_aliasEdit; }

public slots:
    void onPathChanged();
    void onFixedWidthSetManualCols();
    void onShowWideLongTip();
    void onClickedImportFromClipboard();

protected:
    void showEvent(QShowEvent *event) override;
    void addSourceButtons(QBoxLayout *tools) override;

private:
    void createOptionRows();
    void bindOptionRows();
    void rememberDefault(const QString &key, const QVariant &value) override;
    // Asks whether the item takes the format; true when it now has it.
    bool offerFileType(int fileType);

    InputNode *m_node = nullptr;
    BrowseFileWidget *m_fileChooser = nullptr;
    QComboBox *m_fileTypeCombo = nullptr;
    QCheckBox *m_watchCheckBox = nullptr;
    DelimWidget *m_delimWidget = nullptr;
    QCheckBox *m_ignoreRepeatedDelimCheckBox = nullptr;
    QComboBox *m_quotingCombo = nullptr;
    FixedWidthAutoManualWidget *m_fixedWidthWidget = nullptr;
    QComboBox *m_encodingCombo = nullptr;
    QCheckBox *m_trimCheckBox = nullptr;
    QCheckBox *m_simplifyCheckBox = nullptr;
    QComboBox *m_longWideCombo = nullptr;
    QCheckBox *m_hasHeaderCheckBox = nullptr;
    QSpinBox *m_ignoreRowsSpinBox = nullptr;
    QCheckBox *m_ignoreEmptyRowsCheckBox = nullptr;
    QCheckBox *m_ignoreEmptyColsCheckBox = nullptr;
    QCheckBox *m_ignoreHiddenColsCheckBox = nullptr;
    QCheckBox *m_ignoreHiddenRowsCheckBox = nullptr;
    QToolButton *m_importButton = nullptr;
    MetaInfoWidget *m_metaInfoWidget = nullptr;
    SchemaWidget *m_schemaWidget = nullptr;
    DelayedEditLineEdit *m_aliasEdit = nullptr;
};
