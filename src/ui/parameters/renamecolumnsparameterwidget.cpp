/*
 * Builds the editor of a rename parameter and translates between the parameter's list of renames
 * and the rows of the table. refresh() fills the table from the source's dataset and remembers
 * which column each row stands for; value() goes the other way and needs that memory to turn rows
 * back into columns. An edit or a tool makes the table emit contentChanged, which leads to
 * onChanged() and the commit. The filter takes its own path and touches only the table.
 */
#include "ui/parameters/renamecolumnsparameterwidget.h"

#include "core/dataset.h"
#include "core/signalblockerlist.h"
#include "transform/parameter.h"
#include "transform/renameentry.h"
#include "transform/sourceitem.h"
#include "ui/parameters/renamecolumnstablewidget.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/widgets/delayedfilteredit.h"

#include <QHBoxLayout>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

RenameColumnsParameterWidget::RenameColumnsParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter)
{
    QHBoxLayout *row = nullptr;
    QVBoxLayout *layout = addEditorLayout(this, &row);
    m_table = new RenameColumnsTableWidget(this);

    struct Tool
    {
        const char *toolTip;
        const char *icon;
        void (RenameColumnsTableWidget::*slot)();
    };
    // The buttons are made in this order and later connected by the same index, so a tool's text,
    // icon and slot have to stay in one entry.
    const Tool tools[] = {
        {"Set all to lower case.", "lower@2x.png", &RenameColumnsTableWidget::onLower},
        {"Set all to upper case.", "upper@2x.png", &RenameColumnsTableWidget::onUpper},
        {"Set all to title case (first letter of each word upper case, rest lower case).", "title@2x.png",
         &RenameColumnsTableWidget::onTitle},
        {"Replace space characters with underscores.", "space-to-underscore@2x.png",
         &RenameColumnsTableWidget::onUnderscore},
        {"Replace text in names.", "replace@2x.png", &RenameColumnsTableWidget::onReplace},
        {"Add a prefix or suffix to all names.", "prefix@2x.png", &RenameColumnsTableWidget::onPrefixSuffix},
        {"Make all names unique by adding '-2', '-3' etc to duplicates.", "fingerprint@2x.png",
         &RenameColumnsTableWidget::onUnique},
        {"Reset all to original name.", "refresh@2x.png", &RenameColumnsTableWidget::onReset},
        {"Copy new names to the clipboard.", "clipboard-arrow-right-circle_2@2x.png",
         &RenameColumnsTableWidget::onCopy},
        {"Paste in new names from the clipboard. Click the ? button for details.",
         "clipboard-arrow-right-circle@2x.png", &RenameColumnsTableWidget::onPaste},
    };
    QList<QToolButton *> buttons;
    for (const Tool &tool : tools)
        buttons.append(m_buttons.add(this, row, QString::fromUtf8(tool.toolTip), QString::fromUtf8(tool.icon)));
    // Counted from zero in tools, where entry 8 is onCopy. A tool put in before it shifts this
    // index.
    m_copyButton = buttons.at(8);
    const int buttonHeight = buttons.last()->height();

    m_filterEdit = new DelayedFilterEdit(this, QStringLiteral("Filter columns"));
    m_filterEdit->stretchUpTo(300);
    m_filterEdit->setFixedHeight(buttonHeight);
    m_filterEdit->setToolTip(QStringLiteral("Temporarily hide columns whose old or new name do not contains this "
                                            "text.\nSensitive to whitespace, but not case. Does *not* change the "
                                            "dataset."));
    row->addWidget(m_filterEdit);
    row->addStretch();

    m_table->setToolTip(QStringLiteral("Change the name of columns in the right column of the table."));
    layout->addWidget(m_table);
    // Reaches into the filter edit, so it can't run before that is made.
    updateIcons();

    refresh();
    m_copyButton->setEnabled(m_table->rowCount() > 0);

    for (int i = 0; i < buttons.size(); ++i)
        connect(buttons.at(i), &QToolButton::clicked, m_table, tools[i].slot);
    connect(m_table, &RenameColumnsTableWidget::contentChanged, this, &RenameColumnsParameterWidget::onChanged);
    connect(m_table, &RenameColumnsTableWidget::userInteraction, this,
            &RenameColumnsParameterWidget::userInteraction);
    connect(m_filterEdit, &DelayedFilterEdit::delayedEditTextChanged, this,
            &RenameColumnsParameterWidget::onFilterChanged);
}

void RenameColumnsParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    blockers.add(m_table);
    // Rows and their columns are emptied together, before the check of the source. While the
    // source has no result the table stays empty, and value() then treats every stored rename as
    // one of a column not shown and keeps it.
    m_table->setRowCount(0);
    m_rowColumns.clear();
    const SourceItem *source = parameter()->source();
    if (!isSourceProcessed(source))
        return;
    const Dataset &dataset = source->dataset();
    // Row n of the table belongs to entry n here, which holds because the ids and the names come
    // from the same dataset.
    m_rowColumns = dataset.columnIds();
    m_table->setNames(dataset.columnNames(), parameter()->renamedColumnNames());
}

void RenameColumnsParameterWidget::updateIcons()
{
    m_buttons.updateIcons();
    m_filterEdit->updateIcons();
}

QVariant RenameColumnsParameterWidget::value() const
{
    if (!parameter() || !parameter()->source())
        return renameEntriesToVariant({});
    QList<RenameEntry> entries;
    const QStringList names = m_table->newNames();
    for (int row = 0; row < names.size(); ++row) {
        // The marker means the name equals the old one, so a column set back to its old name drops
        // out of the value.
        if (names.at(row) != noRenameMarker())
            entries.append({m_rowColumns.value(row), names.at(row)});
    }
    // Stored renames are carried over only for columns without a row. With renames stored for A
    // and C and a source that has A and B, resetting A removes its rename, while the one for C
    // stays.
    const QSet<ColumnId> shown(m_rowColumns.cbegin(), m_rowColumns.cend());
    for (const RenameEntry &entry : parameter()->toRenameColumns()) {
        if (!shown.contains(entry.column))
            entries.append(entry);
    }
    return renameEntriesToVariant(entries);
}

void RenameColumnsParameterWidget::onChanged()
{
    commitValue();
    m_copyButton->setEnabled(m_table->rowCount() > 0);
    emit parameterValueChanged(true);
}

void RenameColumnsParameterWidget::onFilterChanged()
{
    // Hidden rows keep their names and still count in value(), so nothing is committed here.
    m_table->setFilter(m_filterEdit->text());
}
