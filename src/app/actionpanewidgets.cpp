/*
 * Builds the palette of input, transform and output buttons and decides which of them show and
 * which are enabled. applyFilter settles which transforms show, from the item counts kept by
 * setItems, the chosen combo entry, the advanced box and the typed keywords; the handlers of these
 * controls end up there. Enabling follows the selection instead, in updateSelection. Each combo
 * entry carries a number, 0 to 6 for a category and -1 to -10 for a usage list, and the names
 * behind a usage list must be refreshed by updateUsageSets before the filter reads them.
 */
#include "app/actionpanewidgets.h"

#include "app/transformbutton.h"
#include "core/appaccess.h"
#include "core/application.h"
#include "core/busycursor.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
#include "core/unicodecharacters.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "transform/transform.h"
#include "ui/panels/collapsibleheaderlabel.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"
#include "ui/widgets/moviedlg.h"
#include "ui/widgets/noticequeue.h"
#include "ui/widgets/tips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QKeySequence>
#include <QPointer>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Categories take the data values 0 to 6 and the combo indices 0 to 6, so usage entries start at
// index 7. A new category must be counted here or it gets no entry.
constexpr int categoryEntryCount = 7;
// Five "last used" entries with the data values -1 to -5, then five "most used" ones with -6 to
// -10.
constexpr int usageEntryCount = 10;

// The colours of an item kind in the current scheme: box, text, border.
struct ItemColors
{
    QColor box;
    QColor text;
    QColor border;
};

// Without an application there is no colour scheme to ask, so fixed greys stand in and the headers
// can still be built.
ItemColors itemColors(ColorRole box, ColorRole text, ColorRole border)
{
    if (!app())
        return {QColor(Qt::lightGray), QColor(Qt::black), QColor(Qt::darkGray)};
    return {app()->color(box), app()->color(text), app()->color(border)};
}

ItemColors inputColors()
{
    return itemColors(ColorRole::InputBox, ColorRole::InputText, ColorRole::InputBorder);
}

ItemColors transformColors()
{
    return itemColors(ColorRole::TransformBox, ColorRole::TransformText, ColorRole::TransformBorder);
}

ItemColors outputColors()
{
    return itemColors(ColorRole::OutputBox, ColorRole::OutputText, ColorRole::OutputBorder);
}

CollapsibleHeaderLabel *makeHeader(int itemType, const ItemColors &colors, QWidget *parent)
{
    auto *header = new CollapsibleHeaderLabel(nodeTypeName(itemType, false), colors.box, colors.text,
                                              colors.border, parent);
    header->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return header;
}

constexpr int tipMs = 20000;

} // namespace

ActionPaneWidgets::ActionPaneWidgets(QWidget *parent) : QWidget(parent)
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setSpacing(2);
    m_mainLayout->setContentsMargins(1, 1, 1, 1);
    // The history is read before any section exists, because createCategoryCombo already needs it
    // to decide which usage entries to offer.
    if (app())
        m_usageHistory.load(settings());
}

// The advanced box and the usage history are written back only here, so a change to either lasts
// beyond this widget only if the application still exists when it is destroyed.
ActionPaneWidgets::~ActionPaneWidgets()
{
    if (!app())
        return;
    // The box is missing if createTransformSection was not called; the stored setting is then left
    // as it was.
    if (m_showAdvancedCheckBox)
        settings()->setShowAdvancedTransforms(m_showAdvancedCheckBox->isChecked());
    m_usageHistory.save(settings());
}

void ActionPaneWidgets::createInputSection()
{
    m_inputHeader = makeHeader(Node::InputType, inputColors(), this);
    m_mainLayout->addWidget(m_inputHeader);
    m_fromFileButton = new ActionButton(
        this, QStringLiteral("From File"),
        QStringLiteral("Input a dataset from a file. (%1)\n\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML "
                       "formats are supported."),
        QStringLiteral("Input_data"), QStringLiteral("Alt+I"));
    m_fromClipboardButton = new ActionButton(
        this, QStringLiteral("From Clipboard"),
        QStringLiteral("Input a dataset from the clipboard. (%1)\n\nCSV/Excel/fixed width/JSON/plain text/TSV/"
                       "vCard/XML formats are supported."),
        QStringLiteral("Input_data"), QStringLiteral("Alt+Shift+I"));
    connect(m_fromFileButton, &ActionButton::clicked, this, &ActionPaneWidgets::inputFileClicked);
    connect(m_fromClipboardButton, &ActionButton::clicked, this, &ActionPaneWidgets::inputClipboardClicked);
    for (ActionButton *button : {m_fromFileButton, m_fromClipboardButton}) {
        m_mainLayout->addWidget(button);
        m_inputHeader->addWidget(button);
    }
}

// The order matters: the header and the controls layout must exist before createKeywordFilter,
// which adds to both. createCategoryCombo only makes the combo, so that is placed here.
void ActionPaneWidgets::createTransformSection(const QList<Transform *> &transforms)
{
    m_transformHeader = makeHeader(Node::TransformType, transformColors(), this);
    m_mainLayout->addWidget(m_transformHeader);

    m_controlsLayout = new QVBoxLayout;
    m_controlsLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->addLayout(m_controlsLayout);
    createCategoryCombo();
    m_controlsLayout->addWidget(m_categoryCombo);
    m_transformHeader->addWidget(m_categoryCombo);

    m_showAdvancedCheckBox = new HighlightUncheckedCheckBox(QStringLiteral("show advanced"), this);
    m_showAdvancedCheckBox->setToolTip(
        QStringLiteral("Check to show all available transforms, including the advanced ones."));
    // Set before the signal is connected, so that restoring the setting does not run
    // onAdvancedChanged, which would mark the advanced tip as shown without the user having
    // touched the box.
    m_showAdvancedCheckBox->setChecked(app() ? settings()->showAdvancedTransforms() : true);
    connect(m_showAdvancedCheckBox, &QCheckBox::toggled, this, &ActionPaneWidgets::onAdvancedChanged);
    m_controlsLayout->addWidget(m_showAdvancedCheckBox);
    m_transformHeader->addWidget(m_showAdvancedCheckBox);

    createKeywordFilter();

    for (Transform *transform : transforms) {
        // A transform left out here has no button at all, so neither a category nor a keyword
        // search can bring it up.
        if (transform->isExcludedFromPalette())
            continue;
        auto *button = new TransformButton(transform, this);
        m_mainLayout->addWidget(button);
        connect(button, &ActionButton::clicked, this, &ActionPaneWidgets::onTransformButtonClicked);
        connect(button, &ActionButton::hoverStatusChange, this, &ActionPaneWidgets::onHoverStatusChange);
        m_transformButtons.append(button);
        m_transformHeader->addWidget(button);
    }
    // Opening the section runs the whole filter again, since only some of the buttons may belong
    // on show. A selected usage list is refreshed on the way.
    connect(m_transformHeader, &CollapsibleHeaderLabel::opened, this, &ActionPaneWidgets::onCategoryChanged);
}

void ActionPaneWidgets::createCategoryCombo()
{
    m_categoryCombo = new QComboBox(this);
    m_categoryCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    installMouseWheelFilter(m_categoryCombo);
    m_categoryCombo->setToolTip(QStringLiteral("Filter the type of transforms to display."));
    // The category number is stored as the entry's data, and the filter compares that number with
    // the transform's category, not the text or the position.
    for (int category = 0; category < categoryEntryCount; ++category)
        m_categoryCombo->addItem(QStringLiteral("%1 transforms").arg(transformCategoryName(category, false)),
                                 category);
    // Entries are added before the connection below, so that filling the combo does not start the
    // filter while the section is half built.
    updateUsageEntries();
    connect(m_categoryCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ActionPaneWidgets::onCategoryChanged);
}

void ActionPaneWidgets::createKeywordFilter()
{
    auto *row = new QHBoxLayout;
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_keywordFilter = new DelayedFilterEdit(this, QStringLiteral("Transform keywords"));
    m_keywordFilter->setToolTip(
        QStringLiteral("Type one or more keywords, separated by Spaces, to find the transform you want. (%1)")
            .arg(QKeySequence(QStringLiteral("Ctrl+K")).toString(QKeySequence::NativeText)));
    row->addWidget(m_keywordFilter);
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_controlsLayout->addLayout(row);
    m_transformHeader->addWidget(m_keywordFilter);
    // The edit reports its text through a delayed signal, so the filter runs on that signal and
    // not directly on each keystroke.
    connect(m_keywordFilter, &DelayedFilterEdit::delayedEditTextChanged, this,
            &ActionPaneWidgets::onMatchTextChanged);
}

void ActionPaneWidgets::createOutputSection()
{
    m_outputHeader = makeHeader(Node::OutputType, outputColors(), this);
    m_mainLayout->addWidget(m_outputHeader);
    m_toFileButton = new ActionButton(
        this, QStringLiteral("To File"),
        QStringLiteral("Output a dataset to a file. (%1)\n\nCSV/Excel/HTML/JSON/Markdown/plain text/TSV/vCard/XML/"
                       "YAML formats are supported.\n\nSelect 1 input/transform item in the center pane and then "
                       "click this button to add an output."),
        QStringLiteral("Output_data"), QStringLiteral("Alt+O"));
    connect(m_toFileButton, &ActionButton::clicked, this, &ActionPaneWidgets::outputFileClicked);
    m_mainLayout->addWidget(m_toFileButton);
    m_outputHeader->addWidget(m_toFileButton);
}

// To be called after the last section: the expanding spacer takes up the spare height below it and
// keeps the buttons together at the top.
void ActionPaneWidgets::addBottomStretch()
{
    m_mainLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// Reduces typed text to words parted by spaces. Commas and hyphens become spaces and other
// punctuation is dropped, so "split-rows, csv!" gives "split", "rows" and "csv", while "don't"
// becomes the single word "dont". Double spaces can remain; applyFilter skips the empty parts when
// it splits.
QString ActionPaneWidgets::keywordText(const QString &typed)
{
    QString text = caseKey(typed.trimmed(), false);
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    text.replace(QLatin1Char('-'), QLatin1Char(' '));
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : qAsConst(text)) {
        if (c.isLetterOrNumber() || c == QLatin1Char(' '))
            kept.append(c);
    }
    return kept;
}

int ActionPaneWidgets::selectedEntryData() const
{
    // With no combo or no current entry the answer is 0, which isVisibleForEntry takes as the
    // entry without a category limit.
    if (!m_categoryCombo || m_categoryCombo->currentIndex() < 0)
        return 0;
    return m_categoryCombo->currentData().toInt();
}

// Tells whether the combo entry alone would show the transform; keywords are handled apart in
// applyFilter. The advanced box counts for entry 0 and the categories only: a transform in a usage
// list shows even if it is advanced and the box is unchecked.
bool ActionPaneWidgets::isVisibleForEntry(const Transform *transform, int data) const
{
    const bool advancedHidden = transform->isAdvanced() && !isShowAdvancedChecked();
    if (data == 0)
        return !advancedHidden;
    if (isCategoryEntry(data))
        return transform->category() == data && !advancedHidden;
    // The bounds are negative, so the range runs upwards from the last most used entry to -6. The
    // set holds the names for the selected size only, which is why it must be refreshed when the
    // entry changes.
    if (data >= lastMostUsedEntry && data <= -6)
        return m_mostUsedSet.contains(transform->typeName());
    if (data >= -5 && data <= firstLastUsedEntry)
        return m_lastUsedSet.contains(transform->typeName());
    return false;
}

// Brings the visibility of the transform and output sections in line with the current state. It
// can be called at any time, and does nothing until all four transform controls exist.
void ActionPaneWidgets::applyFilter()
{
    if (!m_transformHeader || !m_categoryCombo || !m_showAdvancedCheckBox || !m_keywordFilter)
        return;
    BusyCursor busy;
    UpdateBlocker blockPalette(this);
    UpdateBlocker blockHeader(m_transformHeader);
    UpdateBlocker blockParent(parentWidget());

    // Transforms and outputs need a source, so both sections stay hidden until the flow holds at
    // least one input or transform item.
    const bool populated = m_inputItemCount + m_transformItemCount >= 1;
    m_transformHeader->setVisible(populated);
    const bool sectionShown = m_transformHeader->isOpen() && populated;
    m_categoryCombo->setVisible(sectionShown);
    m_showAdvancedCheckBox->setVisible(sectionShown);
    m_keywordFilter->setVisible(sectionShown);

    const int data = selectedEntryData();
    const QStringList words = keywordText(m_keywordFilter->text()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A single one-letter word is too vague to search with and leaves the combo in charge, but two
    // words count even if each is one letter: "a" is ignored, "a b" is not.
    const bool keywordsActive = !words.isEmpty() && !(words.size() == 1 && words.first().size() < 2);

    if (keywordsActive && sectionShown) {
        QVector<int> scores;
        scores.reserve(m_transformButtons.size());
        // Only the buttons sharing the highest score are shown. Scores of 0, 2, 1 and 2 give a
        // best of 2 and show the second and fourth. Starting at 1 means that nothing shows when no
        // transform matches, instead of everything tying at 0.
        int best = 1;
        for (const TransformButton *button : qAsConst(m_transformButtons)) {
            scores.append(button->transform()->keywordMatchCount(words));
            best = std::max(best, scores.last());
        }
        // The scores are read by index, so this loop must go through the buttons in the same order
        // as the one that filled them.
        for (int i = 0; i < m_transformButtons.size(); ++i)
            m_transformButtons.at(i)->setVisible(scores.at(i) >= best);
    } else {
        for (TransformButton *button : qAsConst(m_transformButtons))
            button->setVisible(sectionShown && isVisibleForEntry(button->transform(), data));
    }

    // A keyword search covers every button whatever the category or the advanced box says, so both
    // are disabled while it is active. The box is also disabled for usage lists, which ignore it.
    m_categoryCombo->setEnabled(!keywordsActive);
    m_showAdvancedCheckBox->setEnabled(!keywordsActive && isCategoryEntry(data));

    if (m_outputHeader) {
        m_outputHeader->setVisible(populated);
        if (m_toFileButton)
            m_toFileButton->setVisible(m_outputHeader->isOpen() && populated);
    }
    // Pending events are handled while the blockers above are still in scope, so other handlers
    // may run before this method returns.
    QCoreApplication::processEvents();
}

void ActionPaneWidgets::resetFilter()
{
    if (!m_categoryCombo || !m_keywordFilter)
        return;
    // A chosen usage list is kept; only a category goes back to the first entry. Signals are
    // blocked so that moving the index does not apply the filter with the old keywords still in
    // place.
    if (isCategoryEntry(selectedEntryData())) {
        SignalBlockerList blocker;
        blocker.add(m_categoryCombo);
        m_categoryCombo->setCurrentIndex(0);
    }
    m_keywordFilter->clear();
}

// Counts the items afresh from the full list, so callers must pass all nodes of the flow and not
// just the added ones. Outputs and notes do not count towards showing the sections.
void ActionPaneWidgets::setItems(const QList<Node *> &nodes)
{
    m_inputItemCount = 0;
    m_transformItemCount = 0;
    for (const Node *node : nodes) {
        if (node->type() == Node::InputType)
            ++m_inputItemCount;
        else if (node->type() == Node::TransformType)
            ++m_transformItemCount;
    }
    applyFilter();
    if (wantsTransformHint())
        NoticeQueue::postHint(QStringLiteral("MovieDlg"), [pane = QPointer<ActionPaneWidgets>(this)] {
            if (pane)
                pane->showTransformHint();
        });
}

// True while the flow has an input but no transform yet and the hint has not been marked as shown.
// It is asked both when queuing the hint and when its turn comes.
bool ActionPaneWidgets::wantsTransformHint() const
{
    return isVisible() && m_inputItemCount >= 1 && m_transformItemCount == 0 && app()
        && !settings()->boolValue(TipKeys::transformButton);
}

void ActionPaneWidgets::showTransformHint()
{
    // Asked when the items changed; by its turn a transform may have come.
    if (!wantsTransformHint())
        return;
    // Marked before the dialog opens, because exec runs its own event loop, in which a further
    // change of items could otherwise ask for the hint again.
    settings()->setBoolTrue(TipKeys::transformButton);
    MovieDlg dialog(window());
    dialog.exec();
}

QScrollArea *ActionPaneWidgets::scrollArea() const
{
    // The search has to climb, as a scroll area places its widget inside a viewport and so is not
    // the direct parent.
    for (QWidget *parent = parentWidget(); parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent))
            return area;
    }
    return nullptr;
}

bool ActionPaneWidgets::showPaletteTip(QWidget *anchor, const QString &key, const QString &title,
                                       const QString &message)
{
    return showTipOnce(anchor, scrollArea(), key, title, message, QString(), tipMs, true, true, false);
}

void ActionPaneWidgets::showInputTip()
{
    if (isVisible() && m_fromFileButton)
        showPaletteTip(m_fromFileButton, TipKeys::inputButton, QStringLiteral("Add datasets to transform"),
                       QStringLiteral("Click an input button to add your dataset (or drag the file(s) onto the "
                                      "Center pane).\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML formats "
                                      "are supported."));
}

void ActionPaneWidgets::showSelectionTips(int inputs, int transforms)
{
    // These tips are held back until the edit and help tips are both marked in the settings, and
    // need a selection with at least one transform and no input.
    if (!isVisible() || inputs != 0 || transforms < 1 || !app() || !settings()->boolValue(TipKeys::editTransform)
        || !settings()->boolValue(TipKeys::helpTransform))
        return;
    // One balloon at a time: the second tip waits for a later selection.
    if (m_showAdvancedCheckBox && !m_showAdvancedCheckBox->isChecked())
        showPaletteTip(m_showAdvancedCheckBox, TipKeys::advancedTransform, QStringLiteral("Advanced transforms"),
                       QStringLiteral("Check to show all transforms, including advanced."));
    if (m_keywordFilter)
        showPaletteTip(m_keywordFilter, TipKeys::filterTransform, QStringLiteral("Find transforms"),
                       QStringLiteral("Type keywords in the transforms filter to find the right transform (%1).")
                           .arg(QKeySequence(QStringLiteral("Ctrl+K")).toString(QKeySequence::NativeText)));
}

void ActionPaneWidgets::updateSelection(const QList<Node *> &nodes, const QList<Connection *> &connections)
{
    int inputs = 0;
    int transforms = 0;
    int outputs = 0;
    int notes = 0;
    for (const Node *node : nodes) {
        switch (node->type()) {
        case Node::InputType:
            ++inputs;
            break;
        case Node::TransformType:
            ++transforms;
            break;
        case Node::OutputType:
            ++outputs;
            break;
        case Node::NoteType:
            ++notes;
            break;
        default:
            break;
        }
    }
    // With the graying setting off, every button stays enabled whatever is selected. With it on,
    // GraphScene decides from the counts, so the palette keeps no rules of its own about valid
    // selections.
    const bool gray = app() && settings()->grayLeftPaneButtons();
    for (TransformButton *button : qAsConst(m_transformButtons))
        button->setButtonEnabled(!gray || GraphScene::canAddTransform(button->transform(), inputs, transforms,
                                                                      outputs, notes, connections.size()));
    if (m_toFileButton)
        m_toFileButton->setButtonEnabled(!gray || GraphScene::isSingleSourceSelection(inputs, transforms, outputs));
    showSelectionTips(inputs, transforms);
}

void ActionPaneWidgets::focusFilter()
{
    if (m_keywordFilter)
        m_keywordFilter->setFocus(Qt::OtherFocusReason);
}

void ActionPaneWidgets::updateColors()
{
    const ItemColors input = inputColors();
    const ItemColors transform = transformColors();
    const ItemColors output = outputColors();
    if (m_inputHeader)
        m_inputHeader->setColors(input.box, input.text, input.border);
    if (m_transformHeader)
        m_transformHeader->setColors(transform.box, transform.text, transform.border);
    if (m_outputHeader)
        m_outputHeader->setColors(output.box, output.text, output.border);
    update();
}

void ActionPaneWidgets::updateIcons()
{
    // Sections may not have been created yet, so each pointer in these lists is tested before use.
    for (CollapsibleHeaderLabel *header : {m_inputHeader, m_transformHeader, m_outputHeader}) {
        if (header)
            header->applyStyle();
    }
    for (ActionButton *button : {m_fromFileButton, m_fromClipboardButton, m_toFileButton}) {
        if (button)
            button->updateIcons();
    }
    for (TransformButton *button : qAsConst(m_transformButtons))
        button->updateIcons();
    if (m_keywordFilter)
        m_keywordFilter->updateIcons();
    if (m_showAdvancedCheckBox)
        m_showAdvancedCheckBox->updateHighlight();
}

bool ActionPaneWidgets::isShowAdvancedChecked() const
{
    return m_showAdvancedCheckBox && m_showAdvancedCheckBox->isChecked();
}

QString ActionPaneWidgets::showAdvancedText() const
{
    return m_showAdvancedCheckBox ? m_showAdvancedCheckBox->text() : QString();
}

// Adding a use can make a longer list available, so the combo entries are updated first. The
// filter runs again only if a usage list is selected and its names have changed, which spares a
// needless rebuild of the palette.
void ActionPaneWidgets::recordTransformAdded(const QString &typeName)
{
    m_usageHistory.record(typeName);
    updateUsageEntries();
    if (isUsageEntry(selectedEntryData()) && updateUsageSets())
        applyFilter();
}

// The number of transforms a usage entry stands for, or 0 for a category. Both groups run through
// 10, 15, 20, 25 and 30: for -8 the step is (8 - 1) % 5 = 2, which gives 20.
int ActionPaneWidgets::usageEntrySize(int data)
{
    if (data < lastMostUsedEntry || data > firstLastUsedEntry)
        return 0;
    const int step = (-data - 1) % 5; // 0 for -1 and -6, 4 for -5 and -10
    return 10 + 5 * step;
}

void ActionPaneWidgets::updateUsageEntries()
{
    if (!m_categoryCombo)
        return;
    for (int k = 0; k < usageEntryCount; ++k) {
        const int data = -(k + 1);
        const int size = usageEntrySize(data);
        const bool lastUsed = k < 5;
        const int held = lastUsed ? m_usageHistory.recentTransforms().size()
                                  : m_usageHistory.transformUseCounts().size();
        // An entry is offered only once the history can fill it: with 12 recent transforms "10
        // last used" appears but "15 last used" does not.
        const bool due = held >= size;
        const int index = m_categoryCombo->findData(data, Qt::UserRole, Qt::MatchExactly);
        if (due && index < 0) {
            const QString text = (lastUsed ? QStringLiteral("%1 last used") : QStringLiteral("%1 most used"))
                                     .arg(size);
            // The place the entry would have if all earlier ones were present. If some are missing
            // the combo may be shorter than that, and the entry goes at the end. With 8 entries
            // held, the first most used one (k = 5) aims for 12 and is appended.
            const int at = categoryEntryCount + k;
            if (m_categoryCombo->count() < at)
                m_categoryCombo->addItem(text, data);
            else
                m_categoryCombo->insertItem(at, text, data);
        } else if (!due && index >= 0) {
            m_categoryCombo->removeItem(index);
        }
    }
}

// Refills the set of names behind the selected usage entry and empties the other, so at most one
// holds names. Returns whether either changed, which lets the caller skip filtering.
bool ActionPaneWidgets::updateUsageSets()
{
    const QSet<QString> lastBefore = m_lastUsedSet;
    const QSet<QString> mostBefore = m_mostUsedSet;
    m_lastUsedSet.clear();
    m_mostUsedSet.clear();
    const int data = selectedEntryData();
    const int size = usageEntrySize(data);
    if (data >= -5 && data <= firstLastUsedEntry)
        m_lastUsedSet = m_usageHistory.lastUsed(size);
    else if (data >= lastMostUsedEntry && data <= -6)
        m_mostUsedSet = m_usageHistory.mostUsed(size);
    return m_lastUsedSet != lastBefore || m_mostUsedSet != mostBefore;
}

void ActionPaneWidgets::onTransformButtonClicked()
{
    // The button is found through sender(), so this slot works only when run by a button's signal;
    // called directly it does nothing.
    const auto *button = qobject_cast<const TransformButton *>(sender());
    if (!button || !button->transform())
        return;
    emit addedTransform(button->transform());
    // Someone who has used a transform button no longer needs the hint, which wantsTransformHint
    // checks under this same key.
    markTipShown(TipKeys::transformButton);
}

void ActionPaneWidgets::onCategoryChanged()
{
    // The sets must be refreshed before the filter runs, or it would show the names of the list
    // chosen earlier.
    if (isUsageEntry(selectedEntryData()))
        updateUsageSets();
    applyFilter();
}

void ActionPaneWidgets::onAdvancedChanged()
{
    markTipShown(TipKeys::advancedTransform);
    applyFilter();
    for (TransformButton *button : qAsConst(m_transformButtons))
        button->refreshToolTip();
}

void ActionPaneWidgets::onMatchTextChanged()
{
    markTipShown(TipKeys::filterTransform);
    applyFilter();
}

// Passes the transform's type on with the hover state, so that the receiver can switch the
// highlight on and off for the nodes of that type.
void ActionPaneWidgets::onHoverStatusChange(bool on)
{
    const auto *button = qobject_cast<const TransformButton *>(sender());
    if (button && button->transform())
        emit highlightTransformNodes(on, button->transform()->typeId());
}
