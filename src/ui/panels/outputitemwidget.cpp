// The output panel's rows: built from the item, each edit one undo step
// written into the item, and the rows shown for the item's file type.
#include "ui/panels/outputitemwidget.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/columnid.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/settings.h"
#include "core/windowutils.h"
#include "io/fileformat.h"
#include "io/filenamemacros.h"
#include "io/outputnode.h"
#include "ui/panels/browsefilewidget.h"
#include "ui/panels/delimwidget.h"
#include "ui/panels/excelcolumnformats.h"
#include "ui/panels/headerlabel.h"
#include "ui/panels/jsoncolumntypes.h"
#include "ui/panels/writeheaderwidget.h"
#include "ui/panels/writemodewidget.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/widgets/highlightemptylineedit.h"
#include "ui/widgets/tips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Each example starts with its own line break, so the loop can append them as they are.
QString filesColumnToolTip()
{
    QString tip = QStringLiteral("Choose the column file names/paths are stored in.\nPaths can be relative to the "
                                 ".transform file. E.g.:\n");
    for (const char *example : {"\noutput.csv", "\noutput.xlsx[sheet1]", "\nresults\\output.csv",
                                "\nc:\\users\\qelm\\output.csv", "\n..\\output.csv"})
        tip += QLatin1String(example);
    return tip + QStringLiteral("\n\nFolders output to must already exist. The files column is not output.");
}

} // namespace

// The order matters. The rows are filled from the node before bindOptionRows connects them, so the
// starting values do not count as edits. The two update calls come after all rows exist, because
// they use the row widgets without checking them for null.
OutputItemWidget::OutputItemWidget(QWidget *parent, OutputNode *node) : IOItemWidget(parent, node), m_node(node)
{
    createOptionRows();
    bindOptionRows();
    createDataPane(QStringLiteral("Open the output file in a local editor.\nChanges made in the editor may later "
                                  "be overwritten by %1.")
                       .arg(QStringLiteral("Dartfold")),
                   QStringLiteral("Open the folder containing the output file."));
    updateOutputToRows();
    updateOptionRows();
    updateHeaderColors();
}

OutputItemWidget::~OutputItemWidget()
{
    m_node = nullptr;
}

// Creates one of the multi-line XML fields. The text is set before bindOptionRows connects the
// field, since a QPlainTextEdit reports text set by code as a change too. The document margin is
// removed so that the small maximum height set by createOptionRows is left for the text.
QPlainTextEdit *OutputItemWidget::addXmlTextRow(const QString &label, const QString &text, const QString &toolTip)
{
    auto *edit = new QPlainTextEdit(this);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->document()->setDocumentMargin(0);
    edit->setPlainText(text);
    edit->setToolTip(toolTip);
    addOptionRow(label, edit);
    return edit;
}

// Creates the rows for all file types, whatever the node's type is now. updateOptionRows and
// updateOutputToRows then enable those that apply, so a change of type needs no new widgets.
void OutputItemWidget::createOptionRows()
{
    OutputNode *node = m_node;
    m_outputToCombo = addComboRow(QStringLiteral("Output to:"),
                                  QStringLiteral("Choose to output to:\n - a single file; or\n - multiple files read "
                                                 "from a column of the dataset."));
    for (const OutputFileMode mode : {OutputFileMode::SingleFile, OutputFileMode::MultipleFiles})
        m_outputToCombo->addItem(outputFileModeText(mode), int(mode));
    // The mode is used as an index here, and applySingleOrMulti reads it back as one. SingleFile
    // must therefore be 0 and MultipleFiles 1, in the order they are added.
    m_outputToCombo->setCurrentIndex(node->singleOrMulti());

    // The qualified name calls IONode's own displayPath, even where OutputNode overrides it.
    m_fileChooser = new BrowseFileWidget(this, node->IONode::displayPath(true), BrowseFileWidget::Write, false);
    addOptionRow(QStringLiteral("File:"), m_fileChooser);

    m_filesColumnCombo = new NodeColumnComboBox(this);
    m_filesColumnCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_filesColumnCombo->setToolTip(filesColumnToolTip());
    installMouseWheelFilter(m_filesColumnCombo);
    addOptionRow(QStringLiteral("Files column:"), m_filesColumnCombo);
    // Needs m_filesColumnCombo to exist already, as it fills that combo.
    updateFilesColumnCombo();
    m_confirmFilesCheckBox = addCheckBoxRow(QStringLiteral("confirm files"), node->multiFileConfirm(),
                                            QStringLiteral("Confirm files written to, before writing.\nIgnored for "
                                                           "command line processing."));

    const QList<int> formats = outputFileFormats();
    m_fileTypeCombo = addComboRow(QStringLiteral("Type:"), fileTypeToolTip(formats));
    for (const int format : formats)
        m_fileTypeCombo->addItem(fileFormatName(format), format);
    // Adding entries to an empty combo selects the first one. Clearing that keeps the first format
    // from standing as the choice before the node's own type is selected.
    m_fileTypeCombo->setCurrentIndex(-1);
    setFileTypeChoice(node->fileType());

    m_jsonTypesWidget = new JsonColumnTypesWidget(this, node->jsonTypesMode());
    addOptionRow(QStringLiteral("Value types:"), m_jsonTypesWidget);
    m_delimWidget = addDelimiterRow(false);

    m_quotingCombo = addComboRow(QStringLiteral("Quoting:"),
                                 QStringLiteral("Choose when to surround values with pairs of quotes (\")."));
    // The enum value travels as the entry's data and selectData finds it again, so these entries
    // may be reordered without changing what is stored.
    for (const OutputQuoting quoting : {OutputQuoting::AsNeeded, OutputQuoting::Always, OutputQuoting::Never})
        m_quotingCombo->addItem(outputQuotingText(quoting), int(quoting));
    selectData(m_quotingCombo, node->quote());

    m_lineEndingsCombo = addComboRow(QStringLiteral("Line endings:"),
                                     QStringLiteral("Choose the line endings. '%1' chooses standard line endings for "
                                                    "the current operating system.")
                                         .arg(lineEndingText(LineEnding::Automatic)));
    // The limits are plain numbers: a line ending with a value above 4 would not be offered until
    // the limit is raised.
    for (int ending = 0; ending <= 4; ++ending)
        m_lineEndingsCombo->addItem(lineEndingText(ending, false), ending);
    selectData(m_lineEndingsCombo, node->lineEndings());

    m_encodingCombo = addComboRow(QStringLiteral("Encoding:"),
                                  QStringLiteral("Choose the file encoding. If in doubt, choose UTF-8."));
    // Without an application object the list stays empty, findText below gives -1 and nothing is
    // selected.
    if (app())
        m_encodingCombo->addItems(app()->encodings());
    // The stored name must match an entry exactly, including case. With only 'UTF-8' in the list,
    // a stored 'utf-8' would leave the combo without a selection.
    m_encodingCombo->setCurrentIndex(
        m_encodingCombo->findText(node->encoding(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_bomCheckBox = addCheckBoxRow(QStringLiteral("Byte Order Mark"), node->bom(),
                                   QStringLiteral("Write Byte Order Mark (BOM). The BOM is a special character to "
                                                  "signify Unicode output.\nThe BOM is not written when appending to "
                                                  "an existing file."));

    m_excelFormatsWidget = new ExcelColumnFormatsWidget(this, node->excelFormatsMode());
    addOptionRow(QStringLiteral("Formatting:"), m_excelFormatsWidget);
    // The check box and the file chooser share one row widget, so enabling or disabling that
    // widget acts on both.
    m_styleTemplateRow = new QWidget(this);
    auto *templateLayout = new QHBoxLayout(m_styleTemplateRow);
    templateLayout->setContentsMargins(0, 0, 0, 0);
    templateLayout->setSpacing(2);
    m_styleTemplateCheckBox = new QCheckBox(QStringLiteral("use style template"), m_styleTemplateRow);
    m_styleTemplateCheckBox->setChecked(node->excelUseStyleTemplate());
    m_styleTemplateCheckBox->setToolTip(
        QStringLiteral("Check to use another Excel sheet for styling.\nRow height, column width, row/column hidden "
                       "status, colors and fonts\nwill be copied from this sheet (but no content)."));
    m_styleTemplateChooser =
        new BrowseFileWidget(m_styleTemplateRow, node->excelStyleTemplatePath(), BrowseFileWidget::Read, false);
    // The chooser has its own condition within the row: it is usable only while the template is
    // switched on.
    m_styleTemplateChooser->setEnabled(node->excelUseStyleTemplate());
    templateLayout->addWidget(m_styleTemplateCheckBox);
    templateLayout->addWidget(m_styleTemplateChooser);
    addOptionRow(QStringLiteral(" "), m_styleTemplateRow);

    m_removeEmptyCheckBox = addCheckBoxRow(QStringLiteral("remove empty"), node->removeEmpty(),
                                           QStringLiteral("Check to recursively remove empty 'leaf' values.\n\nClick "
                                                          "the ? button for more details."));
    m_aboveRootEdit =
        addXmlTextRow(QStringLiteral("Above root:"), node->xmlAboveRoot(), QStringLiteral("XML to output above root tag."));
    m_rootNameEdit = new HighlightEmptyLineEdit(this);
    m_rootNameEdit->setText(node->xmlRoot());
    m_rootNameEdit->setToolTip(QStringLiteral("The name to use for the XML root node.\nUse '.' for nested nodes. "
                                              "E.g. 'a.b' for <a><b>..</b></a>."));
    addOptionRow(QStringLiteral("Root name:"), m_rootNameEdit);
    m_belowRootEdit =
        addXmlTextRow(QStringLiteral("Below root:"), node->xmlBelowRoot(), QStringLiteral("XML to output below root tag."));
    // Two lines tall at most.
    const int lineHeight = m_rootNameEdit->sizeHint().height();
    // Derives the limit from the height of a single-line field. For a field 22 pixels high it is 2
    // * 21 + 4 = 46 pixels.
    m_aboveRootEdit->setMaximumHeight(2 * (lineHeight - 1) + 4);
    m_belowRootEdit->setMaximumHeight(2 * (lineHeight - 1) + 4);
    m_rowNameEdit = new HighlightEmptyLineEdit(this);
    m_rowNameEdit->setText(node->xmlRow());
    m_rowNameEdit->setToolTip(QStringLiteral("The name to use for the XML row nodes.\nUse '.' for nested nodes. "
                                             "E.g. 'a.b' for <a><b>..</b></a>."));
    addOptionRow(QStringLiteral("Row name:"), m_rowNameEdit);

    m_htmlEscapeCheckBox = addCheckBoxRow(
        QStringLiteral("escape special characters"), node->htmlEncode(),
        QStringLiteral("Escape special HTML characters in column names and data values.\nFor example escape '<' to "
                       "'&lt;' so that it will be displayed as '<'.\nUncheck to output raw HTML, for example a link "
                       "such as <a href=\"https://example.org\">example</a>.\nSee also the 'Decode' transform."));

    // Takes the write mode as well as its own two flags. The binding of the write mode row passes
    // later modes on to it.
    m_writeHeaderWidget = new WriteHeaderWidget(this, node->writeMode(), node->writeHeader(),
                                                node->writeHeaderFirstAppendOnly());
    addOptionRow(QStringLiteral(" "), m_writeHeaderWidget);
    m_writeModeWidget = new WriteModeWidget(this, node->writeMode(), node->overwriteSheet(), node->isExcel());
    addOptionRow(QStringLiteral("Write mode:"), m_writeModeWidget);

    m_fileCommentEdit = new QLineEdit(this);
    m_fileCommentEdit->setText(node->fileComment(false));
    m_fileCommentEdit->setToolTip(
        QStringLiteral("A comment to be added to the top of the output file.\nCan include variables such as: %1, %2, "
                       "%3 and %4.\nLeave empty for no comment.\nSee 'File name variables' in the help for more "
                       "details.")
            .arg(dateMacro(), timeMacro(), datetimeMacro(), versionMacro()));
    addOptionRow(QStringLiteral("File comment:"), m_fileCommentEdit);

    m_aliasEdit = addAliasRow();
}

// Connects each row to the node. Where one setter taking the widget's value is enough, bindOption
// gets that setter; bindOptionEdit gets a function for edits that read the widget in another way
// or touch more than one thing. Plain connections lead to slots that decide for themselves what to
// record. Qt calls slots in the order they were connected, so the order of two connections to the
// same signal matters here.
void OutputItemWidget::bindOptionRows()
{
    OutputNode *node = m_node;
    const auto picked = QOverload<int>::of(&QComboBox::currentIndexChanged);
    bindOptionEdit(m_outputToCombo, picked, [this] { applySingleOrMulti(); });
    connect(m_fileChooser, &BrowseFileWidget::pathChanged, this, &OutputItemWidget::onPathChanged);
    // The entry for no column gives an empty ColumnId, which clears the node's reference.
    bindOptionEdit(m_filesColumnCombo, picked, [this] { m_node->setMultiFileColumnRef(chosenFilesColumn()); });
    bindOption(m_confirmFilesCheckBox, node, &OutputNode::setMultiFileConfirm, nullptr, OptionEffect::SaveOnly);
    connect(m_fileTypeCombo, picked, this, &OutputItemWidget::onFileTypeChanged);
    // The mode is stored first, and choosing Manual then opens the dialog for the column types.
    // The dialog's result is not needed here, because the change of mode is an edit in itself;
    // after a cancel the mode stays Manual with the types it had. The Excel formats below work the
    // same way.
    bindOptionEdit(m_jsonTypesWidget, &ColumnChoicesWidget::comboChanged, [this] {
        m_node->setJsonTypesMode(m_jsonTypesWidget->mode());
        if (m_jsonTypesWidget->mode() == int(JsonTypesMode::Manual))
            editJsonColumnTypes();
    });
    // The edit button leaves the mode alone, so its slot reports a change only if the dialog
    // really altered the types.
    connect(m_jsonTypesWidget, &ColumnChoicesWidget::manualEditClicked, this,
            &OutputItemWidget::onJsonOutputTypeSetManual);
    bindOption(m_quotingCombo, node, &OutputNode::setQuote, "quoting");
    bindOption(m_lineEndingsCombo, node, &OutputNode::setLineEndings, "line_endings");
    bindOptionEdit(
        m_encodingCombo, picked,
        [this] {
            // The node is updated first, since the next line tests the node's encoding. 'UTF-16'
            // or 'utf-8' enables the box, a name without those letters disables it. Later calls of
            // updateOptionRows decide by supportsBom() instead.
            m_node->setEncoding(m_encodingCombo->currentText());
            // The row itself follows at the next rebuild of the form.
            m_bomCheckBox->setEnabled(m_node->encoding().contains(QLatin1String("utf"), Qt::CaseInsensitive));
        },
        {{"encoding", [node] { return node->encoding(); }}});
    bindOption(m_bomCheckBox, node, &OutputNode::setBom, "bom");
    bindOptionEdit(m_excelFormatsWidget, &ColumnChoicesWidget::comboChanged, [this] {
        m_node->setExcelFormatsMode(m_excelFormatsWidget->mode());
        if (m_excelFormatsWidget->mode() == int(ExcelFormatsMode::Manual))
            editExcelColumnFormats();
    });
    connect(m_excelFormatsWidget, &ColumnChoicesWidget::manualEditClicked, this,
            &OutputItemWidget::onExcelOutputFormatSetManual);
    // Not bound like the other check boxes, because switching the template on may first have to
    // ask for a file.
    connect(m_styleTemplateCheckBox, &QCheckBox::toggled, this, &OutputItemWidget::onUseExcelTemplateToggled);
    bindOptionEdit(m_styleTemplateChooser, &BrowseFileWidget::pathChanged,
                   [this] { m_node->setExcelStyleTemplatePath(m_styleTemplateChooser->path(true)); });
    bindOption(m_removeEmptyCheckBox, node, &OutputNode::setRemoveEmpty, "remove_empty");
    bindOption(m_aboveRootEdit, node, &OutputNode::setXmlAboveRoot, "xml_above_root");
    bindOption(m_rootNameEdit, node, &OutputNode::setXmlRoot, "xml_root_name");
    bindOption(m_belowRootEdit, node, &OutputNode::setXmlBelowRoot, "xml_below_root");
    bindOption(m_rowNameEdit, node, &OutputNode::setXmlRow, "xml_row_name");
    bindOption(m_htmlEscapeCheckBox, node, &OutputNode::setHtmlEncode, "escape_html");
    bindOptionEdit(
        m_writeHeaderWidget, &WriteHeaderWidget::changed,
        [this] {
            // Both flags go to the node in one call, as the widget has a single signal for them.
            m_node->setWriteHeader(m_writeHeaderWidget->isWriteHeader(), m_writeHeaderWidget->isFirstAppendOnly());
        },
        {{"write_header", [node] { return node->writeHeader(); }}}, QStringLiteral("write header"));
    bindOptionEdit(m_writeModeWidget, &WriteModeWidget::writeModeChanged, [this] {
        // Keeps the header row in step with the new write mode before the node gets it.
        m_writeHeaderWidget->setWriteMode(m_writeModeWidget->writeMode());
        m_node->setWriteMode(m_writeModeWidget->writeMode());
    });
    bindOptionEdit(m_writeModeWidget, &WriteModeWidget::excelOverwriteModeChanged,
                   [this] { m_node->setOverwriteSheet(m_writeModeWidget->excelOverwriteMode()); });
    // After the run is asked for: the next run checks that no two outputs write one file.
    connect(m_writeModeWidget, &WriteModeWidget::writeModeChanged, this, [this] {
        // Reads the mode from the node, which the binding above has already updated because it was
        // connected first. Switching to Disabled sets no flag, since nothing will be written.
        if (m_node->writeMode() != int(WriteMode::Disabled))
            m_overwriteWarning = true;
    });
    // A new way of overwriting sheets asks for the check whatever the write mode is.
    connect(m_writeModeWidget, &WriteModeWidget::excelOverwriteModeChanged, this,
            [this] { m_overwriteWarning = true; });
    bindOption(m_fileCommentEdit, node, &OutputNode::setFileComment, "file_comment");
}

void OutputItemWidget::setFileTypeChoice(int fileType)
{
    selectFileType(m_fileTypeCombo, fileType);
}

void OutputItemWidget::updateHeaderText()
{
    header()->setText(m_node->displayName());
}

// Enables either the single file's widgets or those of the files column, going by the mode in the
// node and not the combo. The node must therefore be updated before this is called. The two
// buttons are tested because they may not exist.
void OutputItemWidget::updateOutputToRows()
{
    const bool single = m_node->singleOrMulti() == int(OutputFileMode::SingleFile);
    m_fileChooser->setEnabled(single);
    if (editFileButton())
        editFileButton()->setEnabled(single);
    if (folderButton())
        folderButton()->setEnabled(single);
    m_filesColumnCombo->setEnabled(!single);
    m_confirmFilesCheckBox->setEnabled(!single);
    updateFormRows(true);
}

// Sets which rows apply to the node's file type, so the type has to be stored in the node first.
// For Json, for instance, the value types and 'remove empty' are enabled, while the four XML rows
// and the HTML escaping are disabled. A newly added row needs its condition here, before the form
// is updated at the end.
void OutputItemWidget::updateOptionRows()
{
    const OutputNode *node = m_node;
    const int type = node->fileType();
    const bool delimited = node->isDelimitedText();
    const bool excel = node->isExcel();
    const bool xml = type == int(FileFormat::Xml);
    const bool json = type == int(FileFormat::Json);
    m_delimWidget->setEnabled(delimited);
    m_quotingCombo->setEnabled(delimited);
    m_lineEndingsCombo->setEnabled(!excel);
    m_encodingCombo->setEnabled(node->supportsEncoding());
    m_bomCheckBox->setEnabled(node->supportsBom());
    m_excelFormatsWidget->setEnabled(excel);
    m_styleTemplateRow->setEnabled(excel);
    // The chooser needs its own state besides that of the row: Qt enables a child again along with
    // its parent unless the child was disabled itself. Without this line an unticked template
    // could show a usable chooser.
    m_styleTemplateChooser->setEnabled(excel && m_styleTemplateCheckBox->isChecked());
    m_jsonTypesWidget->setEnabled(json);
    // The casts give the list one element type; the fields belong to different classes and the
    // loop could not deduce a common one.
    for (QWidget *widget : {static_cast<QWidget *>(m_aboveRootEdit), static_cast<QWidget *>(m_rootNameEdit),
                            static_cast<QWidget *>(m_belowRootEdit), static_cast<QWidget *>(m_rowNameEdit)})
        widget->setEnabled(xml);
    m_htmlEscapeCheckBox->setEnabled(type == int(FileFormat::Html));
    m_removeEmptyCheckBox->setEnabled(json || xml);
    m_writeHeaderWidget->setEnabled(node->isTabularFileType());
    m_fileCommentEdit->setEnabled(node->supportsFileComment());
    m_writeModeWidget->setExcel(excel);
    updateFormRows(true);
}

// Rebuilds the list of columns that can hold file names. The columns come from the node's own
// dataset if it has finished and has columns, or else from its only upstream node if that has
// finished. If neither is available, only the entry for no column remains.
void OutputItemWidget::updateFilesColumnCombo()
{
    // Both lists start with a matching entry for no column, which keeps texts and samples aligned
    // and moves each column up by one.
    QStringList texts{QStringLiteral("<None selected>")};
    QStringList samples{QString()};
    const QList<Node *> upstream = m_node->upstreamNodes(true);
    const Node *source = nullptr;
    if (m_node->isFinished() && m_node->dataset().columnCount() > 0)
        source = m_node;
    else if (upstream.size() == 1 && upstream.first()->isFinished())
        source = upstream.first();
    if (source) {
        texts += source->columnNames();
        samples += source->columnValuesText(3, 20);
    }
    // Starts at the entry for no column and moves only if the stored reference is found in the
    // input. Column 2, counted from 0, becomes entry 3; chosenFilesColumn subtracts the 1 again.
    int index = 0;
    if (const Node *input = m_node->singleInputDataset()) {
        const DataIndex column = input->dataset().columnIndex(m_node->multiFileColumnRef());
        if (column.isValid())
            index = column.value() + 1;
    }
    m_filesColumnCombo->setItems(texts, samples, index);
}

// Stores the value under the output's medium, file type and extension, so a choice made for one
// type does not become the default of another. Without settings nothing is remembered.
void OutputItemWidget::rememberDefault(const QString &key, const QVariant &value)
{
    if (Settings *store = settings())
        store->setOutputDefault(m_node->medium(), m_node->fileType(), m_node->fileExtension(), key, value);
}

// Applies the choice between one file and many. Going back to a single file also drops the files
// column, both in the combo and in the node, so that no stale reference is kept.
void OutputItemWidget::applySingleOrMulti()
{
    m_node->setSingleOrMulti(m_outputToCombo->currentIndex());
    if (m_node->singleOrMulti() == int(OutputFileMode::SingleFile)) {
        {
            // Blocked so that the reset does not start the files column's own edit inside this
            // one. That is also why the node's reference has to be cleared by hand below.
            const QSignalBlocker blocker(m_filesColumnCombo);
            m_filesColumnCombo->setCurrentIndex(0);
        }
        m_node->setMultiFileColumnRef(ColumnId());
    }
    // These two come last because they read the mode and the name from the node.
    updateOutputToRows();
    updateHeaderText();
}

// Turns the combo's entry into a column of the input: entry 3 is column 2. Entry 0, no selection
// or a missing input gives an empty ColumnId.
ColumnId OutputItemWidget::chosenFilesColumn() const
{
    const int index = m_filesColumnCombo->currentIndex();
    if (const Node *input = m_node->singleInputDataset(); input && index > 0)
        return input->dataset().columnId(index - 1);
    return ColumnId();
}

void OutputItemWidget::onJsonOutputTypeSetManual()
{
    // After a cancel, or an accepted dialog without changes, nothing is reported.
    if (editJsonColumnTypes())
        parameterChanged(true);
}

void OutputItemWidget::onExcelOutputFormatSetManual()
{
    if (editExcelColumnFormats())
        parameterChanged(true);
}

// Runs the dialog for the column formats and returns true only if the node was given a new list.
// The caller decides whether that has to be reported, as a change of mode is reported anyway.
bool OutputItemWidget::editExcelColumnFormats()
{
    const Node *input = m_node->singleInputDataset();
    // Column names are taken only from an input that has finished. Otherwise the dialog opens with
    // no names and no formats.
    const bool known = input && input->isFinished();
    const QList<int> before = known ? m_node->excelManualFormatList() : QList<int>();
    ExcelColumnFormatsDialog dialog(this, known ? input->columnNames() : QStringList(), before);
    // Comparing with the list from before the dialog keeps an unchanged OK from counting as an
    // edit.
    if (dialog.exec() != QDialog::Accepted || dialog.formats() == before)
        return false;
    m_node->setExcelManualFormats(dialog.formats());
    return true;
}

// Works like editExcelColumnFormats, with the JSON types in place of the formats; keep the two
// alike when changing either.
bool OutputItemWidget::editJsonColumnTypes()
{
    const Node *input = m_node->singleInputDataset();
    const bool known = input && input->isFinished();
    const QList<int> before = known ? m_node->jsonManualTypeList() : QList<int>();
    JsonColumnTypesDialog dialog(this, known ? input->columnNames() : QStringList(), before);
    if (dialog.exec() != QDialog::Accepted || dialog.types() == before)
        return false;
    m_node->setJsonManualTypes(dialog.types());
    return true;
}

void OutputItemWidget::onUseExcelTemplateToggled()
{
    const bool use = m_styleTemplateCheckBox->isChecked();
    // Done before any browsing, so the chooser is already enabled when its file dialog is opened.
    m_styleTemplateChooser->setEnabled(m_node->isExcel() && use);
    // A template chosen here is its own undo step, before this one.
    if (use && m_styleTemplateChooser->path(true).isEmpty())
        m_styleTemplateChooser->onBrowseClicked();
    // The flag and the path are written in one edit. The path is read again at this point, since
    // browsing may have just changed it. If no file was chosen, the flag is still set and the path
    // stays empty.
    editOption(QString(), [this, use] {
        m_node->setExcelUseStyleTemplate(use);
        m_node->setExcelStyleTemplatePath(m_styleTemplateChooser->path(true));
    });
}

void OutputItemWidget::showEvent(QShowEvent *event)
{
    IOItemWidget::showEvent(event);
    // A delay of 0 runs the slot from the event loop, after the current show event has been
    // handled. With this object as the context, the call is dropped if the panel is destroyed
    // first.
    QTimer::singleShot(0, this, &OutputItemWidget::onShowAutoOutputTip);
}

void OutputItemWidget::onShowAutoOutputTip()
{
    // The panel may have been hidden again by now, or its write mode row may not be shown; the tip
    // would then have nothing to point at.
    if (!m_writeModeWidget->isVisible())
        return;
    showTipOnce(m_writeModeWidget, nullptr, TipKeys::autoOutput, QStringLiteral("Automatic output"),
                QStringLiteral("If 'Write mode' is not 'Disabled' outputs are written automatically, every time the "
                               "dataset changes."),
                QString(), 20000, true, true, false);
}
