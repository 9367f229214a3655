/*
 * Previews and applies a bulk change of the editor's column selection. A change of a control leads
 * to onPreviewChanges(), which compares the matching columns with m_checked, lists the outcome and
 * leaves the columns to flip in m_pending. onApply() hands exactly that list to the editor and
 * reads the checked rows back, so the next preview starts from the new state. The dialog itself
 * commits nothing: it sets m_applied, which the editor reads after exec() returns.
 */
#include "ui/parameters/multiplecolumnsselectdialog.h"

#include "core/busycursor.h"
#include "core/dataset.h"
#include "core/windowutils.h"
#include "ui/parameters/columncriteria.h"
#include "ui/parameters/multiplecolumnsparameterwidget.h"
#include "ui/widgets/tips.h"

#include "ui_multiplecolumnsselectdialog.h"

#include <QPushButton>
#include <QSet>

namespace {

const QString geometryKey = QStringLiteral("multiple_columns_select_geometry");
// Longer listings end in a count of the rest.
constexpr int listedNames = 20;
constexpr int tipDurationMs = 20000;

QString columnsWord(int count)
{
    return count == 1 ? QStringLiteral("column") : QStringLiteral("columns");
}

// The names, and a line for those that did not fit.
QString nameListing(QStringList names, int total)
{
    // The total may exceed the names collected, which stop at listedNames: with 25 columns and 20
    // names the last line reads "+ 5 more" after an ellipsis.
    if (total > names.size())
        names.append(QStringLiteral("%1 + %2 more").arg(QChar(0x2026)).arg(total - names.size()));
    return names.join(QLatin1Char('\n'));
}

} // namespace

MultipleColumnsSelectDialog::MultipleColumnsSelectDialog(MultipleColumnsParameterWidget *parent,
                                                         const Dataset *dataset, const QList<int> &checked,
                                                         bool preferCheck)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::MultipleColumnsSelectDialog>()),
      m_editor(parent),
      m_dataset(dataset),
      m_checked(checked)
{
    m_ui->setupUi(this);
    // Index 0 means check and index 1 uncheck, here as well as in onPreviewChanges() and
    // onApply(), so the order of the combo's entries matters.
    if (!preferCheck)
        m_ui->m_checkUncheckComboBox->setCurrentIndex(1);
    const int offered = ColumnCriteria::offeredCount(*m_dataset);
    for (int criterion = 0; criterion < offered; ++criterion)
        m_ui->m_selectComboBox->addItem(ColumnCriteria::text(criterion));
    const int criterion = m_ui->m_selectComboBox->currentIndex();
    // The fields are set up by hand for the first criterion, because onSelectComboChanged() is not
    // connected yet.
    m_ui->m_matchEdit->setVisible(ColumnCriteria::usesMatchText(criterion));
    m_ui->m_matchEdit->setToolTip(ColumnCriteria::matchToolTip(criterion));
    m_ui->m_caseCheckBox->setVisible(ColumnCriteria::usesCase(criterion));
    onPreviewChanges();
    applyButton()->setToolTip(QStringLiteral("Check/Uncheck columns, as shown in the results above."));
    m_ui->m_buttonBox->button(QDialogButtonBox::Close)
        ->setToolTip(QStringLiteral("Close the window and process any changes."));

    // Connected only after the controls are filled: adding the first entry to an empty combo moves
    // its index from -1 to 0 and emits currentIndexChanged, which would start previews during the
    // set-up.
    connect(m_ui->m_checkUncheckComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MultipleColumnsSelectDialog::onPreviewChanges);
    connect(m_ui->m_matchEdit, &DelayedEditLineEdit::delayedEditTextChanged, this,
            &MultipleColumnsSelectDialog::onPreviewChanges);
    connect(m_ui->m_caseCheckBox, &QCheckBox::toggled, this, &MultipleColumnsSelectDialog::onPreviewChanges);
    connect(m_ui->m_selectComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MultipleColumnsSelectDialog::onSelectComboChanged);
    connect(applyButton(), &QPushButton::clicked, this, &MultipleColumnsSelectDialog::onApply);
    applyButton()->setEnabled(false);
    restoreWindowGeometry(this, geometryKey);
}

MultipleColumnsSelectDialog::~MultipleColumnsSelectDialog()
{
    // A pending match text is sent when the base class hides its field.
    disconnectChildren(this);
    saveWindowGeometry(this, geometryKey);
}

QPushButton *MultipleColumnsSelectDialog::applyButton() const
{
    return m_ui->m_buttonBox->button(QDialogButtonBox::Apply);
}

QList<int> MultipleColumnsSelectDialog::matchingColumns() const
{
    // The combo's index is passed on as the criterion number, so entries have to stay in the order
    // in which the constructor adds them.
    return ColumnCriteria::matchingColumns(*m_dataset, m_ui->m_selectComboBox->currentIndex(),
                                           m_ui->m_matchEdit->text(), m_ui->m_caseCheckBox->isChecked());
}

void MultipleColumnsSelectDialog::onSelectComboChanged()
{
    const int criterion = m_ui->m_selectComboBox->currentIndex();
    // Visibility must be settled before the preview runs, because onPreviewChanges() demands a
    // match text only while the field is not hidden.
    m_ui->m_matchEdit->setVisible(ColumnCriteria::usesMatchText(criterion));
    m_ui->m_matchEdit->setToolTip(ColumnCriteria::matchToolTip(criterion));
    m_ui->m_caseCheckBox->setVisible(ColumnCriteria::usesCase(criterion));
    onPreviewChanges();
}

void MultipleColumnsSelectDialog::onPreviewChanges()
{
    const BusyCursor busy;
    // Emptied before the early return below, so a preview without a match text leaves no columns
    // from the previous one waiting to be flipped.
    m_pending.clear();
    m_ui->m_resultsEdit->clear();
    // isHidden() reports only whether the field itself was hidden. isVisible() would be false for
    // it during the constructor's preview as well, since the dialog is not on screen yet.
    if (!m_ui->m_matchEdit->isHidden() && m_ui->m_matchEdit->text().isEmpty()) {
        applyButton()->setEnabled(false);
        return;
    }
    const QList<int> matches = matchingColumns();
    QStringList lines{QStringLiteral("%1 %2 match").arg(matches.size()).arg(columnsWord(matches.size()))};
    const bool check = m_ui->m_checkUncheckComboBox->currentIndex() == 0;
    const QString state = check ? QStringLiteral("checked") : QStringLiteral("unchecked");
    const QSet<int> checked(m_checked.cbegin(), m_checked.cend());
    QStringList changeNames;
    QStringList alreadyNames;
    for (int column : matches) {
        // A column changes when its present state differs from the wanted one. When checking, with
        // matches 0, 2 and 5 and only 2 checked, columns 0 and 5 become pending and 2 is listed as
        // already checked.
        const bool change = checked.contains(column) != check;
        QStringList &names = change ? changeNames : alreadyNames;
        if (change)
            m_pending.append(column);
        // Only the listing is capped; m_pending receives every change, and the counts below come
        // from it and from the matches, not from the names.
        if (names.size() < listedNames)
            names.append(m_dataset->columnName(DataIndex(column)));
    }
    const int pending = m_pending.size();
    const int already = matches.size() - pending;
    if (pending >= 1) {
        lines.append(QStringLiteral("\n%1 %2 will be %3 :\n%4")
                         .arg(pending)
                         .arg(columnsWord(pending), state,
                              nameListing(changeNames, pending)));
    }
    if (already > 0) {
        lines.append(QStringLiteral("\n%1 %2 already %3 :\n%4")
                         .arg(already)
                         .arg(columnsWord(already) + (already < 2 ? QStringLiteral(" is") : QStringLiteral(" are")), state,
                              nameListing(alreadyNames, already)));
    }
    if (pending > 0)
        lines.append(QStringLiteral("\nPress 'Apply' to make changes"));
    m_ui->m_resultsEdit->setPlainText(lines.join(QLatin1Char('\n')));
    applyButton()->setEnabled(pending > 0);
    if (pending > 0) {
        showTipOnce(applyButton(), nullptr, TipKeys::columnSelectApply, QStringLiteral("Apply changes"),
                    QStringLiteral("Click the 'Apply' button to change the column selection."), QString(),
                    tipDurationMs);
    }
}

void MultipleColumnsSelectDialog::onApply()
{
    const BusyCursor busy;
    m_ui->m_resultsEdit->clear();
    const int pending = m_pending.size();
    // toggleRows() flips states instead of setting them, so this is right only while m_pending
    // holds just the columns whose state differs from the wanted one.
    m_editor->toggleRows(m_pending);
    // Without this the next preview would compare against the selection from before the change and
    // offer the same columns again.
    m_checked = m_editor->checkedRows();
    const bool check = m_ui->m_checkUncheckComboBox->currentIndex() == 0;
    m_ui->m_resultsEdit->setPlainText(
        QStringLiteral("%1 %2 %3\n\nClose this window to process changes")
            .arg(pending)
            .arg(pending < 2 ? QStringLiteral("column") : QStringLiteral("columns"),
                 check ? QStringLiteral("checked") : QStringLiteral("unchecked")));
    applyButton()->setEnabled(false);
    // The columns have been flipped; flipping the same list once more would undo the change.
    m_pending.clear();
    m_applied = true;
}
