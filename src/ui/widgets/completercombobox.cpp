/*
 * Offers completions from the combo's own items in a popup and turns the typed text into a current
 * index when the focus leaves. Return only moves the focus on, so both ways of ending an edit pass
 * through focusOutEvent(), which emits finished() last.
 */
#include "ui/widgets/completercombobox.h"

#include "ui/widgets/caseblindcompleter.h"
#include "ui/widgets/columncombodelegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

CompleterComboBox::CompleterComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    auto *completer = new CaseBlindCompleter(model(), this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    setCompleter(completer);
    lineEdit()->setPlaceholderText(QStringLiteral("Type column name"));
    completer->popup()->setItemDelegate(new ColumnComboDelegate(completer->popup()));
}

void CompleterComboBox::keyPressEvent(QKeyEvent *event)
{
    QComboBox::keyPressEvent(event);
    // Return ends the edit as leaving the box does.
    if (event->key() == Qt::Key_Return)
        focusNextChild();
}

void CompleterComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    const QString typed = lineEdit()->text();
    // An exact, case-sensitive match becomes current. Other text keeps the present index only if
    // there is one and the completer has a current row; otherwise the index is cleared.
    if (typed != itemText(currentIndex())) {
        const int found = findData(typed, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0)
            setCurrentIndex(found);
        else if (!(completer()->currentRow() >= 0 && currentIndex() >= 0))
            setCurrentIndex(-1);
    }
    emit finished();
}
