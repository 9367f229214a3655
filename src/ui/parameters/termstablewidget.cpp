/*
 * Adds, pastes and removes terms as whole rows, while the subclass decides what a row holds.
 * Adding and pasting fill the rows with the table's signals blocked, then update the geometry and
 * emit one contentChanged(), so listeners meet finished rows.
 */
#include "ui/parameters/termstablewidget.h"

#include "core/messagebox.h"
#include "core/signalblockerlist.h"
#include "ui/parameters/tableclipboard.h"

#include <QKeyEvent>

TermsTableWidget::TermsTableWidget(QWidget *parent, const QString &emptyHint)
    : TableWidget(parent, true), m_emptyHint(emptyHint)
{
}

void TermsTableWidget::onAdd()
{
    {
        SignalBlockerList blockers;
        blockers.add(this);
        appendNewTerm();
        scrollToBottom();
        setFocus();
        setCurrentCell(lastRow(), 0);
        updateCellStates();
    }
    updateGeometry();
    emit contentChanged();
}

void TermsTableWidget::onPaste()
{
    const QList<QStringList> lines = clipboardRows();
    if (lines.isEmpty())
        return;
    // Every line is checked before the first row is added, so a bad third line leaves the table as
    // it was; the message counts lines from 1.
    for (int i = 0; i < lines.size(); ++i) {
        const QString problem = pastedLineProblem(lines.at(i));
        if (!problem.isEmpty()) {
            warningBox(this, QStringLiteral("Nothing was pasted: in line %1, %2.\n\n%3")
                                 .arg(i + 1)
                                 .arg(problem, pasteFormatHelp()));
            return;
        }
    }
    {
        SignalBlockerList blockers;
        blockers.add(this);
        appendPastedTerms(lines);
        updateCellStates();
    }
    updateGeometry();
    emit contentChanged();
}

void TermsTableWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        onAdd();
        return;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Without a selected row the key is still consumed and does not reach the base class.
        if (selectedRowCount() > 0)
            onDel();
        return;
    default:
        TableWidget::keyPressEvent(event);
    }
}

void TermsTableWidget::paintEvent(QPaintEvent *event)
{
    TableWidget::paintEvent(event);
    paintEmptyTable(m_emptyHint, true);
}
