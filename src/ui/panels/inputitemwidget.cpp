// The input panel's rows: built from the item, each edit one undo step
// written into the item, and the rows shown for the item's file type.
#include "ui/panels/inputitemwidget.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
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
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/tips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTextCodec>
#include <QTimer>

namespace {

const QString automaticEncoding = QStringLiteral("Automatic");

QString fileTypeToolTip(const QList<int> &formats)
{
    QString tip = QStringLiteral("Choose file type.");
    for (const int format : formats)
        tip += QStringLiteral("\n%1: %2").arg(fileFormatName(format), fileFormatDescription(format));
    return tip;
}

QString encodingToolTip()
{
    QString tip = QStringLiteral("Choose the file encoding.\n'Automatic' reads UTF-8, or UTF-16 or UTF-32 when the "
                                 "file starts with their byte-order mark; it does not guess from the content.");
    if (const QTextCodec *codec = QTextCodec::codecForLocale())
        tip += QStringLiteral("\nThe encoding for your operating system locale is '%1'.")
                   .arg(QString::fromLatin1(codec->name()));
    return tip;
}

void selectData(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

} // namespace

InputItemWidget::InputItemWidget(QWidget *parent, InputNode *node) : IOItemWidget(parent, node), m_node(node)
{
    createOptionRows();
    createDataPane(QStringLiteral("Open the input file in a local editor.\nChanges made to the file in the editor "
                                  "will cause the input to be updated if 'watch file' is selected."),
                   QStringLiteral("Open the folder containing the input file."));
    updateOptionRows();
    updateHeaderColors();
}

InputItemWidget::~InputItemWidget()
{
    m_node = nullptr;
}

QCheckBox *InputItemWidget::addCheckBoxRow(const QString &text, bool checked, const QString &toolTip)
{
    auto *checkBox = new QCheckBox(text, this);
    checkBox->setChecked(checked);
    if (!toolTip.isEmpty())
        checkBox->setToolTip(toolTip);
    // A blank label: the undo step is named after the check box.
    addOptionRow(QStringLiteral(" "), checkBox);
    return checkBox;
}

QComboBox *InputItemWidget::addComboRow(const QString &label, const QString &toolTip)
{
    auto *combo = new QComboBox(this);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setToolTip(toolTip);
    installMouseWheelFilter(combo);
    addOptionRow(label, combo);
    return combo;
}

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
    for (const int format : formats)
        m_fileTypeCombo->addItem(fileFormatName(format), format);
    setFileTypeChoice(node->fileType());

    m_delimWidget = new DelimWidget(this, DelimiterType(node->delimiterType()), node->delimiterChar(), true);
    addOptionRow(QStringLiteral("Delimiter:"), m_delimWidget);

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
    selectData(m_quotingCombo, node->quoting());

    m_fixedWidthWidget = new FixedWidthAutoManualWidget(this, node->fixedWidthMode());
    addOptionRow(QStringLiteral("Columns:"), m_fixedWidthWidget);

    m_encodingCombo = addComboRow(QStringLiteral("Encoding:"), encodingToolTip());
    m_encodingCombo->addItem(automaticEncoding);
    if (app())
        m_encodingCombo->addItems(app()->encodings());
    const int encodingIndex = m_encodingCombo->findText(node->encoding(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (encodingIndex >= 0)
        m_encodingCombo->setCurrentIndex(encodingIndex);

    m_ignoreRowsSpinBox = new QSpinBox(this);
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
    if (isFile)
        m_watchCheckBox = addCheckBoxRow(QStringLiteral("watch file"), node->watching(), QString());

    m_metaInfoWidget = new MetaInfoWidget(this, node->showMetaInfo(), node->metaInfoText(),
                                          node->metaInfoColumnName(), isFile);
    addOptionRow(QStringLiteral("Meta info:"), m_metaInfoWidget);

    if (isFile) {
        m_aliasEdit = new DelayedEditLineEdit(this);
        m_aliasEdit->setText(node->alias());
        m_aliasEdit->setToolTip(QStringLiteral("Alias for command line arguments and batch processing. See 'batch "
                                               "processing' in help for more details."));
        addOptionRow(QStringLiteral("Alias:"), m_aliasEdit);
    }

    const auto indexChanged = QOverload<int>::of(&QComboBox::currentIndexChanged);
    connect(m_fileTypeCombo, indexChanged, this, &InputItemWidget::onFileTypeChanged);
    connect(m_delimWidget, &DelimWidget::delimChanged, this, &InputItemWidget::onDelimiterChanged);
    connect(m_ignoreRepeatedDelimCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledIgnoreRepeatedDelim);
    connect(m_quotingCombo, indexChanged, this, &InputItemWidget::onQuotingChanged);
    connect(m_fixedWidthWidget, &FixedWidthAutoManualWidget::comboChanged, this,
            &InputItemWidget::onFixedWidthAutoManualChanged);
    connect(m_fixedWidthWidget, &FixedWidthAutoManualWidget::manualEditClicked, this,
            &InputItemWidget::onFixedWidthSetManualCols);
    connect(m_encodingCombo, indexChanged, this, &InputItemWidget::onEncodingChanged);
    connect(m_ignoreRowsSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &InputItemWidget::onIgnoreRowsChanged);
    connect(m_hasHeaderCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledHasHeader);
    connect(m_schemaWidget, &SchemaWidget::changed, this, &InputItemWidget::onSchemaChanged);
    connect(m_longWideCombo, indexChanged, this, &InputItemWidget::onLongWideChanged);
    connect(m_trimCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledTrimWhitespace);
    connect(m_simplifyCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledSimplifyWhitespace);
    connect(m_ignoreEmptyRowsCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledIgnoreEmptyRows);
    connect(m_ignoreEmptyColsCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledIgnoreEmptyCols);
    connect(m_ignoreHiddenRowsCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledIgnoreHiddenExcelRows);
    connect(m_ignoreHiddenColsCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledIgnoreHiddenExcelCols);
    if (m_watchCheckBox)
        connect(m_watchCheckBox, &QCheckBox::toggled, this, &InputItemWidget::onToggledWatch);
    connect(m_metaInfoWidget, &MetaInfoWidget::changed, this, &InputItemWidget::onMetaInfoChanged);
    if (m_aliasEdit)
        connect(m_aliasEdit, &DelayedEditLineEdit::delayedEditTextChanged, this, &InputItemWidget::onAliasEdited);
}

void InputItemWidget::setFileTypeChoice(int fileType)
{
    const int index = m_fileTypeCombo->findData(fileType);
    if (index < 0)
        return;
    SignalBlockerList blockers;
    blockers.add(m_fileTypeCombo);
    m_fileTypeCombo->setCurrentIndex(index);
}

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
    updateFormRows(true);
}

void InputItemWidget::rememberDefault(const char *key, const QVariant &value)
{
    if (Settings *store = settings())
        store->setInputDefault(m_node->medium(), m_node->fileType(), m_node->fileExtension(), QLatin1String(key),
                               value);
}

void InputItemWidget::onFileTypeChanged()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_fileTypeCombo));
    m_node->setFileType(m_fileTypeCombo->currentData().toInt());
    updateOptionRows();
    parameterChanged(true);
}

void InputItemWidget::onDelimiterChanged()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_delimWidget));
    m_node->setDelimiterType(int(m_delimWidget->delimiterType()));
    m_node->setDelimiterChar(m_delimWidget->delimiterChar());
    rememberDefault("delimiter", m_node->delimiterType());
    const QChar custom = m_node->delimiterChar();
    rememberDefault("custom_delimiter", custom.isNull() ? QString() : QString(custom));
    parameterChanged(true);
}

void InputItemWidget::onToggledIgnoreRepeatedDelim()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_ignoreRepeatedDelimCheckBox));
    m_node->setIgnoreRepeatedDelimiters(m_ignoreRepeatedDelimCheckBox->isChecked());
    rememberDefault("ignore_repeated_delim", m_node->ignoreRepeatedDelimiters());
    parameterChanged(true);
}

void InputItemWidget::onQuotingChanged()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_quotingCombo));
    m_node->setQuoting(m_quotingCombo->currentData().toInt());
    rememberDefault("quoting", m_node->quoting());
    parameterChanged(true);
}

void InputItemWidget::onFixedWidthAutoManualChanged()
{
    const UndoCheckpoint checkpoint(QStringLiteral("fixed widths"));
    m_node->setFixedWidthMode(m_fixedWidthWidget->mode());
    // Manual widths start from what the last read used.
    if (!m_fixedWidthWidget->isAutomatic())
        editManualFixedWidths();
    parameterChanged(true);
}

void InputItemWidget::onFixedWidthSetManualCols()
{
    const UndoCheckpoint checkpoint(QStringLiteral("manual fixed widths"));
    if (editManualFixedWidths())
        parameterChanged(true);
}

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

void InputItemWidget::onEncodingChanged()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_encodingCombo));
    m_node->setEncoding(m_encodingCombo->currentText());
    rememberDefault("encoding", m_node->encoding());
    parameterChanged(true);
}

void InputItemWidget::onIgnoreRowsChanged(int value)
{
    const UndoCheckpoint checkpoint(optionChangeText(m_ignoreRowsSpinBox));
    m_node->setIgnoredRows(value);
    parameterChanged(true);
}

void InputItemWidget::onToggledHasHeader(bool hasHeader)
{
    const UndoCheckpoint checkpoint(optionChangeText(m_hasHeaderCheckBox));
    m_node->setHasHeader(hasHeader);
    parameterChanged(true);
}

void InputItemWidget::onToggledIgnoreEmptyCols(bool ignore)
{
    const UndoCheckpoint checkpoint(optionChangeText(m_ignoreEmptyColsCheckBox));
    m_node->setIgnoreEmptyColumns(ignore);
    parameterChanged(true);
}

void InputItemWidget::onToggledIgnoreHiddenExcelCols(bool ignore)
{
    const UndoCheckpoint checkpoint(optionChangeText(m_ignoreHiddenColsCheckBox));
    m_node->setIgnoreHiddenExcelColumns(ignore);
    parameterChanged(true);
}

void InputItemWidget::onToggledTrimWhitespace(bool trim)
{
    const UndoCheckpoint checkpoint(optionChangeText(m_trimCheckBox));
    m_node->setTrimWhitespace(trim);
    rememberDefault("trim_whitespace", trim);
    parameterChanged(true);
}

void InputItemWidget::onToggledSimplifyWhitespace(bool simplify)
{
    const UndoCheckpoint checkpoint(optionChangeText(m_simplifyCheckBox));
    m_node->setSimplifyWhitespace(simplify);
    rememberDefault("simplify_whitespace", simplify);
    parameterChanged(true);
}

void InputItemWidget::onToggledIgnoreEmptyRows(bool ignore)
{
    const UndoCheckpoint checkpoint(optionChangeText(m_ignoreEmptyRowsCheckBox));
    m_node->setIgnoreEmptyRows(ignore);
    rememberDefault("ignore_empty_rows", ignore);
    parameterChanged(true);
}

void InputItemWidget::onToggledIgnoreHiddenExcelRows(bool ignore)
{
    const UndoCheckpoint checkpoint(optionChangeText(m_ignoreHiddenRowsCheckBox));
    m_node->setIgnoreHiddenExcelRows(ignore);
    rememberDefault("ignore_hidden_excel_rows", ignore);
    parameterChanged(true);
}

void InputItemWidget::onLongWideChanged()
{
    {
        const UndoCheckpoint checkpoint(optionChangeText(m_longWideCombo));
        m_node->setJsonArraysAsRows(m_longWideCombo->currentData().toInt());
        rememberDefault("long_or_wide", m_node->jsonArraysAsRows());
        parameterChanged(true);
    }
    // The user found the choice alone.
    markTipShown(TipKeys::longOrWide);
}

void InputItemWidget::onSchemaChanged()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_schemaWidget));
    m_node->setSchema(m_schemaWidget->schema());
    parameterChanged(true);
}

void InputItemWidget::onMetaInfoChanged()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_metaInfoWidget));
    m_node->setMetaInfo(m_metaInfoWidget->position(), m_metaInfoWidget->metaInfoText(),
                        m_metaInfoWidget->newColumnName());
    rememberDefault("show_meta_info", m_node->showMetaInfo());
    rememberDefault("meta_info_text", m_node->metaInfoText());
    rememberDefault("meta_info_col_name", m_node->metaInfoColumnName());
    parameterChanged(true);
}

void InputItemWidget::onToggledWatch(bool watch)
{
    // Watching changes no data: nothing is read again.
    const UndoCheckpoint checkpoint(optionChangeText(m_watchCheckBox));
    m_node->setWatching(watch);
    emit changeNeedsSave();
}

void InputItemWidget::onAliasEdited()
{
    const UndoCheckpoint checkpoint(optionChangeText(m_aliasEdit));
    m_node->setAlias(m_aliasEdit->text());
    emit changeNeedsSave();
}

void InputItemWidget::showEvent(QShowEvent *event)
{
    IOItemWidget::showEvent(event);
    QTimer::singleShot(0, this, &InputItemWidget::onShowWideLongTip);
}

void InputItemWidget::onShowWideLongTip()
{
    if (!m_longWideCombo->isEnabled())
        return;
    const QString other = m_longWideCombo->itemText(m_longWideCombo->currentIndex() == 0 ? 1 : 0);
    showTipOnce(m_longWideCombo, nullptr, TipKeys::longOrWide, QStringLiteral("Long or wide"),
                QStringLiteral("Try flattening the data as '%1'.").arg(other));
}
