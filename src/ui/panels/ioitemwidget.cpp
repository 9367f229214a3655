/*
 * Supplies what panels of file and clipboard items share: the data pane with its buttons, builders
 * for option rows, and the path from an edit to a run. A changed option goes through editOption,
 * which writes it to the item, remembers it if asked and calls parameterChanged; derived panels
 * can pass that on to requestRun, which marks the item and announces the change. Runs end in
 * processChanges. Builders set a widget's first value before it is bound, so filling a panel does
 * not count as editing it.
 */
#include "ui/panels/ioitemwidget.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "graph/ionode.h"
#include "graph/undocheckpoint.h"
#include "io/fileformat.h"
#include "ui/panels/delimwidget.h"
#include "ui/widgets/delayededitlineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

IOItemWidget::IOItemWidget(QWidget *parent, IONode *node) : ItemWidget(parent, node), m_ioNode(node)
{
}

// Derived constructors call this, not the base constructor, because addSourceButtons and
// updateRunButton are virtual and reach the derived versions only once the derived constructor
// body runs.
void IOItemWidget::createDataPane(const QString &editTip, const QString &folderTip)
{
    createTabs();
    auto *tools = new QHBoxLayout;
    addRunButton(tools);
    addSourceButtons(tools);
    // Follows addSourceButtons because the input panel's version shows or hides the button added
    // there.
    updateRunButton();
    addClipboardButton(tools);
    if (m_ioNode->isFile()) {
        m_editButton = addToolButton(tools, QStringLiteral("edit@2x.png"), editTip);
        connect(m_editButton, &QToolButton::clicked, this, &IOItemWidget::onClickedEditFile);
        m_folderButton = addToolButton(tools, QStringLiteral("folder@2x.png"), folderTip);
        connect(m_folderButton, &QToolButton::clicked, this, &IOItemWidget::onClickedShowFolder);
    }
    addDataViewButtons(tools);
    dataTabLayout()->addLayout(tools);
    createDataView(m_ioNode);
}

QString IOItemWidget::filePath() const
{
    return m_ioNode->displayPath(false);
}

void IOItemWidget::onClickedEditFile()
{
    openFileInEditor(this, filePath());
}

void IOItemWidget::onClickedShowFolder()
{
    openFolder(this, filePath());
}

void IOItemWidget::processChanges()
{
    // The item is updated only when runPendingChanges reports true.
    if (runPendingChanges())
        m_ioNode->update();
}

// The input panel replaces this with a version that first takes the path from its file row, so a
// change to these steps has to be made there too.
void IOItemWidget::processSelected()
{
    if (isAutoRunChecked())
        emit stopTimer();
    markNeedsUpdating(true);
    emit nodeStatusChanged();
    processChanges();
}

void IOItemWidget::updateDataButtons()
{
    enableResultButtons({clipboardButton(), showWhitespaceButton(), filterButton()});
}

void IOItemWidget::requestRun(bool startTimer, bool propagate)
{
    // Without Auto Run no timer is started: the item is just marked and waits for the run button.
    if (startTimer && isAutoRunChecked())
        emit restartTimer();
    // Marked before events pass, so that a run they start reads the change.
    markNeedsUpdating(propagate);
    if (app())
        app()->processEvents();
    emit nodeStatusChanged();
    emit changeNeedsSave();
}

QCheckBox *IOItemWidget::addCheckBoxRow(const QString &text, bool checked, const QString &toolTip)
{
    auto *checkBox = new QCheckBox(text, this);
    checkBox->setChecked(checked);
    if (!toolTip.isEmpty())
        checkBox->setToolTip(toolTip);
    // A blank label: the undo step is named after the check box.
    addOptionRow(QStringLiteral(" "), checkBox);
    return checkBox;
}

QComboBox *IOItemWidget::addComboRow(const QString &label, const QString &toolTip)
{
    auto *combo = new QComboBox(this);
    // The width no longer follows the longest entry, so long names in the list cannot widen the
    // panel.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setToolTip(toolTip);
    installMouseWheelFilter(combo);
    addOptionRow(label, combo);
    return combo;
}

QString IOItemWidget::fileTypeToolTip(const QList<int> &formats)
{
    QString tip = QStringLiteral("Choose file type.");
    for (const int format : formats)
        tip += QStringLiteral("\n%1: %2").arg(fileFormatName(format), fileFormatDescription(format));
    return tip;
}

// Unlike selectData, this blocks the combo box's signals, so it can be used after the row is
// bound. A type that is not listed leaves the selection alone.
void IOItemWidget::selectFileType(QComboBox *combo, int fileType)
{
    const int index = combo->findData(fileType);
    if (index < 0)
        return;
    SignalBlockerList blockers;
    blockers.add(combo);
    combo->setCurrentIndex(index);
}

void IOItemWidget::selectData(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// The checkpoint comes first so that it precedes the change, and it lasts until the function
// returns. store runs before the remembered values are fetched, because their getters read the
// item. An edit that affects no data skips the rerun and only reports that there is something to
// save.
void IOItemWidget::editOption(const QString &undoName, const std::function<void()> &store,
                              const QList<RememberedOption> &remembered, OptionEffect effect)
{
    const UndoCheckpoint checkpoint(undoName);
    store();
    for (const RememberedOption &option : remembered)
        rememberDefault(QLatin1String(option.key), option.value());
    if (effect == OptionEffect::Rerun)
        parameterChanged(true);
    else
        emit changeNeedsSave();
}

DelimWidget *IOItemWidget::addDelimiterRow(bool withAutomatic)
{
    IONode *node = m_ioNode;
    auto *chooser = new DelimWidget(this, DelimiterType(node->delimiterType()), node->delimiterChar(), withAutomatic);
    addOptionRow(QStringLiteral("Delimiter:"), chooser);
    // Type and character are written in one edit, so undo cannot leave a custom character with the
    // wrong type. The lambdas hold the item and the chooser directly, so both must outlive the
    // connection.
    bindOptionEdit(
        chooser, &DelimWidget::delimChanged,
        [node, chooser] {
            node->setDelimiterType(int(chooser->delimiterType()));
            node->setDelimiterChar(chooser->delimiterChar());
        },
        {{"delimiter", [node] { return node->delimiterType(); }},
         {"custom_delimiter", [node] { return node->delimiterChar(); }}});
    return chooser;
}

DelayedEditLineEdit *IOItemWidget::addAliasRow()
{
    auto *edit = new DelayedEditLineEdit(this);
    // Set before the row is bound, so showing the stored alias is not taken for an edit.
    edit->setText(m_ioNode->alias());
    edit->setToolTip(QStringLiteral("Alias for command line arguments and batch processing. See 'batch processing' in "
                                    "help for more details."));
    addOptionRow(QStringLiteral("Alias:"), edit);
    // The alias names the item for the command line; no data changes.
    bindOption(edit, m_ioNode, &Node::setAlias, nullptr, OptionEffect::SaveOnly);
    return edit;
}
