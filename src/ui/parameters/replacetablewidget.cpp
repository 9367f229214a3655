/*
 * Shows replace terms as rows of cell widgets: a match type combo box and two line edits. The
 * widgets hold the only copy of the terms; terms() reads them back, and copying and pasting build
 * on it. Typing emits contentChanged directly, while a new match type runs onComboChanged, which
 * sets whether the row's replace text can be edited. Rows are filled through setTerm, which needs
 * the row to exist already.
 */
#include "ui/parameters/replacetablewidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/signalblockerlist.h"
#include "ui/parameters/lineeditwithinsertcontrolchars.h"
#include "ui/parameters/tableclipboard.h"

#include <QComboBox>
#include <QHeaderView>

namespace {

// ReplaceCell and WithCell must stay adjacent and in this order, as setTerm reaches them as
// ReplaceCell + i.
enum Column { MatchTypeCell = 0, ReplaceCell = 1, WithCell = 2 };

const QString columnVariablesHint = QStringLiteral(
    "\nYou can use column variables. e.g. $(1) to reference the first column value.\nSee 'Column variables' in "
    "the help.");

// Accepts a number from 0 to MatchType::NonAscii, with spaces around it allowed. The target is
// written even on failure: "abc" leaves 0 in it and "-1" leaves -1, so check the result before
// using the value.
bool readMatchType(const QString &text, int *type)
{
    bool ok = false;
    *type = text.trimmed().toInt(&ok);
    return ok && *type >= 0 && *type <= int(MatchType::NonAscii);
}

} // namespace

ReplaceTableWidget::ReplaceTableWidget(QWidget *parent)
    : TermsTableWidget(parent, QStringLiteral("Add replace terms"))
{
    setColumnCount(3);
    setHorizontalHeaderLabels({QStringLiteral("Match Type"), QStringLiteral("Replace"), QStringLiteral("With")});
    horizontalHeader()->setSectionResizeMode(MatchTypeCell, QHeaderView::ResizeToContents);
    horizontalHeader()->setSectionResizeMode(ReplaceCell, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(WithCell, QHeaderView::Stretch);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    for (int type : matchTypeValues())
        m_matchTypeTexts.append(matchTypeText(type));
    onComboChanged();
}

ReplaceTableWidget::~ReplaceTableWidget() = default;

void ReplaceTableWidget::setTerm(int row, const ReplaceTerm &term)
{
    if (row < 0 || row >= rowCount())
        return;
    // Filling a row is no user edit, so the table's own signals stay quiet until the function
    // returns.
    SignalBlockerList blockers;
    blockers.add(this);
    QComboBox *types = setCellCombo(row, MatchTypeCell, m_matchTypeTexts, term.matchType);
    types->setToolTip(QStringLiteral("The match type."));
    // Connected after the combo box has its index, so setting the initial type does not run
    // onComboChanged; the replace cell's enabled state is still to be set by whoever fills the
    // row.
    connect(types, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ReplaceTableWidget::onComboChanged);

    const QStringList texts{term.replace, term.with};
    const QStringList toolTips{QStringLiteral("The value to replace.") + columnVariablesHint,
                               QStringLiteral("The value to replace it with.") + columnVariablesHint};
    for (int i = 0; i < 2; ++i) {
        auto *edit = new LineEditWithInsertControlChars(this);
        edit->setText(texts.at(i));
        edit->setToolTip(toolTips.at(i));
        // The table takes ownership of the editor and deletes the one that was in the cell before.
        setCellWidget(row, ReplaceCell + i, edit);
        // textEdited fires for typing but not for setText, so only the user's changes are
        // reported.
        connect(edit, &QLineEdit::textEdited, this, &TableWidget::contentChanged);
    }
}

void ReplaceTableWidget::setTerms(const QList<ReplaceTerm> &terms)
{
    SignalBlockerList blockers;
    blockers.add(this);
    // Sets the row count first: surplus rows go with their widgets, and setTerm finds each row it
    // is given.
    setRowCount(terms.size());
    for (int row = 0; row < terms.size(); ++row)
        setTerm(row, terms.at(row));
    onComboChanged();
    scrollToTop();
}

QList<ReplaceTerm> ReplaceTableWidget::terms() const
{
    QList<ReplaceTerm> result;
    for (int row = 0; row < rowCount(); ++row) {
        const auto *types = qobject_cast<const QComboBox *>(cellWidget(row, MatchTypeCell));
        const auto *replace = qobject_cast<const QLineEdit *>(cellWidget(row, ReplaceCell));
        const auto *with = qobject_cast<const QLineEdit *>(cellWidget(row, WithCell));
        // A failed cast gives null, so a row with a missing or foreign cell widget is left out,
        // and the result can be shorter than rowCount().
        if (types && replace && with)
            result.append({toEnum11(types->currentIndex()), replace->text(), with->text()});
    }
    return result;
}

void ReplaceTableWidget::onComboChanged()
{
    // The signal tells the new index but not the row, so the states of all rows are worked out
    // again.
    for (int row = 0; row < rowCount(); ++row) {
        const auto *types = qobject_cast<const QComboBox *>(cellWidget(row, MatchTypeCell));
        if (QWidget *replace = cellWidget(row, ReplaceCell))
            replace->setEnabled(types && matchTypeNeedsText(types->currentIndex()));
    }
}

void ReplaceTableWidget::appendTerm(const ReplaceTerm &term)
{
    const int row = rowCount();
    // The row has to be there before setTerm, which ignores a row number outside the table.
    insertRow(row);
    setTerm(row, term);
}

void ReplaceTableWidget::appendNewTerm()
{
    appendTerm(ReplaceTerm());
}

void ReplaceTableWidget::onUp()
{
    moveRows(&TableWidget::moveSelectionUp);
}

void ReplaceTableWidget::onDown()
{
    moveRows(&TableWidget::moveSelectionDown);
}

void ReplaceTableWidget::moveRows(void (TableWidget::*move)())
{
    (this->*move)();
    emit contentChanged();
}

void ReplaceTableWidget::onCopy()
{
    // Copies the whole table whatever the selection, with the type as its number, the form
    // readMatchType takes back.
    QList<QStringList> rows;
    for (const ReplaceTerm &term : terms())
        rows.append({QString::number(term.matchType), term.replace, term.with});
    copyRowsToClipboard(rows);
}

QString ReplaceTableWidget::pastedLineProblem(const QStringList &fields) const
{
    int type = 0;
    // Only lines of three or more fields carry a type; shorter ones have nothing to check. The
    // range in the message is written out, while readMatchType takes its bound from the enum, so
    // the two must change together.
    if (fields.size() >= 3 && !readMatchType(fields.at(0), &type))
        return QStringLiteral("'%1' is not a match type number from 0 to 10").arg(fields.at(0));
    return QString();
}

QString ReplaceTableWidget::pasteFormatHelp() const
{
    return QStringLiteral("Replace terms are pasted as comma-separated lines, as the copy button writes them: match "
                          "type number, text to replace and replacement; or text to replace and replacement; or "
                          "the text to replace alone.");
}

void ReplaceTableWidget::appendPastedTerms(const QList<QStringList> &lines)
{
    const QList<ReplaceTerm> current = terms();
    // One term is carried from line to line, so fields a line omits keep their last value. After a
    // last row of type 2, "a" to "b", the lines "x,y" and "z" add type 2 "x" to "y", then type 2
    // "z" to "y".
    ReplaceTerm term = current.isEmpty() ? ReplaceTerm() : current.last();
    for (const QStringList &fields : lines) {
        if (fields.size() >= 3) {
            readMatchType(fields.at(0), &term.matchType);
            term.replace = fields.at(1);
            term.with = fields.at(2);
        } else if (fields.size() == 2) {
            term.replace = fields.at(0);
            term.with = fields.at(1);
        } else {
            // Reads the first field unchecked, so each line must have at least one field.
            term.replace = fields.at(0);
        }
        appendTerm(term);
    }
}
