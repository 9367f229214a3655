/*
 * Lets the user edit filter terms and keeps the parameter, the widgets and a summary in words in
 * step. refresh() carries the parameter's terms into the combo boxes and the table with signals
 * blocked. In the other direction, an edit in any of them reaches onChanged(), which commits
 * value(), adjusts the buttons, emits parameterValueChanged() and rewrites the summary. The
 * summary is built from the parameter rather than from the widgets, so it has to follow the
 * commit.
 */
#include "ui/parameters/filtercolumnsparameterwidget.h"

#include "core/dataset.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "ui/parameters/editortoolbuttons.h"
#include "ui/parameters/filtercolumnstablewidget.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/widgets/comboboxpopup.h"
#include "ui/widgets/tips.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The most terms the summary spells out before it ends in an ellipsis.
constexpr int summaryParts = 9;

} // namespace

FilterColumnsParameterWidget::FilterColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    QHBoxLayout *row = nullptr;
    QVBoxLayout *layout = addEditorLayout(this, &row);

    m_keepComboBox = new QComboBox(this);
    // The order matters: refresh() and value() take index 0 as keep and, in the next combo box,
    // index 1 as matching any.
    m_keepComboBox->addItems({QStringLiteral("Keep"), QStringLiteral("Remove")});
    m_keepComboBox->setToolTip(QStringLiteral("Choose whether to keep or remove matches."));
    m_matchComboBox = new QComboBox(this);
    m_matchComboBox->addItems({QStringLiteral("Matching all (AND)"), QStringLiteral("Matching any (OR)")});
    m_matchComboBox->setToolTip(
        QStringLiteral("Choose whether *all* filter terms have to match (e.g. terms 1 AND 2 AND 3) or *any* "
                       "filter term to match (e.g. terms 1 OR 2 OR 3)."));
    for (QComboBox *comboBox : {m_keepComboBox, m_matchComboBox}) {
        comboBox->setAttribute(Qt::WA_MacSmallSize);
        // Presumably unneeded wheel turns over the editor could otherwise change the choice.
        installMouseWheelFilter(comboBox);
    }
    m_addButton = m_buttons.add(this, row, QStringLiteral("Add a filter. (%1)").arg(keyName(Qt::Key_Insert)),
                                QStringLiteral("add-button@2x.png"));
    m_removeButton =
        m_buttons.add(this, row, QStringLiteral("Remove selected filter term(s). (%1)").arg(keyName(Qt::Key_Delete)),
                      QStringLiteral("remove-button@2x.png"));
    m_copyButton = m_buttons.add(this, row, QStringLiteral("Copy filter terms to the clipboard."),
                                 QStringLiteral("clipboard-arrow-right-circle_2@2x.png"));
    m_pasteButton = m_buttons.add(
        this, row, QStringLiteral("Paste in filter terms from the clipboard. Click the ? button for details."),
        QStringLiteral("clipboard-arrow-right-circle@2x.png"));
    m_clearButton = m_buttons.add(this, row, QStringLiteral("Remove all filter term(s)."),
                                  QStringLiteral("cancel@2x.png"));
    row->addStretch();
    row->addWidget(m_keepComboBox);
    row->addWidget(m_matchComboBox);

    m_table = new FilterColumnsTableWidget(this);
    layout->addWidget(m_table);

    m_summaryLabel = new QLabel(this);
    QFont font = m_summaryLabel->font();
    font.setItalic(true);
    m_summaryLabel->setFont(font);
    m_summaryLabel->setAlignment(Qt::AlignHCenter);
    m_summaryLabel->setWordWrap(true);
    m_summaryLabel->setToolTip(QStringLiteral("Summary of current filter."));
    layout->addWidget(m_summaryLabel);

    // Filled before the connections below are made, so the initial state isn't handled as an edit.
    refresh();
    m_copyButton->setEnabled(m_table->rowCount() > 0);
    updateIcons();

    connect(m_addButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onAdd);
    connect(m_removeButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onDel);
    connect(m_pasteButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onPaste);
    connect(m_copyButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onCopy);
    connect(m_clearButton, &QToolButton::clicked, m_table, &FilterColumnsTableWidget::onClear);
    connect(m_keepComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsParameterWidget::onChanged);
    connect(m_matchComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FilterColumnsParameterWidget::onChanged);
    connect(m_table, &FilterColumnsTableWidget::contentChanged, this, &FilterColumnsParameterWidget::onChanged);
    connect(m_table, &FilterColumnsTableWidget::itemSelectionChanged, this,
            &FilterColumnsParameterWidget::onSelectionChanged);
    connect(m_table, &FilterColumnsTableWidget::userInteraction, this,
            &FilterColumnsParameterWidget::userInteraction);

    updateSummary();
}

void FilterColumnsParameterWidget::refresh()
{
    if (!parameter())
        return;
    // Without the blocking, the first setter to change something would run onChanged() and commit
    // a mix of new settings and old table rows.
    SignalBlockerList blockers;
    blockers.add(this);
    blockers.add(m_keepComboBox);
    blockers.add(m_matchComboBox);
    blockers.add(m_table);

    const FilterTerms terms = parameter()->toFilterTerms();
    const SourceColumns columns = processedSourceColumns(parameter()->source());
    // Without a processed source there are no numbers, so a term that names a column is shown as
    // having a missing one and still keeps its identity.
    const QHash<ColumnId, int> numbers =
        isSourceProcessed(parameter()->source()) ? parameter()->sourceColumnIndexes() : QHash<ColumnId, int>();
    m_keepComboBox->setCurrentIndex(terms.keep ? 0 : 1);
    m_matchComboBox->setCurrentIndex(terms.matchAny ? 1 : 0);
    m_table->setTerms(columns.names, columns.samples, terms.terms, numbers);

    m_addButton->setEnabled(!columns.names.isEmpty());
    // Called directly, because the blocked table can't report its selection.
    onSelectionChanged();
    // No tip here: loading a parameter isn't an action of the user.
    updateMatchComboBox(false);
    updateSummary();
}

bool FilterColumnsParameterWidget::isPopupOpen() const
{
    // Columns 0 and 1 of the table hold the column choosers and the operator combo boxes, the
    // cells that open a list.
    return isComboBoxListOpen(m_keepComboBox) || isComboBoxListOpen(m_matchComboBox)
        || m_table->isColumnPopupOpen(0) || m_table->isColumnPopupOpen(1);
}

void FilterColumnsParameterWidget::updateIcons()
{
    m_buttons.updateIcons();
    m_table->updateCellWidgetIcons();
}

QVariant FilterColumnsParameterWidget::value() const
{
    FilterTerms terms;
    terms.keep = m_keepComboBox->currentIndex() == 0;
    terms.matchAny = m_matchComboBox->currentIndex() == 1;
    terms.terms = m_table->terms();
    return filterTermsToVariant(terms);
}

void FilterColumnsParameterWidget::onChanged()
{
    // The commit comes first, as updateSummary() at the end reads the parameter.
    commitValue();
    onSelectionChanged();
    // This is the one call that may show the tip, so it appears only in answer to an edit.
    updateMatchComboBox(true);
    m_copyButton->setEnabled(m_table->rowCount() > 0);
    emit parameterValueChanged(true);
    updateSummary();
}

void FilterColumnsParameterWidget::onSelectionChanged()
{
    // Removing needs selected rows, while clearing needs only that there are rows at all.
    m_removeButton->setEnabled(m_table->selectedRowCount() > 0);
    m_clearButton->setEnabled(m_table->rowCount() > 0);
}

void FilterColumnsParameterWidget::updateMatchComboBox(bool mayShowTip)
{
    // With fewer than two terms, matching all and matching any give the same result.
    m_matchComboBox->setEnabled(m_table->rowCount() >= 2);
    // Exactly two rows, the point at which the choice starts to matter.
    if (mayShowTip && m_table->rowCount() == 2)
        showTipOnce(m_matchComboBox, nullptr, TipKeys::filterAllAny, QStringLiteral("Match type"),
                    QStringLiteral("Choose to match all or any filter terms."));
}

QString FilterColumnsParameterWidget::summaryText() const
{
    return m_summaryLabel->text();
}

// Read from the stored value, so it shows what the next run will do.
void FilterColumnsParameterWidget::updateSummary()
{
    // The label keeps its text until the source is processed, since column names are looked up in
    // its dataset.
    if (!parameter() || !isSourceProcessed(parameter()->source()))
        return;
    const FilterTerms terms = parameter()->toFilterTerms();
    if (terms.terms.isEmpty()) {
        m_summaryLabel->setText(QStringLiteral("No filter terms"));
        return;
    }
    const Dataset &dataset = parameter()->source()->dataset();
    QStringList parts;
    for (const Condition &term : terms.terms) {
        // A null column means any column and is kept. A term whose column the dataset lacks is
        // left out and doesn't count towards the limit.
        const DataIndex column = term.column.isNull() ? DataIndex() : dataset.columnIndex(term.column);
        if (!term.column.isNull() && !column.isValid())
            continue;
        // Checked before a further term is added: nine usable terms are shown in full, while ten
        // give nine and the ellipsis.
        if (parts.size() == summaryParts) {
            parts.append(QString(QChar(0x2026)));
            break;
        }
        const QString columnText = term.column.isNull() ? QStringLiteral("<Any>") : dataset.columnName(column);
        const QString op = comparisonOperatorText(term.op, true);
        // A term whose operator tests for emptiness is shown without its value, which the cell may
        // still hold. Passing all texts to one arg() call keeps a "%1" inside a column name or
        // value from being replaced.
        parts.append(isEmptinessOperator(term.op)
                         ? QStringLiteral("(%1 %2)").arg(columnText, op)
                         : QStringLiteral("(%1 %2 '%3')").arg(columnText, op, term.value));
    }
    // The joining word stands between all parts: two terms with Remove and matching any read
    // "Remove (...) OR (...)".
    m_summaryLabel->setText(QStringLiteral("%1 %2").arg(
        terms.keep ? QStringLiteral("Keep") : QStringLiteral("Remove"),
        parts.join(terms.matchAny ? QStringLiteral(" OR ") : QStringLiteral(" AND "))));
}
