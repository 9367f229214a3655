/*
 * Holds the new names in line edits, one per row, and changes them by typing, by the one-click
 * tools or through the two dialogs. The line edits are the only store of the new names: every tool
 * reads and writes their text, and newNames() derives the renames by comparing it with the old
 * names. Whatever route a change takes, it ends in finishChange(), which brings fonts and filter
 * up to date and emits contentChanged once. setNames() leaves that signal out, as it loads names
 * instead of changing them.
 */
#include "ui/parameters/renamecolumnstablewidget.h"

#include "core/busycursor.h"
#include "core/signalblockerlist.h"
#include "core/textutilities.h"
#include "core/unicodecharacters.h"
#include "core/updateblocker.h"
#include "transform/renameentry.h"
#include "ui/parameters/focusselectlineedit.h"
#include "ui/parameters/prefixsuffixdialog.h"
#include "ui/parameters/replacedialog.h"
#include "ui/parameters/tableclipboard.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>

namespace {

enum Column { OldNameCell = 0, NewNameCell = 1 };

// Font weights from this on count as bold.
constexpr int boldWeight = 58;

QString changeExample(const QString &from, const QString &to)
{
    // The two-text form of arg() fills both places in one pass, so a name that itself contains
    // "%2" comes through unchanged.
    return QStringLiteral("\"%1\"->\"%2\"").arg(from, to);
}

} // namespace

RenameColumnsTableWidget::RenameColumnsTableWidget(QWidget *parent) : ColumnsTableWidget(parent)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Old name"), QStringLiteral("New name")});
    horizontalHeader()->setSectionResizeMode(OldNameCell, QHeaderView::Stretch);
    horizontalHeader()->setSectionResizeMode(NewNameCell, QHeaderView::Stretch);
}

RenameColumnsTableWidget::~RenameColumnsTableWidget() = default;

QString RenameColumnsTableWidget::oldName(int row) const
{
    const QTableWidgetItem *cell = item(row, OldNameCell);
    return cell ? cell->text() : QString();
}

QLineEdit *RenameColumnsTableWidget::newNameEdit(int row) const
{
    // Null for a row without a line edit, which is why the callers check the result or fall back
    // to the old name.
    return qobject_cast<QLineEdit *>(cellWidget(row, NewNameCell));
}

void RenameColumnsTableWidget::setNames(const QStringList &oldNames, const QStringList &newNames)
{
    {
        UpdateBlocker blocker(this);
        SignalBlockerList blockers;
        blockers.add(this);
        setRowCount(oldNames.size());
        for (int row = 0; row < oldNames.size(); ++row) {
            auto *old = new QTableWidgetItem(oldNames.at(row));
            // Without flags the old name can be neither edited nor selected.
            old->setFlags(Qt::NoItemFlags);
            setItem(row, OldNameCell, old);
            // The new names may be fewer than the old ones: old names a, b, c with the single new
            // name x show x, b, c.
            const QString shown = row < newNames.size() && newNames.at(row) != noRenameMarker() ? newNames.at(row)
                                                                                                : oldNames.at(row);
            auto *edit = new FocusSelectLineEdit(shown, this);
            // The table takes ownership of the edit and deletes the one that was in the cell
            // before.
            setCellWidget(row, NewNameCell, edit);
            // textEdited comes from typing but not from setText(), so a tool that sets a hundred
            // names doesn't set off a hundred updates and commits.
            connect(edit, &QLineEdit::textEdited, this, &RenameColumnsTableWidget::onItemChanged);
        }
    }
    updateFonts();
    applyFilter();
}

QStringList RenameColumnsTableWidget::newNames() const
{
    QStringList names;
    names.reserve(rowCount());
    for (int row = 0; row < rowCount(); ++row) {
        const QLineEdit *edit = newNameEdit(row);
        const QString name = edit ? edit->text() : oldName(row);
        names.append(name == oldName(row) ? noRenameMarker() : name);
    }
    return names;
}

void RenameColumnsTableWidget::setFilter(const QString &text)
{
    m_filter = text;
    applyFilter();
}

void RenameColumnsTableWidget::applyFilter()
{
    BusyCursor busy;
    UpdateBlocker blocker(this);
    SignalBlockerList blockers;
    blockers.add(this);
    for (int row = 0; row < rowCount(); ++row) {
        const QLineEdit *edit = newNameEdit(row);
        // One matching name is enough, so a renamed column can still be found by its old name.
        const bool shown = m_filter.isEmpty() || containsText(oldName(row), m_filter, Qt::CaseInsensitive)
                        || (edit && containsText(edit->text(), m_filter, Qt::CaseInsensitive));
        setRowHidden(row, !shown);
    }
}

void RenameColumnsTableWidget::updateFonts()
{
    for (int row = 0; row < rowCount(); ++row) {
        QLineEdit *edit = newNameEdit(row);
        if (!edit)
            continue;
        const bool renamed = edit->text() != oldName(row);
        QFont font = edit->font();
        // The font is set only where boldness and rename state disagree, which spares the other
        // rows a font change on each keystroke.
        if ((font.weight() >= boldWeight) != renamed) {
            font.setWeight(renamed ? QFont::Bold : QFont::Normal);
            edit->setFont(font);
        }
    }
}

void RenameColumnsTableWidget::finishChange()
{
    updateFonts();
    // A changed name can start or stop matching the filter, so rows may appear or disappear after
    // any edit.
    applyFilter();
    emit contentChanged();
}

template<typename Convert>
void RenameColumnsTableWidget::convertAll(Convert convert)
{
    {
        UpdateBlocker blocker(this);
        for (int row = 0; row < rowCount(); ++row) {
            // Rows hidden by the filter are converted too. The old name is passed along for
            // onReset(), which ignores the current one.
            if (QLineEdit *edit = newNameEdit(row))
                edit->setText(convert(edit->text(), oldName(row)));
        }
    }
    finishChange();
}

void RenameColumnsTableWidget::onLower()
{
    convertAll([](const QString &name, const QString &) { return name.toLower(); });
}

void RenameColumnsTableWidget::onUpper()
{
    convertAll([](const QString &name, const QString &) { return name.toUpper(); });
}

void RenameColumnsTableWidget::onTitle()
{
    convertAll([](const QString &name, const QString &) { return toTitleCase(name, false); });
}

void RenameColumnsTableWidget::onUnderscore()
{
    convertAll([](const QString &name, const QString &) {
        QString result = name;
        for (QChar &c : result) {
            // Tabs and other Unicode spaces count as well. Each is replaced singly, so two spaces
            // in a row give two underscores.
            if (c.isSpace())
                c = QLatin1Char('_');
        }
        return result;
    });
}

void RenameColumnsTableWidget::onReset()
{
    convertAll([](const QString &, const QString &old) { return old; });
}

void RenameColumnsTableWidget::onUnique()
{
    bool changed = false;
    {
        UpdateBlocker blocker(this);
        // Holds the names given out so far, from the top row down. The first row with a name keeps
        // it, and later ones get the lowest free number: a, a, a becomes a, a-2, a-3. Names that
        // differ in case are different here.
        QSet<QString> seen;
        for (int row = 0; row < rowCount(); ++row) {
            QLineEdit *edit = newNameEdit(row);
            if (!edit)
                continue;
            const QString name = edit->text();
            if (!seen.contains(name)) {
                seen.insert(name);
                continue;
            }
            QString candidate;
            for (int n = 2;; ++n) {
                candidate = QStringLiteral("%1-%2").arg(name).arg(n);
                // A numbered name can itself be taken by a row above. For a, a, a-2 the second row
                // becomes a-2, so the third, now a duplicate, becomes a-2-2.
                if (!seen.contains(candidate))
                    break;
            }
            seen.insert(candidate);
            edit->setText(candidate);
            changed = true;
        }
    }
    // With no duplicates there is nothing to commit, so no signal goes out.
    if (changed)
        finishChange();
}

void RenameColumnsTableWidget::onCopy()
{
    QStringList names;
    for (int row = 0; row < rowCount(); ++row) {
        const QLineEdit *edit = newNameEdit(row);
        // Takes the text as shown. newNames() would put the no-rename marker in place of each
        // unchanged name.
        names.append(edit ? edit->text() : oldName(row));
    }
    copyRowsToClipboard({names});
}

void RenameColumnsTableWidget::onPaste()
{
    const QList<QStringList> rows = clipboardRows();
    if (rows.isEmpty() || rows.first().isEmpty())
        return;
    const QStringList &names = rows.first();
    // Names are matched to rows by position from the top, hidden rows included. Three names pasted
    // into five rows change the first three, and surplus names are dropped.
    for (int row = 0; row < qMin(names.size(), rowCount()); ++row) {
        if (QLineEdit *edit = newNameEdit(row))
            edit->setText(names.at(row));
    }
    finishChange();
}

void RenameColumnsTableWidget::onReplace()
{
    ReplaceDialog dialog(this);
    dialog.exec();
}

void RenameColumnsTableWidget::onPrefixSuffix()
{
    PrefixSuffixDialog dialog(this);
    dialog.exec();
}

void RenameColumnsTableWidget::onItemChanged()
{
    finishChange();
}

// Preview and Apply both run through this loop, so the count the user is shown is found in the
// same way as the names that get changed.
template<typename Change>
int RenameColumnsTableWidget::changeNames(Change change, bool apply, QString &example)
{
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) {
        QLineEdit *edit = newNameEdit(row);
        if (!edit)
            continue;
        const QString current = edit->text();
        const QString result = change(current);
        if (result == current)
            continue;
        if (apply)
            edit->setText(result);
        // Written for the first change only. With no change the caller's text is left as it was.
        if (count == 0)
            example = changeExample(current, result);
        ++count;
    }
    if (apply && count > 0)
        finishChange();
    return count;
}

int RenameColumnsTableWidget::addPrefixSuffix(bool asPrefix, const QString &text, bool ignoreIfAlreadyAdded,
                                              bool apply, QString &example)
{
    if (text.isEmpty() || rowCount() == 0)
        return 0;
    // The test for text already there respects case: with "x_" as the prefix, "x_a" stays as it
    // is, but "X_a" becomes "x_X_a".
    return changeNames(
        [&](const QString &name) {
            if (asPrefix)
                return ignoreIfAlreadyAdded && name.startsWith(text) ? name : text + name;
            return ignoreIfAlreadyAdded && name.endsWith(text) ? name : name + text;
        },
        apply, example);
}

int RenameColumnsTableWidget::replaceInNames(int matchType, const QString &text, const QString &with,
                                             bool caseSensitive, bool apply, QString &example)
{
    // An empty text is no search at all, so it counts as no changes.
    if (text.isEmpty() || rowCount() == 0)
        return 0;
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Compiled once for the whole call.
    QRegularExpression pattern;
    if (matchType == Regex) {
        pattern.setPattern(text);
        if (!caseSensitive)
            pattern.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    }
    return changeNames(
        [&](const QString &name) {
            switch (matchType) {
            case Text:
                return replacedText(name, text, with, sensitivity);
            case ExactText:
                return equalTexts(name, text, sensitivity) ? with : name;
            case Regex:
                // A pattern that is not valid, as happens halfway through typing one, leaves the
                // name alone, and the preview counts no changes. The name is copied because
                // replace() works in place. The replacement may refer to groups: "(.*)_id" with
                // "\1" turns "user_id" into "user".
                return pattern.isValid() ? QString(name).replace(pattern, with) : name;
            default:
                return name;
            }
        },
        apply, example);
}
