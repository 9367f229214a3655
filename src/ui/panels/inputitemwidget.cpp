// The input panel's rows: built from the item, each edit one undo step
// written into the item, and the rows shown for the item's file type.
#include "ui/panels/inputitemwidget.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/settings.h"
#include "core/windowutils.h"
#include "graph/undocheckpoint.h"
#include "io/fileformat.h"
#include "io/inputnode.h"
#include "ui/panels/browsefilewidget.h"
#include "ui/panels/delimwidget.h"
#include "ui/panels/fixedwidthautomanualwidget.h"
#include "ui/panels/fixedwidthmanualdialog.h"
#include "ui/panels/headerlabel.h"
#include "ui/panels/metainfowidget.h"
#include "ui/panels/schemawidget.h"
#include "ui/widgets/tips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTextCodec>
#include <QTimer>

namespace {

// Added first to the encoding list, so it is the current entry until another one is selected.
const QString automaticEncoding = QStringLiteral("Automatic");

// The locale line is left out when Qt has no codec for the locale.
QString encodingToolTip()
{
    QString tip = QStringLiteral("Choose the file encoding.\n'Automatic' reads UTF-8, or UTF-16 or UTF-32 when the "
                                 "file starts with their byte-order mark; it does not guess from the content.");
    if (const QTextCodec *codec = QTextCodec::codecForLocale())
        tip += QStringLiteral("\nThe encoding for your operating system locale is '%1'.")
                   .arg(QString::fromLatin1(codec->name()));
    return tip;
}

} // namespace

// The order matters. Rows are filled from the item before they are bound, so setting their first
// values is not taken for an edit. The data pane comes after the rows because building it calls
// updateRunButton, which words the tool tip of the "watch file" box. updateOptionRows needs the
// rows to exist.
InputItemWidget::InputItemWidget(QWidget *parent, InputNode *node) : IOItemWidget(parent, node), m_node(node)
{
    createOptionRows();
    bindOptionRows();
    createDataPane(QStringLiteral("Open the input file in a local editor.\nChanges made to the file in the editor "
                                  "will cause the input to be updated if 'watch file' is selected."),
                   QStringLiteral("Open the folder containing the input file."));
    updateOptionRows();
    updateHeaderColors();
}

InputItemWidget::~InputItemWidget()
{
    // The item is not deleted here, only let go of; updateStatus tests this pointer before it
    // reads the item.
    m_node = nullptr;
}

// Creates the rows for all file types at once and leaves it to updateOptionRows to enable those
// that fit, so a change of type builds nothing anew. The file chooser, the "watch file" box and
// the alias exist for file items only. For other items their pointers stay null and must be tested
// before use.
void InputItemWidget::createOptionRows()
{
    InputNode *node = m_node;
    const bool isFile = node->isFile();
    if (isFile) {
        m_fileChooser = new BrowseFileWidget(this, node->displayPath(true), BrowseFileWidget::Read, false);
        connect(m_fileChooser, &BrowseFileWidget::pathChanged, this, &InputItemWidget::onPathChanged);
        addOptionRow(QStringLiteral("File:"), m_fileChooser);
    }

    const QList<int> formats = inputFileFormats(!isFile);
    m_fileTypeCombo = addComboRow(QStringLiteral("Type:"), fileTypeToolTip(formats));
    // The format number travels as item data, so a choice is found by number and does not depend
    // on the entry's position or its displayed name.
    for (const int format : formats)
        m_fileTypeCombo->addItem(fileFormatName(format), format);
    setFileTypeChoice(node->fileType());

    // This row is bound inside addDelimiterRow, which is why bindOptionRows has no entry for it.
    m_delimWidget = addDelimiterRow(true);

    m_ignoreRepeatedDelimCheckBox = addCheckBoxRow(
        QStringLiteral("ignore repeated delimiters"), node->ignoreRepeatedDelimiters(),
        QStringLiteral("Treat multiple consecutive delimiters as a single delimiter.\nYou will usually want to leave "
                       "this unchecked."));

    const QString quoted = quotingText(Quoting::Quoted);
    const QString unquoted = quotingText(Quoting::Unquoted);
    const QString automatic = quotingText(Quoting::Automatic);
    m_quotingCombo = addComboRow(
        QStringLiteral("Quoting:"),
        QStringLiteral("Set to '%1' if values can contain delimiters and Carriage Returns enclosed within quotes "
                       "(\").\nSet to '%2' if quoting is not used.\nSet to '%3' to make an intelligent guess based on "
                       "the delimiter.\nTypically Comma separated values are quoted and Tab separated values are "
                       "unquoted.")
            .arg(quoted, unquoted, automatic));
    for (const Quoting quoting : {Quoting::Automatic, Quoting::Quoted, Quoting::Unquoted})
        m_quotingCombo->addItem(quotingText(quoting), int(quoting));
    // Matched by the enum value stored with each entry, not by index: Automatic is listed first
    // whatever its number is.
    selectData(m_quotingCombo, node->quoting());

    m_fixedWidthWidget = new FixedWidthAutoManualWidget(this, node->fixedWidthMode());
    addOptionRow(QStringLiteral("Columns:"), m_fixedWidthWidget);

    m_encodingCombo = addComboRow(QStringLiteral("Encoding:"), encodingToolTip());
    m_encodingCombo->addItem(automaticEncoding);
    if (app())
        m_encodingCombo->addItems(app()->encodings());
    // An encoding that is not in the list leaves 'Automatic' showing, and nothing is written back
    // to the item here. Without an application object 'Automatic' is the only entry.
    const int encodingIndex = m_encodingCombo->findText(node->encoding(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (encodingIndex >= 0)
        m_encodingCombo->setCurrentIndex(encodingIndex);

    m_ignoreRowsSpinBox = new QSpinBox(this);
    // The upper end is the largest 32-bit int, so the box sets no practical limit of its own.
    m_ignoreRowsSpinBox->setRange(0, 2147483647);
    m_ignoreRowsSpinBox->setPrefix(QStringLiteral("First "));
    m_ignoreRowsSpinBox->setSuffix(QStringLiteral(" row(s)"));
    m_ignoreRowsSpinBox->setValue(node->ignoredRows());
    m_ignoreRowsSpinBox->setToolTip(
        QStringLiteral("Number of rows to ignore before input starts (including empty rows)."));
    installMouseWheelFilter(m_ignoreRowsSpinBox);
    addOptionRow(QStringLiteral("Ignore:"), m_ignoreRowsSpinBox);

    m_hasHeaderCheckBox = addCheckBoxRow(QStringLiteral("has header"), node->hasHeader(),
                                         QStringLiteral("Select if the first row of the dataset is a header."));

    m_schemaWidget = new SchemaWidget(this, node);
    addOptionRow(QStringLiteral("Use schema:"), m_schemaWidget);

    m_longWideCombo = addComboRow(QStringLiteral("Format:"),
                                  QStringLiteral("Choose whether to input JSON/XML arrays/repeat values as long (extra "
                                                 "rows) or wide (extra columns)."));
    m_longWideCombo->addItem(reshapeDirectionText(ReshapeDirection::Long), int(ReshapeDirection::Long));
    m_longWideCombo->addItem(reshapeDirectionText(ReshapeDirection::Wide), int(ReshapeDirection::Wide));
    // Long was added first and so has index 0. A stored value of 1 selects it and any other value
    // selects Wide.
    m_longWideCombo->setCurrentIndex(node->jsonArraysAsRows() == 1 ? 0 : 1);

    m_trimCheckBox = addCheckBoxRow(QStringLiteral("trim whitespace"), node->trimWhitespace(),
                                    QStringLiteral("Trim whitespace (e.g. Spaces, Tabs and Carriage Returns) at the "
                                                   "start and end of each cell (including headers)."));
    m_simplifyCheckBox = addCheckBoxRow(QStringLiteral("simplify whitespace"), node->simplifyWhitespace(),
                                        QStringLiteral("Within each cell convert Tabs and Line Feeds into Spaces and "
                                                       "remove Carriage Returns (including headers)."));
    m_ignoreEmptyRowsCheckBox = addCheckBoxRow(QStringLiteral("ignore empty rows"), node->ignoreEmptyRows(),
                                               QStringLiteral("Ignore empty rows (rows where all cells are empty)."));
    m_ignoreEmptyColsCheckBox = addCheckBoxRow(
        QStringLiteral("ignore empty columns"), node->ignoreEmptyColumns(),
        QStringLiteral("Ignore empty columns (columns where all non-header cells are empty)."));
    m_ignoreHiddenRowsCheckBox = addCheckBoxRow(QStringLiteral("ignore hidden rows"), node->ignoreHiddenExcelRows(),
                                                QStringLiteral("Ignore rows that are hidden in Excel."));
    m_ignoreHiddenColsCheckBox = addCheckBoxRow(QStringLiteral("ignore hidden columns"),
                                                node->ignoreHiddenExcelColumns(),
                                                QStringLiteral("Ignore columns that are hidden in Excel."));
    // The tool tip stays empty here because updateRunButton sets it, with a wording that depends
    // on Auto Run.
    if (isFile)
        m_watchCheckBox = addCheckBoxRow(QStringLiteral("watch file"), node->watching(), QString());

    m_metaInfoWidget = new MetaInfoWidget(this, node->showMetaInfo(), node->metaInfoText(),
                                          node->metaInfoColumnName(), isFile);
    addOptionRow(QStringLiteral("Meta info:"), m_metaInfoWidget);

    if (isFile)
        m_aliasEdit = addAliasRow();
}

// Connects each row to its setter on the item. The quoted keys name the options whose values can
// become defaults for new inputs; rows bound without a key, such as the ignored rows and the
// header box, are not remembered. A new option needs its row in createOptionRows first, since the
// widgets are used here without a test, apart from the "watch file" box.
void InputItemWidget::bindOptionRows()
{
    InputNode *node = m_node;
    // The item must have the new type before the rows are updated, because updateOptionRows asks
    // the item and not the combo box. Selections made through setFileTypeChoice are blocked and
    // never get here, so such callers have to set the type on the item themselves.
    bindOptionEdit(m_fileTypeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), [this] {
        m_node->setFileType(m_fileTypeCombo->currentData().toInt());
        updateOptionRows();
    });
    bindOption(m_ignoreRepeatedDelimCheckBox, node, &InputNode::setIgnoreRepeatedDelimiters, "ignore_repeated_delim");
    bindOption(m_quotingCombo, node, &InputNode::setQuoting, "quoting");
    // Choosing manual opens the widths dialog inside the same edit, so mode and widths belong to
    // one undo step. Cancelling the dialog keeps the manual mode with the widths the item already
    // had. The dialog's result is not needed here, as the change of mode alone calls for a new
    // read.
    bindOptionEdit(
        m_fixedWidthWidget, &FixedWidthAutoManualWidget::comboChanged,
        [this] {
            m_node->setFixedWidthMode(m_fixedWidthWidget->mode());
            // Manual widths start from what the last read used.
            if (!m_fixedWidthWidget->isAutomatic())
                editManualFixedWidths();
        },
        {}, QStringLiteral("fixed widths"));
    // The edit button changes no mode, so it bypasses the binding above and its slot opens an undo
    // step of its own.
    connect(m_fixedWidthWidget, &FixedWidthAutoManualWidget::manualEditClicked, this,
            &InputItemWidget::onFixedWidthSetManualCols);
    bindOption(m_encodingCombo, node, &InputNode::setEncoding, "encoding");
    bindOption(m_ignoreRowsSpinBox, node, &InputNode::setIgnoredRows);
    bindOption(m_hasHeaderCheckBox, node, &InputNode::setHasHeader);
    bindOptionEdit(m_schemaWidget, &SchemaWidget::changed, [this] { m_node->setSchema(m_schemaWidget->schema()); });
    bindOption(m_longWideCombo, node, &InputNode::setJsonArraysAsRows, "long_or_wide");
    // The user found the choice alone.
    connect(m_longWideCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [] { markTipShown(TipKeys::longOrWide); });
    bindOption(m_trimCheckBox, node, &InputNode::setTrimWhitespace, "trim_whitespace");
    bindOption(m_simplifyCheckBox, node, &InputNode::setSimplifyWhitespace, "simplify_whitespace");
    bindOption(m_ignoreEmptyRowsCheckBox, node, &InputNode::setIgnoreEmptyRows, "ignore_empty_rows");
    bindOption(m_ignoreEmptyColsCheckBox, node, &InputNode::setIgnoreEmptyColumns);
    bindOption(m_ignoreHiddenRowsCheckBox, node, &InputNode::setIgnoreHiddenExcelRows, "ignore_hidden_excel_rows");
    bindOption(m_ignoreHiddenColsCheckBox, node, &InputNode::setIgnoreHiddenExcelColumns);
    // Watching changes no data: nothing is read again.
    if (m_watchCheckBox)
        bindOption(m_watchCheckBox, node, &InputNode::setWatching, nullptr, OptionEffect::SaveOnly);
    // Position, text and column name are written together, so a change to one of them is still a
    // single undo step. The getters below read the item after it was written, so what is
    // remembered is the value the item holds, not the raw widget content.
    bindOptionEdit(
        m_metaInfoWidget, &MetaInfoWidget::changed,
        [this] {
            m_node->setMetaInfo(m_metaInfoWidget->position(), m_metaInfoWidget->metaInfoText(),
                                m_metaInfoWidget->newColumnName());
        },
        {{"show_meta_info", [node] { return node->showMetaInfo(); }},
         {"meta_info_text", [node] { return node->metaInfoText(); }},
         {"meta_info_col_name", [node] { return node->metaInfoColumnName(); }}});
}

// Moves the combo box only. The item keeps its type until setFileType is called, as offerFileType
// does right afterwards.
void InputItemWidget::setFileTypeChoice(int fileType)
{
    selectFileType(m_fileTypeCombo, fileType);
}

// Derives each row's state from the item's current type, so call it after every change of type.
// For delimited text the delimiter, repeated delimiter and quoting rows go on together; for JSON
// or XML they go off and the long or wide row goes on. Rows not named here, such as trimming,
// schema and meta info, are not switched by type.
void InputItemWidget::updateOptionRows()
{
    m_hasHeaderCheckBox->setEnabled(m_node->isTabularFileType());
    m_fixedWidthWidget->setEnabled(m_node->isFixedWidth());
    const bool delimited = m_node->isDelimitedText();
    m_delimWidget->setEnabled(delimited);
    m_ignoreRepeatedDelimCheckBox->setEnabled(delimited);
    m_quotingCombo->setEnabled(delimited);
    m_encodingCombo->setEnabled(m_node->supportsEncoding());
    m_ignoreRowsSpinBox->setEnabled(m_node->supportsIgnoredRows());
    m_longWideCombo->setEnabled(m_node->isJsonOrXml());
    m_ignoreHiddenRowsCheckBox->setEnabled(m_node->isExcel());
    m_ignoreHiddenColsCheckBox->setEnabled(m_node->isExcel());
    // Comes last, once all the enabled states above are set.
    updateFormRows(true);
}

// Defaults are kept per medium, file type and extension, so a choice made for one extension does
// not have to affect another of the same type. Without a settings store the value is dropped
// silently and the edit itself still stands.
void InputItemWidget::rememberDefault(const QString &key, const QVariant &value)
{
    if (Settings *store = settings())
        store->setInputDefault(m_node->medium(), m_node->fileType(), m_node->fileExtension(), key, value);
}

// Used when the widths are edited while the mode stays manual. The undo checkpoint is opened
// before the item can change, and a new read is requested only if the widths really differ.
void InputItemWidget::onFixedWidthSetManualCols()
{
    const UndoCheckpoint checkpoint(QStringLiteral("manual fixed widths"));
    if (editManualFixedWidths())
        parameterChanged(true);
}

// Opens no undo step and requests no read, since both callers take care of that. Widths of 5 and 3
// accepted unchanged return false, just like a cancelled dialog; 5 and 4 are stored and return
// true.
bool InputItemWidget::editManualFixedWidths()
{
    FixedWidthManualDialog dialog(this, m_node->fixedWidths(), m_node->fixedWidthPreviewLines());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QList<int> widths = dialog.widths();
    if (widths == m_node->fixedWidths())
        return false;
    m_node->setFixedWidths(widths);
    return true;
}

void InputItemWidget::showEvent(QShowEvent *event)
{
    IOItemWidget::showEvent(event);
    // A zero delay lets the current show event finish before the tip is placed next to the combo
    // box. With the panel as receiver, the call is dropped if the panel is destroyed first.
    QTimer::singleShot(0, this, &InputItemWidget::onShowWideLongTip);
}

void InputItemWidget::onShowWideLongTip()
{
    // A disabled combo box means the type is neither JSON nor XML. Returning before showTipOnce
    // keeps the tip unspent for a later input where it applies.
    if (!m_longWideCombo->isEnabled())
        return;
    // The tip offers the choice that is not active: with index 0, long, it names the wide entry,
    // and otherwise the long one.
    const QString other = m_longWideCombo->itemText(m_longWideCombo->currentIndex() == 0 ? 1 : 0);
    showTipOnce(m_longWideCombo, nullptr, TipKeys::longOrWide, QStringLiteral("Long or wide"),
                QStringLiteral("Try flattening the data as '%1'.").arg(other));
}
