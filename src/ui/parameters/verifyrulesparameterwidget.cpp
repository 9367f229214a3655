/*
 * Builds the editor for a parameter that holds verification rules and passes data between that
 * parameter and the tree. refresh() reads the rules and the upstream columns into the tree, and
 * value() turns the tree's present state back into a variant. Edits arrive as the tree's
 * contentChanged and go to onChanged(), which commits them. While refresh() fills the tree it
 * mutes this widget, then sets the count label by hand.
 */
#include "ui/parameters/verifyrulesparameterwidget.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/theme.h"
#include "core/updateblocker.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/parameters/verifyruleswidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// A document's rules stay as text until the upstream item has run. Read
// against the upstream item as it is now, a copy gives the stored dataset
// rules at once; the parameter itself keeps the text.
VerifyRules shownRules(const Parameter *parameter)
{
    if (!parameter->pendingValue())
        return parameter->toVerifyRules();
    // The clone belongs to this function alone and goes away on return, so the pending text is
    // parsed without touching the parameter being edited.
    const std::unique_ptr<Parameter> stored(parameter->clone());
    stored->readValue(parameter->pendingText(), parameter->pendingVersion());
    return stored->toVerifyRules();
}

} // namespace

VerifyRulesParameterWidget::VerifyRulesParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    const UpdateBlocker blocker(this);
    QHBoxLayout *row = nullptr;
    QVBoxLayout *layout = addEditorLayout(this, &row);
    m_expandButton = m_buttons.add(this, row, QStringLiteral("Expand all.\nCould be slow if there are many columns."),
                                   QStringLiteral("expand-tree@2x.png"));
    m_collapseButton = m_buttons.add(this, row, QStringLiteral("Collapse so that rules are hidden."),
                                     QStringLiteral("contract-tree@2x.png"));
    m_uncheckButton = m_buttons.add(this, row, QStringLiteral("Uncheck all."), QStringLiteral("uncheck@2x.png"));
    row->addStretch();
    m_countLabel = new QLabel(this);
    m_countLabel->setToolTip(QStringLiteral("The total number of dataset and column rules active."));
    row->addWidget(m_countLabel);

    m_columnRulesNote = new QLabel(QStringLiteral("Column rules show once the upstream item has run."), this);
    m_columnRulesNote->setWordWrap(true);
    m_columnRulesNote->hide();
    layout->addWidget(m_columnRulesNote);

    m_tree = new VerifyRulesWidget(this);
    // The tree filters its own events: its eventFilter() reacts only to events watched on itself,
    // so its userInteraction signal depends on this call.
    m_tree->installEventFilter(m_tree);
    layout->addWidget(m_tree);

    // The first fill comes before the connections below, so building the tree commits nothing.
    refresh();
    // refresh() returns early when there is no parameter; this call gives the label a text in that
    // case too.
    onUpdateLabel(m_tree->checkedCount());
    updateIcons();

    connect(m_expandButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onExpandAll);
    connect(m_collapseButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onCollapseAll);
    connect(m_uncheckButton, &QToolButton::clicked, this, &VerifyRulesParameterWidget::onUncheckAll);
    connect(m_tree, &VerifyRulesWidget::contentChanged, this, &VerifyRulesParameterWidget::onChanged);
    connect(m_tree, &VerifyRulesWidget::userInteraction, this, &VerifyRulesParameterWidget::userInteraction);
    connect(m_tree, &VerifyRulesWidget::numCheckedChanged, this, &VerifyRulesParameterWidget::onUpdateLabel);
}

void VerifyRulesParameterWidget::refresh()
{
    if (!parameter())
        return;
    const UpdateBlocker blocker(this);
    const QSignalBlocker signalBlocker(this);
    SourceItem *source = parameter()->source();
    const bool processed = isSourceProcessed(source);
    const SourceColumns columns = processedSourceColumns(source);
    // Until the upstream item has run the id list is empty. setRules() goes by the shortest of its
    // three lists, so it then builds no column rows and only the dataset rules show.
    const QList<ColumnId> ids = processed ? source->dataset().columnIds() : QList<ColumnId>();
    m_tree->setRules(ids, columns.names, columns.samples, shownRules(parameter()));
    // The note shows only for a source that has yet to run; with no source at all it stays hidden.
    m_columnRulesNote->setHidden(!source || processed);
    // The tree's signals were silent during the rebuild.
    onUpdateLabel(m_tree->checkedCount());
}

bool VerifyRulesParameterWidget::isPopupOpen() const
{
    return m_tree->isPopupOpen();
}

void VerifyRulesParameterWidget::updateIcons()
{
    m_buttons.updateIcons();
    m_tree->updateIcons();
    if (effectiveUiTheme() == int(UiTheme::Dark)) {
        m_tree->setStyleSheet(QStringLiteral(
            "QTreeWidget::indicator:unchecked{border:1px solid silver;}"
            "QTreeWidget::indicator:checked{border:1px solid silver;image: url(:/icons/dark/check.png);}"
            "QTreeWidget::item{height:40px;}"));
    } else {
        // Replacing the whole style sheet drops the dark borders and check image after a change of
        // theme; the row height is the same in both.
        m_tree->setStyleSheet(QStringLiteral(
            "QTreeWidget::indicator:unchecked{}QTreeWidget::indicator:checked{}QTreeWidget::item{height:40px;}"));
    }
    update();
}

QVariant VerifyRulesParameterWidget::value() const
{
    return verifyRulesToVariant(m_tree->rules());
}

void VerifyRulesParameterWidget::onExpandAll()
{
    m_tree->expandAllColumns();
}

void VerifyRulesParameterWidget::onCollapseAll()
{
    m_tree->collapseToColumns();
}

void VerifyRulesParameterWidget::onUncheckAll()
{
    const UpdateBlocker blocker(this);
    m_tree->uncheckAll();
}

void VerifyRulesParameterWidget::onUpdateLabel(int numChecked)
{
    // Only 1 takes the singular: 0 gives "0 rules checked".
    m_countLabel->setText(QStringLiteral("%1 %2 checked")
                              .arg(numChecked)
                              .arg(numChecked == 1 ? QStringLiteral("rule") : QStringLiteral("rules")));
}
