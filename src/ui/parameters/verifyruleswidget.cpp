/*
 * Shows dataset rules and per-column rules as a tree of checkable rows and turns that tree back
 * into VerifyRules. setRules() gives dataset rows their editors at once, while column rules wait
 * for buildColumn(), run when a column is expanded; until then rules() reads their stored copies.
 * A toggle reaches onItemChanged(), which compares it with m_checkedRows, applies exclusions and
 * updates editors and counts. validate() then marks minimum/maximum pairs that cross and decides
 * whether paintEvent() draws the frame for a tree without an active rule.
 */
#include "ui/parameters/verifyruleswidget.h"

#include "core/busycursor.h"
#include "core/signalblockerlist.h"
#include "core/unicodecharacters.h"
#include "core/updateblocker.h"
#include "core/windowutils.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/widgets/attentioncolor.h"
#include "ui/widgets/comboboxpopup.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>

#include <algorithm>
#include <limits>

namespace {

// Column 0 text of a branch row without its active-count suffix.
constexpr int baseTextRole = Qt::UserRole + 2;
constexpr int nameRole = Qt::UserRole + 1;

// A null row gives -1, so isPopupOpen() can pass currentItem() without a check of its own.
int rowType(const QTreeWidgetItem *row)
{
    return row ? row->type() : -1;
}

bool isRuleRow(const QTreeWidgetItem *row)
{
    const int type = rowType(row);
    return type == int(VerifyRowType::DatasetRule) || type == int(VerifyRowType::ColumnRule);
}

bool isChecked(const QTreeWidgetItem *row)
{
    return row->checkState(0) == Qt::Checked;
}

// Active means checked and not itself hidden, and rules() reports this as the enabled state. Only
// the row's own hidden flag is read, so a column hidden by the filter keeps its rules active.
bool isActive(const QTreeWidgetItem *row)
{
    return isChecked(row) && !row->isHidden();
}

QTreeWidgetItem *typeRowOf(const QTreeWidgetItem *columnRow)
{
    for (int i = 0; i < columnRow->childCount(); ++i) {
        if (rowType(columnRow->child(i)) == int(VerifyRowType::ColumnType))
            return columnRow->child(i);
    }
    return nullptr;
}

// The caller picks the value for a row without a kind: rules() passes the None kind, while
// validate() passes -1, which lies outside its pair ranges.
int ruleKindOf(const QTreeWidgetItem *row, int absent)
{
    const QVariant kind = row->data(0, Qt::UserRole);
    return kind.isValid() ? kind.toInt() : absent;
}

// A count of 1 gives " [1 rule active]"; 0 and 2 take the plural.
QString activeCountSuffix(int count)
{
    return QStringLiteral(" [%1 %2 active]")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("rule") : QStringLiteral("rules"));
}

QString columnTypeToolTip()
{
    QString text = QStringLiteral(
        "Set the expected type for this column. Use:\n"
        "'%1' if free format text is expected.\n"
        "'%2' if a choice among a fixed number of text values is expected (categorical data). E.g. 'Yes' or 'No'.\n"
        "'%3' if floating point numerical values are expected. E.g. '1.23', '0.0', '-0.123'.\n"
        "'%4' if integer (whole number) numeric values are expected. E.g. '17', '0', '-1'.\n"
        "'%5' if date values are expected. E.g. '01/01/2024'.");
    // Each arg() call fills the lowest-numbered marker left, so type 0 goes to '%1' and type 4 to
    // '%5'. The order of the lines above must follow the type numbers.
    for (int type = 0; type < 5; ++type)
        text = text.arg(verifyColumnTypeName(type));
    return text;
}

// The minimum/maximum rule pairs that must not cross.
enum class PairValue { Int, Real, Date };

// The two kinds whose values are compared, and the type to compare them as. Real values need their
// own case: as integers, 1.5 and 1.2 could no longer be told apart.
struct RulePair
{
    int minimumKind;
    int maximumKind;
    PairValue compare;
};

// validate() collects only dataset kinds 1 to 4 and column kinds 9 to 16. A pair added here with a
// kind outside those ranges is never found unless they are widened too.
const RulePair datasetPairs[] = {{1, 2, PairValue::Int}, {3, 4, PairValue::Int}};
const RulePair columnPairs[] = {
    {9, 10, PairValue::Real}, {11, 12, PairValue::Int}, {13, 14, PairValue::Date}, {15, 16, PairValue::Int}};

// The comparison is strict, so equal limits do not conflict: 5 and 5 pass, 6 and 5 do not.
bool isAbove(const QVariant &first, const QVariant &second, PairValue compare)
{
    switch (compare) {
    case PairValue::Real:
        return first.toDouble() > second.toDouble();
    case PairValue::Date:
        return first.toDate() > second.toDate();
    default:
        return first.toInt() > second.toInt();
    }
}

} // namespace

VerifyRulesWidget::VerifyRulesWidget(QWidget *parent) : QTreeWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setColumnCount(3);
    setHeaderLabels({QStringLiteral("Verify"), QStringLiteral("Value"), QStringLiteral("Severity")});
    header()->setStretchLastSection(false);
    header()->setMinimumSectionSize(140);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(1, QHeaderView::Stretch);
    header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // itemChanged reports every change to an item, such as text, font and colour, and not just
    // check toggles. Code here that changes rows for display therefore blocks the tree's signals
    // first.
    connect(this, &QTreeWidget::itemChanged, this, &VerifyRulesWidget::onItemChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &VerifyRulesWidget::onScrollChanged);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &VerifyRulesWidget::onScrollChanged);
    connect(this, &QTreeWidget::itemExpanded, this, &VerifyRulesWidget::onItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &VerifyRulesWidget::onItemCollapsed);
}

VerifyRulesWidget::~VerifyRulesWidget() = default;

void VerifyRulesWidget::setRules(const QList<ColumnId> &columnIds, const QStringList &columnNames,
                                 const QStringList &sampleTexts, VerifyRules rules)
{
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    SignalBlockerList signalBlockers;
    // Muting the tree keeps onItemChanged() and onItemExpanded() from running on a half-built
    // tree. The counts, exclusions and m_checkedRows that they would keep up to date are therefore
    // set directly below.
    signalBlockers.add(this);

    // clear() deletes the rows, and the sets and hashes are keyed by row pointers. They must be
    // emptied along with it, or a new row at a reused address could be taken for an old one.
    clear();
    m_checkedRows.clear();
    m_builtColumns.clear();
    m_storedRules.clear();
    m_datasetRow = nullptr;
    m_columnsRow = nullptr;
    m_filterEdit = nullptr;

    m_datasetRow = new QTreeWidgetItem(this, int(VerifyRowType::DatasetBranch));
    m_datasetRow->setData(0, baseTextRole, QStringLiteral("Dataset"));
    m_datasetRow->setToolTip(0, QStringLiteral("Rules that apply to the whole dataset"));
    m_datasetRow->setFirstColumnSpanned(true);
    for (const VerifyRule &rule : rules.datasetRules()) {
        auto *row = new QTreeWidgetItem(m_datasetRow, int(VerifyRowType::DatasetRule));
        row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        const QString description = verifyDatasetRuleDescription(rule.kind);
        row->setText(0, verifyDatasetRuleName(rule.kind, true));
        row->setToolTip(0, description);
        // The check state has to be set before the editors are made, because both create functions
        // read it to decide whether the editor starts enabled.
        row->setCheckState(0, rule.enabled ? Qt::Checked : Qt::Unchecked);
        row->setData(0, Qt::UserRole, rule.kind);
        createValueEditor(row, verifyDatasetRuleValueType(rule.kind), rule.value, description);
        createSeverityCombo(row, rule.severity);
    }
    updateActiveCount(m_datasetRow);
    m_datasetRow->setExpanded(true);

    m_columnsRow = new QTreeWidgetItem(this, int(VerifyRowType::ColumnsBranch));
    m_filterEdit = new DelayedFilterEdit(this, QStringLiteral("Filter columns"), true);
    m_filterEdit->setAttribute(Qt::WA_MacSmallSize);
    m_filterEdit->setMaximumWidth(300);
    m_filterEdit->setToolTip(QStringLiteral("Temporarily hide columns whose name do not contains this text.\n"
                                            "Sensitive to whitespace, but not case. Does *not* change the dataset."));
    setItemWidget(m_columnsRow, 1, m_filterEdit);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this, &VerifyRulesWidget::onFilterChanged);

    // The three lists run in parallel and the shortest one limits the loop: with 4 ids, 4 names
    // and 3 samples, three columns are built.
    const int columnCount = std::min({columnIds.size(), columnNames.size(), sampleTexts.size()});
    const QString typeToolTip = columnTypeToolTip();
    for (int i = 0; i < columnCount; ++i) {
        const ColumnId id = columnIds.at(i);
        auto *columnRow = new QTreeWidgetItem(m_columnsRow, int(VerifyRowType::Column));
        columnRow->setFlags(Qt::ItemIsEnabled);
        // Only the base text is stored here; updateActiveCount() writes the visible text from it.
        // Name and sample go into one arg() call, so a column name that contains "%3" is not taken
        // for a marker.
        columnRow->setData(0, baseTextRole,
                           QStringLiteral("Column %1: %2 %3").arg(i + 1).arg(columnNames.at(i), sampleTexts.at(i)));
        columnRow->setData(0, Qt::UserRole, id.toVariant());
        columnRow->setData(0, nameRole, columnNames.at(i));
        columnRow->setFirstColumnSpanned(true);

        auto *typeRow = new QTreeWidgetItem(columnRow, int(VerifyRowType::ColumnType));
        typeRow->setFlags(Qt::ItemIsEnabled);
        typeRow->setText(0, QStringLiteral("Column type:"));
        typeRow->setToolTip(0, QStringLiteral("Set the column type to change the verification rules available."));
        typeRow->setData(0, Qt::UserRole, id.toVariant());
        const int type = rules.columnType(id);
        auto *typeCombo = new QComboBox(this);
        for (int t = 0; t < 5; ++t)
            typeCombo->addItem(verifyColumnTypeName(t));
        typeCombo->setAttribute(Qt::WA_MacSmallSize);
        installMouseWheelFilter(typeCombo);
        typeCombo->setCurrentIndex(type);
        typeCombo->setToolTip(typeToolTip);
        setItemWidget(typeRow, 1, typeCombo);
        // Connected after the index is set, so the first fill does not run onColumnTypeChange().
        // Blocking the tree's signals does not mute the combo box.
        connect(typeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &VerifyRulesWidget::onColumnTypeChange);

        const QList<int> allowed = verifyColumnRuleKindsForType(type);
        // Rules that the column type does not allow still get a row, but a hidden one, so a later
        // change of type can bring them back with their values. No text or editor is made yet,
        // which keeps a dataset with many columns from creating widgets for columns that nobody
        // opens.
        for (const VerifyRule &rule : rules.columnRules(id)) {
            auto *row = new QTreeWidgetItem(columnRow, int(VerifyRowType::ColumnRule));
            row->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            m_storedRules.insert(row, rule);
            row->setCheckState(0, rule.enabled ? Qt::Checked : Qt::Unchecked);
            row->setData(0, Qt::UserRole, rule.kind);
            row->setHidden(!allowed.contains(rule.kind));
        }
        // A second pass, because applyExclusions() looks at all sibling rows and they must exist
        // first. If two checked rules exclude each other, the earlier one wins: it unchecks the
        // later one before the loop gets there.
        for (int r = 0; r < columnRow->childCount(); ++r) {
            QTreeWidgetItem *row = columnRow->child(r);
            if (rowType(row) == int(VerifyRowType::ColumnRule) && isChecked(row))
                applyExclusions(row);
        }
        updateActiveCount(columnRow);
    }

    m_columnsRow->setText(0, QStringLiteral("Columns [%1]").arg(m_columnsRow->childCount()));
    m_columnsRow->setToolTip(0, QStringLiteral("Rules that apply per column"));
    m_columnsRow->setExpanded(true);

    // Collected only after the exclusions, so the set starts out equal to the check marks in the
    // tree. onItemChanged() relies on that match to recognise a toggle.
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        if (isRuleRow(*it) && isChecked(*it))
            m_checkedRows.insert(*it);
    }
    validate();
}

VerifyRules VerifyRulesWidget::rules() const
{
    const BusyCursor busy;
    VerifyRules result;
    // Before the first setRules() there are no branches, and the result is a default VerifyRules.
    if (m_datasetRow) {
        for (int i = 0; i < m_datasetRow->childCount(); ++i) {
            QTreeWidgetItem *row = m_datasetRow->child(i);
            const auto *combo = qobject_cast<const QComboBox *>(itemWidget(row, 2));
            result.setDatasetRule(ruleKindOf(row, int(VerifyDatasetRuleKind::None)), editorValue(row),
                                  combo ? combo->currentIndex() : int(VerifyRuleSeverity::Warning), isActive(row));
        }
    }
    // Columns hidden by the filter are included, so filtering does not lose their rules.
    for (QTreeWidgetItem *columnRow : columnRows()) {
        const QVariant idData = columnRow->data(0, Qt::UserRole);
        const ColumnId id = idData.isValid() ? ColumnId::fromVariant(idData) : ColumnId();
        result.setColumnType(id, columnTypeOf(columnRow));
        // A column that was never expanded has no editors, so its kind, value and severity come
        // from the stored rule. Once it is built, the editors hold the truth and the stored copy
        // is out of use. The enabled state comes from the row in both cases.
        const bool built = m_builtColumns.contains(columnRow);
        for (int i = 0; i < columnRow->childCount(); ++i) {
            QTreeWidgetItem *row = columnRow->child(i);
            if (rowType(row) != int(VerifyRowType::ColumnRule))
                continue;
            if (built) {
                const auto *combo = qobject_cast<const QComboBox *>(itemWidget(row, 2));
                result.setColumnRule(id, ruleKindOf(row, int(VerifyColumnRuleKind::None)), editorValue(row),
                                     combo ? combo->currentIndex() : int(VerifyRuleSeverity::Warning), isActive(row));
            } else {
                const VerifyRule stored = m_storedRules.value(row);
                result.setColumnRule(id, stored.kind, stored.value, stored.severity, isActive(row));
            }
        }
    }
    return result;
}

void VerifyRulesWidget::uncheckAll()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    // The rows are gathered before any is changed, since each toggle runs onItemChanged(), which
    // can hide or show sibling rows during the walk.
    QList<QTreeWidgetItem *> checked;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        if (isRuleRow(*it) && isChecked(*it))
            checked.append(*it);
    }
    QSet<QTreeWidgetItem *> parents;
    for (QTreeWidgetItem *row : qAsConst(checked)) {
        // The tree's own reaction to the toggle commits this row.
        row->setCheckState(0, Qt::Unchecked);
        // With signals on, onItemChanged() has already removed the row, so remove() returns false
        // and the exclusions are not applied twice. It returns true when the tree's signals are
        // blocked, and the work is then done here.
        if (m_checkedRows.remove(row) && rowType(row) == int(VerifyRowType::ColumnRule))
            applyExclusions(row);
        setRowEditorsEnabled(row, false);
        parents.insert(row->parent());
    }
    for (QTreeWidgetItem *parent : qAsConst(parents))
        updateActiveCount(parent);
    validate();
    // With nothing checked there is no change to report. Otherwise this comes after the last
    // toggle, when rows, counts and highlights agree.
    if (!checked.isEmpty())
        emit contentChanged();
}

void VerifyRulesWidget::collapseToColumns()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        // The columns branch is left open so that the column rows stay in view; the dataset branch
        // is closed like the rest.
        if (*it != m_columnsRow)
            (*it)->setExpanded(false);
    }
    if (m_columnsRow)
        m_columnsRow->setExpanded(true);
}

void VerifyRulesWidget::expandAllColumns()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    // expandAll() reports no expansions, so the branches are built here.
    for (QTreeWidgetItem *columnRow : columnRows())
        buildColumn(columnRow);
    expandAll();
    updateGeometry();
}

// Counts checked rules even when they are hidden, unlike the counts on the branches. A checked
// rule hidden by a change of column type is still counted here. The iterator needs a non-const
// tree, hence the cast, but the loop only reads.
int VerifyRulesWidget::checkedCount() const
{
    int count = 0;
    QTreeWidgetItemIterator it(const_cast<VerifyRulesWidget *>(this));
    for (; *it; ++it) {
        if (isRuleRow(*it) && isChecked(*it))
            ++count;
    }
    return count;
}

// Looks only at the current row. Rule rows have their severity combo box in column 2, while a type
// row has its combo box in column 1.
bool VerifyRulesWidget::isPopupOpen() const
{
    QTreeWidgetItem *row = currentItem();
    if (isRuleRow(row))
        return isComboBoxListOpen(qobject_cast<QComboBox *>(itemWidget(row, 2)));
    if (rowType(row) == int(VerifyRowType::ColumnType))
        return isComboBoxListOpen(qobject_cast<QComboBox *>(itemWidget(row, 1)));
    return false;
}

void VerifyRulesWidget::updateIcons()
{
    if (m_filterEdit)
        m_filterEdit->updateIcons();
}

// Reports the interaction without consuming the event: the base class decides what happens to it
// next.
bool VerifyRulesWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && isUserInteractionEvent(event))
        emit userInteraction();
    return QTreeWidget::eventFilter(watched, event);
}

QSize VerifyRulesWidget::sizeHint() const
{
    QSize hint = QTreeWidget::sizeHint();
    if (!m_columnsRow) {
        hint.setHeight(std::max(hint.height(), 500));
        return hint;
    }
    // The row's bottom edge lies below its last line of pixels.
    const QRect last = visualItemRect(lastVisibleRow());
    // Grows the hint until the last shown row fits. With that row at y 300 and height 40, a header
    // of 30 and a scroll bar of 15, the height wanted is 300 + 40 + 2 + 30 + 15 = 387; a larger
    // base hint wins.
    const int wanted = last.y() + last.height() + 2 + header()->height() + horizontalScrollBar()->height();
    hint.setHeight(std::max(hint.height(), wanted));
    return hint;
}

// The type of the result follows the editor: string, int, double or date. A row without a value
// editor, such as a rule in a column not yet built, gives an invalid QVariant.
QVariant VerifyRulesWidget::editorValue(QTreeWidgetItem *row) const
{
    QWidget *editor = itemWidget(row, 1);
    if (const auto *lineEdit = qobject_cast<const QLineEdit *>(editor))
        return lineEdit->text();
    if (const auto *spinBox = qobject_cast<const QSpinBox *>(editor))
        return spinBox->value();
    if (const auto *realSpinBox = qobject_cast<const QDoubleSpinBox *>(editor))
        return realSpinBox->value();
    if (const auto *dateEdit = qobject_cast<const QDateEdit *>(editor))
        return dateEdit->date();
    return QVariant();
}

void VerifyRulesWidget::onColumnTypeChange()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    // One slot serves the type combo boxes of all columns, so the sender is matched against each
    // type row to find the column it belongs to.
    auto *combo = qobject_cast<QComboBox *>(sender());
    for (QTreeWidgetItem *columnRow : columnRows()) {
        QTreeWidgetItem *typeRow = typeRowOf(columnRow);
        if (!typeRow || itemWidget(typeRow, 1) != combo)
            continue;
        const QList<int> allowed = verifyColumnRuleKindsForType(combo->currentIndex());
        for (int i = 0; i < columnRow->childCount(); ++i) {
            QTreeWidgetItem *row = columnRow->child(i);
            // Only visibility changes here; the check mark stays. A checked rule that the new type
            // does not allow stops being active, and counts again if the type is switched back
            // while the tree stands.
            if (rowType(row) == int(VerifyRowType::ColumnRule))
                row->setHidden(!allowed.contains(ruleKindOf(row, int(VerifyColumnRuleKind::None))));
        }
        updateActiveCount(columnRow);
        validate();
        emit contentChanged();
        return;
    }
}

void VerifyRulesWidget::onItemChanged(QTreeWidgetItem *item, int col)
{
    const BusyCursor busy;
    if (item && col == 0 && (item->flags() & Qt::ItemIsUserCheckable)) {
        const bool newChecked = isChecked(item);
        // m_checkedRows holds the last known state of each row. If it agrees with the check mark,
        // the change was something else, such as a text, and no edit is reported.
        if (isRuleRow(item) && newChecked != m_checkedRows.contains(item)) {
            if (rowType(item) == int(VerifyRowType::ColumnRule))
                applyExclusions(item);
            if (newChecked)
                m_checkedRows.insert(item);
            else
                m_checkedRows.remove(item);
            setRowEditorsEnabled(item, newChecked);
            updateActiveCount(item->parent());
            emit contentChanged();
        }
        // Sent after the exclusions, so the count already leaves out rules that this toggle
        // unchecked.
        emit numCheckedChanged(checkedCount());
        if (!item->isHidden())
            scrollToItem(item);
    }
    validate();
}

void VerifyRulesWidget::onRuleValueChanged()
{
    // A new value can make a minimum pass its maximum or end such a conflict, so the pairs are
    // checked before the change is announced.
    validate();
    emit contentChanged();
}

void VerifyRulesWidget::onFailComboChanged()
{
    // Severity plays no part in the pair check or the active count, so validate() is not needed.
    emit contentChanged();
}

void VerifyRulesWidget::onScrollChanged()
{
    // The frame is drawn along the viewport's edge, not scrolled with the rows.
    if (m_noActiveRule)
        viewport()->update();
}

void VerifyRulesWidget::onItemExpanded(QTreeWidgetItem *item)
{
    if (rowType(item) == int(VerifyRowType::Column) && !m_builtColumns.contains(item)) {
        const BusyCursor busy;
        const UpdateBlocker blocker(this);
        buildColumn(item);
        // Needed although no rule changed: without editors both values of a pair were invalid and
        // compared as equal, so a crossed pair in this column could not be marked until now.
        validate();
    }
    updateGeometry();
}

void VerifyRulesWidget::onItemCollapsed(QTreeWidgetItem *)
{
    updateGeometry();
}

void VerifyRulesWidget::onFilterChanged()
{
    if (!m_filterEdit)
        return;
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    const QSignalBlocker signalBlocker(this);
    const QString filter = m_filterEdit->text();
    for (QTreeWidgetItem *columnRow : columnRows()) {
        // Matches the bare column name, not the visible text. Otherwise a filter such as "rule"
        // would match every column through its count suffix.
        const QString name = columnRow->data(0, nameRole).toString();
        columnRow->setHidden(!filter.isEmpty() && !containsText(name, filter, Qt::CaseInsensitive));
    }
    updateGeometry();
}

void VerifyRulesWidget::paintEvent(QPaintEvent *event)
{
    QTreeWidget::paintEvent(event);
    if (!isEnabled() || !m_noActiveRule)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(attentionColor(), 1, Qt::SolidLine));
    // The base class paints first, so the frame lies on top of the rows. The inset keeps all four
    // lines in view: in a viewport 200 wide the rectangle starts at 1 with width 198, which puts
    // the right line at pixel 199, the last one.
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void VerifyRulesWidget::buildColumn(QTreeWidgetItem *columnRow)
{
    if (m_builtColumns.contains(columnRow))
        return;
    // Texts set here are no check toggles: the tree need not hear of them.
    const QSignalBlocker signalBlocker(this);
    for (int i = 0; i < columnRow->childCount(); ++i) {
        QTreeWidgetItem *row = columnRow->child(i);
        if (rowType(row) != int(VerifyRowType::ColumnRule))
            continue;
        const VerifyRule rule = m_storedRules.value(row);
        const QString description = verifyColumnRuleDescription(rule.kind);
        row->setText(0, verifyColumnRuleName(rule.kind, true));
        row->setToolTip(0, description);
        // Whether the editors start enabled depends on the row's check mark, not on rule.enabled,
        // as applyExclusions() may have unchecked the row since the rule was stored.
        createValueEditor(row, verifyColumnRuleValueType(rule.kind), rule.value, description);
        createSeverityCombo(row, rule.severity);
    }
    // From here on rules() reads the editors of this column, so the mark may be set only when all
    // its rule rows have them.
    m_builtColumns.insert(columnRow);
}

void VerifyRulesWidget::createValueEditor(QTreeWidgetItem *row, int valueKind, const QVariant &value,
                                          const QString &toolTip)
{
    row->setToolTip(1, toolTip);
    QWidget *editor = nullptr;
    switch (VerifyRuleValueType(valueKind)) {
    case VerifyRuleValueType::Text:
    case VerifyRuleValueType::TextList: {
        auto *lineEdit = new HighlightEmptyLineEdit(this);
        lineEdit->setText(value.toString());
        // textEdited fires for typing but not for setText(), so filling the field from code
        // reports no change.
        connect(lineEdit, &QLineEdit::textEdited, this, &VerifyRulesWidget::onRuleValueChanged);
        editor = lineEdit;
        break;
    }
    case VerifyRuleValueType::Real: {
        auto *spinBox = new QDoubleSpinBox(this);
        spinBox->setDecimals(2);
        // The range must be set before the value: the default upper limit of 99.99 would cut 250
        // down to it.
        spinBox->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        spinBox->setValue(value.toDouble());
        connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &VerifyRulesWidget::onRuleValueChanged);
        editor = spinBox;
        break;
    }
    case VerifyRuleValueType::Integer:
    case VerifyRuleValueType::Count: {
        auto *spinBox = new QSpinBox(this);
        const bool count = VerifyRuleValueType(valueKind) == VerifyRuleValueType::Count;
        // A count cannot go below zero, so a stored -5 shows as 0; a plain integer may be
        // negative.
        spinBox->setRange(count ? 0 : -std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
        spinBox->setValue(value.toInt());
        connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &VerifyRulesWidget::onRuleValueChanged);
        editor = spinBox;
        break;
    }
    case VerifyRuleValueType::Date: {
        auto *dateEdit = new QDateEdit(this);
        // A value that is not a valid date leaves the editor at its own default date.
        if (value.toDate().isValid())
            dateEdit->setDate(value.toDate());
        connect(dateEdit, &QDateEdit::dateChanged, this, &VerifyRulesWidget::onRuleValueChanged);
        editor = dateEdit;
        break;
    }
    // Other value types get no editor, and editorValue() then returns an invalid QVariant for the
    // row.
    default:
        return;
    }
    // This covers the date editor as well, since QDateEdit derives from QAbstractSpinBox. Line
    // edits do not change with the wheel.
    if (qobject_cast<QAbstractSpinBox *>(editor))
        installMouseWheelFilter(editor);
    editor->setAttribute(Qt::WA_MacSmallSize);
    editor->setToolTip(toolTip);
    editor->setEnabled(isChecked(row));
    setItemWidget(row, 1, editor);
}

void VerifyRulesWidget::createSeverityCombo(QTreeWidgetItem *row, int severity)
{
    auto *combo = new QComboBox(this);
    for (int s = 0; s < 3; ++s)
        combo->addItem(verifySeverityName(s));
    combo->setAttribute(Qt::WA_MacSmallSize);
    combo->setStyleSheet(QStringLiteral("QComboBox{margin-right:1px;}"));
    installMouseWheelFilter(combo);
    // The index is the severity itself, 0 to 2; a stored number outside that range falls back to
    // Warning.
    combo->setCurrentIndex(severity >= 0 && severity < 3 ? severity : int(VerifyRuleSeverity::Warning));
    combo->setEnabled(isChecked(row));
    row->setToolTip(2, QStringLiteral("The severity of a fail for this verification rule."));
    setItemWidget(row, 2, combo);
    // Connected last, because adding the first entry and setting the index both change the current
    // index and would count as edits.
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VerifyRulesWidget::onFailComboChanged);
}

void VerifyRulesWidget::setRowEditorsEnabled(QTreeWidgetItem *row, bool enabled)
{
    for (int col = 1; col <= 2; ++col) {
        // Rows in columns not yet built have no editors and are skipped; buildColumn() sets their
        // state later.
        if (QWidget *editor = itemWidget(row, col))
            editor->setEnabled(enabled);
    }
}

// Checking a rule unchecks and hides the sibling rules it excludes; unchecking it shows them
// again, still unchecked. The kinds to act on come from the rule itself, and rows of other types
// are left alone.
void VerifyRulesWidget::applyExclusions(QTreeWidgetItem *rule)
{
    QTreeWidgetItem *columnRow = rule->parent();
    if (!columnRow)
        return;
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    const QList<int> allowed = verifyColumnRuleKindsForType(columnTypeOf(columnRow));
    const QList<int> excluded = verifyExcludedColumnRuleKinds(ruleKindOf(rule, int(VerifyColumnRuleKind::None)));
    const bool checked = isChecked(rule);
    for (int i = 0; i < columnRow->childCount(); ++i) {
        QTreeWidgetItem *other = columnRow->child(i);
        if (other == rule || rowType(other) != int(VerifyRowType::ColumnRule))
            continue;
        const int kind = ruleKindOf(other, int(VerifyColumnRuleKind::None));
        if (!excluded.contains(kind))
            continue;
        if (checked) {
            if (isChecked(other)) {
                // With the signal blocked, onItemChanged() does not run for the other row, so its
                // editors and its entry in m_checkedRows are updated here. A stale entry would
                // make a later change look like a toggle.
                const QSignalBlocker signalBlocker(this);
                other->setCheckState(0, Qt::Unchecked);
                setRowEditorsEnabled(other, false);
                m_checkedRows.remove(other);
            }
            other->setHidden(true);
        } else if (other->isHidden() && allowed.contains(kind)) {
            other->setHidden(false);
        }
    }
}

void VerifyRulesWidget::updateActiveCount(QTreeWidgetItem *branch)
{
    if (!branch)
        return;
    int active = 0;
    for (int i = 0; i < branch->childCount(); ++i) {
        // The type row of a column is a child too, but it has no check state, which reads as
        // unchecked, so it is not counted.
        if (isActive(branch->child(i)))
            ++active;
    }
    // Formatting changes are no check toggles.
    const QSignalBlocker signalBlocker(this);
    // Built anew from the base text each time, so the suffixes do not pile up.
    branch->setText(0, branch->data(0, baseTextRole).toString() + activeCountSuffix(active));
    QFont font = branch->font(0);
    font.setWeight(active > 0 ? 75 : 50);
    branch->setFont(0, font);
}

void VerifyRulesWidget::validate()
{
    int active = 0;
    QHash<int, QTreeWidgetItem *> datasetRules;
    // Column rules are grouped by their column, so a minimum in one column is not compared with a
    // maximum in another.
    QHash<QTreeWidgetItem *, QHash<int, QTreeWidgetItem *>> columnRules;
    QTreeWidgetItemIterator it(this);
    for (; *it; ++it) {
        QTreeWidgetItem *row = *it;
        if (!isRuleRow(row))
            continue;
        if (isActive(row))
            ++active;
        const int kind = ruleKindOf(row, -1);
        if (rowType(row) == int(VerifyRowType::DatasetRule)) {
            if (kind >= 1 && kind <= 4)
                datasetRules.insert(kind, row);
        } else if (kind >= 9 && kind <= 16) {
            columnRules[row->parent()].insert(kind, row);
        }
    }

    // Setting a colour raises itemChanged, and onItemChanged() would call validate() again from
    // within itself.
    const QSignalBlocker signalBlocker(this);
    auto check = [this](const QHash<int, QTreeWidgetItem *> &rows, const RulePair &pair) {
        QTreeWidgetItem *minimum = rows.value(pair.minimumKind);
        QTreeWidgetItem *maximum = rows.value(pair.maximumKind);
        // Both rules must exist and be checked. A dataset minimum of 10 in kind 1 and a maximum of
        // 5 in kind 2 mark both rows; unchecking either one clears both, as each run sets the
        // state anew.
        const bool conflict = minimum && maximum && isChecked(minimum) && isChecked(maximum)
                              && isAbove(editorValue(minimum), editorValue(maximum), pair.compare);
        if (minimum)
            setRowHighlighted(minimum, conflict);
        if (maximum)
            setRowHighlighted(maximum, conflict);
    };
    for (const RulePair &pair : datasetPairs)
        check(datasetRules, pair);
    for (const QHash<int, QTreeWidgetItem *> &rows : qAsConst(columnRules)) {
        for (const RulePair &pair : columnPairs)
            check(rows, pair);
    }

    // paintEvent() reads this flag, so the viewport is repainted to add or remove the frame.
    m_noActiveRule = active == 0;
    viewport()->update();
}

void VerifyRulesWidget::setRowHighlighted(QTreeWidgetItem *row, bool highlighted)
{
    if (highlighted)
        row->setForeground(0, attentionColor());
    else
        row->setData(0, Qt::ForegroundRole, QVariant());
}

int VerifyRulesWidget::columnTypeOf(QTreeWidgetItem *columnRow) const
{
    QTreeWidgetItem *typeRow = typeRowOf(columnRow);
    const auto *combo = typeRow ? qobject_cast<const QComboBox *>(itemWidget(typeRow, 1)) : nullptr;
    // The index is the type number, as setRules() fills the combo box in type order. Without a
    // combo box the column counts as Text.
    return combo ? combo->currentIndex() : int(VerifyColumnType::Text);
}

QList<QTreeWidgetItem *> VerifyRulesWidget::columnRows() const
{
    QList<QTreeWidgetItem *> rows;
    if (!m_columnsRow)
        return rows;
    rows.reserve(m_columnsRow->childCount());
    for (int i = 0; i < m_columnsRow->childCount(); ++i)
        rows.append(m_columnsRow->child(i));
    return rows;
}

// Follows the last shown child down from the columns branch until it meets a collapsed row or one
// with no shown child. If the last shown column is expanded, that is its last shown rule. The
// branch must exist, which sizeHint() checks first.
QTreeWidgetItem *VerifyRulesWidget::lastVisibleRow() const
{
    auto lastShownChild = [](QTreeWidgetItem *row) -> QTreeWidgetItem * {
        for (int i = row->childCount() - 1; i >= 0; --i) {
            if (!row->child(i)->isHidden())
                return row->child(i);
        }
        return nullptr;
    };
    QTreeWidgetItem *last = m_columnsRow;
    while (last->isExpanded()) {
        QTreeWidgetItem *child = lastShownChild(last);
        if (!child)
            break;
        last = child;
    }
    return last;
}
