#pragma once

#include "core/columnid.h"
#include "ui/panels/ioitemwidget.h"

class BrowseFileWidget;
class DelayedEditLineEdit;
class DelimWidget;
class ExcelColumnFormatsWidget;
class HighlightEmptyLineEdit;
class JsonColumnTypesWidget;
class NodeColumnComboBox;
class OutputNode;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class WriteHeaderWidget;
class WriteModeWidget;

// The panel of an output item: where and how its dataset is written. Every
// option edit is one named undo step written into the item, may be
// remembered for new outputs of the same kind, and marks the item for
// writing after the processing delay.
//
// Building the panel and its option edits live in outputitemwidget.cpp; the
// run, a new file and a new file type in outputitemwidgetactions.cpp.
class OutputItemWidget : public IOItemWidget
{
    Q_OBJECT

public:
    OutputItemWidget(QWidget *parent, OutputNode *node);
    ~OutputItemWidget() override;

    void processChanges() override;
    void updateStatus() override;
    void updateRunButton() override;
    void processSelected() override;
    void parameterChanged(bool startTimer) override;

    OutputNode *outputNode() const { return m_node; }
    // The per-column dialogs; true when the item got new choices.
    bool editExcelColumnFormats();
    bool editJsonColumnTypes();
    // Selects the type's entry without reporting it.
    void setFileTypeChoice(int fileType);
    // Shows only the rows that apply to the item's file type.
    void updateOptionRows();
    void updateHeaderText();
    void updateFilesColumnCombo();
    // Single file or multiple files: the rows of either.
    void updateOutputToRows();
    bool isOverwriteWarningPending() const { return m_overwriteWarning; }

    QComboBox *outputToCombo() const { return m_outputToCombo; }
    BrowseFileWidget *fileChooser() const { return m_fileChooser; }
    NodeColumnComboBox *filesColumnCombo() const { return m_filesColumnCombo; }
    QCheckBox *confirmFilesCheckBox() const { return m_confirmFilesCheckBox; }
    QComboBox *fileTypeCombo() const { return m_fileTypeCombo; }
    JsonColumnTypesWidget *valueTypesChooser() const { return m_jsonTypesWidget; }
    DelimWidget *delimiterChooser() const { return m_delimWidget; }
    QComboBox *quotingCombo() const { return m_quotingCombo; }
    QComboBox *lineEndingsCombo() const { return m_lineEndingsCombo; }
    QComboBox *encodingCombo() const { return m_encodingCombo; }
    QCheckBox *bomCheckBox() const { return m_bomCheckBox; }
    ExcelColumnFormatsWidget *formattingChooser() const { return m_excelFormatsWidget; }
    QCheckBox *styleTemplateCheckBox() const { return m_styleTemplateCheckBox; }
    BrowseFileWidget *styleTemplateChooser() const { return m_styleTemplateChooser; }
    QCheckBox *removeEmptyCheckBox() const { return m_removeEmptyCheckBox; }
    QPlainTextEdit *aboveRootEdit() const { return m_aboveRootEdit; }
    HighlightEmptyLineEdit *rootNameEdit() const { return m_rootNameEdit; }
    QPlainTextEdit *belowRootEdit() const { return m_belowRootEdit; }
    HighlightEmptyLineEdit *rowNameEdit() const { return m_rowNameEdit; }
    QCheckBox *htmlEscapeCheckBox() const { return m_htmlEscapeCheckBox; }
    WriteHeaderWidget *writeHeaderChooser() const { return m_writeHeaderWidget; }
    WriteModeWidget *writeModeChooser() const { return m_writeModeWidget; }
    QLineEdit *fileCommentEdit() const { return m_fileCommentEdit; }
    DelayedEditLineEdit *aliasEdit() const { return m_aliasEdit; }

public slots:
    void onPathChanged();
    void onFileTypeChanged();
    void onExcelOutputFormatSetManual();
    void onUseExcelTemplateToggled();
    void onJsonOutputTypeSetManual();
    void onShowAutoOutputTip();

protected:
    void showEvent(QShowEvent *event) override;
    QString filePath() const override;

private:
    void createOptionRows();
    void bindOptionRows();
    QPlainTextEdit *addXmlTextRow(const QString &label, const QString &text, const QString &toolTip);
    void rememberDefault(const QString &key, const QVariant &value) override;
    // Single or multiple files, the files column cleared for a single file.
    void applySingleOrMulti();
    // The identity of the column chosen in "Files column:", null for none.
    ColumnId chosenFilesColumn() const;
    // The run with auto run on, or the item repainted and refreshed.
    void writeOrRefresh();

    OutputNode *m_node = nullptr;
    QComboBox *m_outputToCombo = nullptr;
    BrowseFileWidget *m_fileChooser = nullptr;
    NodeColumnComboBox *m_filesColumnCombo = nullptr;
    QCheckBox *m_confirmFilesCheckBox = nullptr;
    QComboBox *m_fileTypeCombo = nullptr;
    JsonColumnTypesWidget *m_jsonTypesWidget = nullptr;
    DelimWidget *m_delimWidget = nullptr;
    QComboBox *m_quotingCombo = nullptr;
    QComboBox *m_lineEndingsCombo = nullptr;
    QComboBox *m_encodingCombo = nullptr;
    QCheckBox *m_bomCheckBox = nullptr;
    ExcelColumnFormatsWidget *m_excelFormatsWidget = nullptr;
    QWidget *m_styleTemplateRow = nullptr;
    QCheckBox *m_styleTemplateCheckBox = nullptr;
    BrowseFileWidget *m_styleTemplateChooser = nullptr;
    QCheckBox *m_removeEmptyCheckBox = nullptr;
    QPlainTextEdit *m_aboveRootEdit = nullptr;
    HighlightEmptyLineEdit *m_rootNameEdit = nullptr;
    QPlainTextEdit *m_belowRootEdit = nullptr;
    HighlightEmptyLineEdit *m_rowNameEdit = nullptr;
    QCheckBox *m_htmlEscapeCheckBox = nullptr;
    WriteHeaderWidget *m_writeHeaderWidget = nullptr;
    WriteModeWidget *m_writeModeWidget = nullptr;
    QLineEdit *m_fileCommentEdit = nullptr;
    DelayedEditLineEdit *m_aliasEdit = nullptr;
    // Where or whether the item writes changed: after the next run the main
    // window checks that no two outputs write one file.
    bool m_overwriteWarning = false;
};
