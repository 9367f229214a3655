/*
 * Shows one cell of a table model and lets the user step through the others without closing the
 * dialog. The scroll slots compute a target cell and pass it to moveTo(), which stores the new
 * index and has onPopulateText() read the value, fill the text field and title, and refresh the
 * buttons. The enabled state of those buttons is what keeps the steps inside the table, so it must
 * be refreshed after each move. The whitespace choice and the window geometry are kept in the
 * settings between dialogs.
 */
#include "ui/widgets/valuedialog.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "core/theme.h"
#include "core/windowutils.h"
#include "ui/views/datatablemodel.h"
#include "ui_valuedialog.h"

#include <QApplication>
#include <QClipboard>

namespace {

const QString geometryKey = QStringLiteral("value_setting_window_geometry");

} // namespace

// The model is held as a plain pointer and not owned, so it must outlive the dialog. The index
// must name an existing cell, since the first value is read during construction.
ValueDialog::ValueDialog(QWidget *parent, DataTableModel *model, const QModelIndex &index)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::ValueDialog>()),
      m_model(model),
      m_index(index)
{
    m_ui->setupUi(this);
    const QList<QPair<QToolButton *, const char *>> icons{
        {m_ui->m_copyButton, "clipboard-arrow-right-circle_2@2x.png"},
        {m_ui->m_showWhitespaceButton, "eye@2x.png"},
        {m_ui->m_scrollXLeftButton, "arrow-xleft@2x.png"},
        {m_ui->m_scrollLeftButton, "arrow-left@2x.png"},
        {m_ui->m_scrollRightButton, "arrow-right@2x.png"},
        {m_ui->m_scrollXRightButton, "arrow-xright@2x.png"},
        {m_ui->m_scrollTopButton, "arrow-top@2x.png"},
        {m_ui->m_scrollUpButton, "arrow-up@2x.png"},
        {m_ui->m_scrollDownButton, "arrow-down@2x.png"},
        {m_ui->m_scrollBottomButton, "arrow-end@2x.png"}};
    for (const auto &icon : icons)
        icon.first->setIcon(themedIcon(QLatin1String(icon.second)));
    m_ui->m_scrollXLeftButton->setToolTip(QStringLiteral("Move to the first colmn."));
    m_ui->m_scrollLeftButton->setToolTip(QStringLiteral("Move left 1 column."));
    m_ui->m_scrollRightButton->setToolTip(QStringLiteral("Move right 1 column."));
    m_ui->m_scrollXRightButton->setToolTip(QStringLiteral("Move to the last column."));
    m_ui->m_scrollTopButton->setToolTip(QStringLiteral("Move to the first row."));
    m_ui->m_scrollUpButton->setToolTip(QStringLiteral("Move up 1 row."));
    m_ui->m_scrollDownButton->setToolTip(QStringLiteral("Move down 1 row."));
    m_ui->m_scrollBottomButton->setToolTip(QStringLiteral("Move to the last row."));
    // Restored before the toggled signal is connected, so setting the button does not fill the
    // text by itself; the explicit onPopulateText() call below does it once, with the right
    // choice.
    if (const Settings *store = settings())
        m_ui->m_showWhitespaceButton->setChecked(store->showWhitespaceValueWindow());
    m_ui->m_showWhitespaceButton->setToolTip(invisibleCharactersTooltip());
    onPopulateText();

    connect(m_ui->m_copyButton, &QToolButton::clicked, this, &ValueDialog::onCopy);
    connect(m_ui->m_showWhitespaceButton, &QToolButton::toggled, this, &ValueDialog::onPopulateText);
    connect(m_ui->m_scrollXLeftButton, &QToolButton::clicked, this, &ValueDialog::onScrollXLeft);
    connect(m_ui->m_scrollLeftButton, &QToolButton::clicked, this, &ValueDialog::onScrollLeft);
    connect(m_ui->m_scrollRightButton, &QToolButton::clicked, this, &ValueDialog::onScrollRight);
    connect(m_ui->m_scrollXRightButton, &QToolButton::clicked, this, &ValueDialog::onScrollXRight);
    connect(m_ui->m_scrollTopButton, &QToolButton::clicked, this, &ValueDialog::onScrollTop);
    connect(m_ui->m_scrollUpButton, &QToolButton::clicked, this, &ValueDialog::onScrollUp);
    connect(m_ui->m_scrollDownButton, &QToolButton::clicked, this, &ValueDialog::onScrollDown);
    connect(m_ui->m_scrollBottomButton, &QToolButton::clicked, this, &ValueDialog::onScrollBottom);
    connect(m_ui->m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    restoreWindowGeometry(this, geometryKey);
    activateWindow();
}

// Saves the state however the dialog was closed. The button can still be read here, because m_ui
// is destroyed only after this body has run.
ValueDialog::~ValueDialog()
{
    if (Settings *store = settings())
        store->setShowWhitespaceValueWindow(m_ui->m_showWhitespaceButton->isChecked());
    saveWindowGeometry(this, geometryKey);
}

// Also runs when the whitespace button is toggled, so the value is read from the model again each
// time and the markers are applied to fresh text.
void ValueDialog::onPopulateText()
{
    const int row = m_index.row();
    const int column = m_index.column();
    const QString name = m_model->columnName(column);
    m_value = m_model->cellText(row, column);
    // The markers go into a copy; m_value keeps the cell's real text for onCopy() and for the
    // length in the title.
    QString shown = m_value;
    if (m_ui->m_showWhitespaceButton->isChecked())
        showInvisibleCharacters(shown);
    m_ui->m_textEdit->setPlainText(shown);
    // Rows count from 1 for the user, so model row 0 appears as "Row 1". The length is that of
    // m_value, so showing the invisible characters does not change it.
    setWindowTitle(QStringLiteral("Value Row %1, Column '%2', %3 character(s)")
                       .arg(row + 1)
                       .arg(name)
                       .arg(m_value.size()));
    onUpdateDataScrollButtons();
}

// Enables a direction only if a cell lies that way. With 3 columns and column 2 current, 2 < 3 - 1
// is false, so both rightward buttons are off while the leftward ones stay on; in a table of one
// row all four vertical buttons are off.
void ValueDialog::onUpdateDataScrollButtons()
{
    const int row = m_index.row();
    const int column = m_index.column();
    const bool notFirstColumn = column >= 1;
    const bool notLastColumn = column < m_model->columnCount() - 1;
    const bool notFirstRow = row >= 1;
    const bool notLastRow = row < m_model->rowCount() - 1;
    m_ui->m_scrollXLeftButton->setEnabled(notFirstColumn);
    m_ui->m_scrollLeftButton->setEnabled(notFirstColumn);
    m_ui->m_scrollRightButton->setEnabled(notLastColumn);
    m_ui->m_scrollXRightButton->setEnabled(notLastColumn);
    m_ui->m_scrollTopButton->setEnabled(notFirstRow);
    m_ui->m_scrollUpButton->setEnabled(notFirstRow);
    m_ui->m_scrollDownButton->setEnabled(notLastRow);
    m_ui->m_scrollBottomButton->setEnabled(notLastRow);
}

void ValueDialog::onCopy()
{
    // Copies the real value, even while the text field shows markers for invisible characters.
    QApplication::clipboard()->setText(m_value);
}

// Does not check the range itself: callers rely on the buttons being disabled at the edges. A new
// caller must pass a row and column that exist in the model.
void ValueDialog::moveTo(int row, int column)
{
    m_index = m_model->index(row, column);
    onPopulateText();
}

void ValueDialog::onScrollXLeft()
{
    moveTo(m_index.row(), 0);
}

void ValueDialog::onScrollLeft()
{
    // At column 0 this would ask for column -1; the button is disabled there.
    moveTo(m_index.row(), m_index.column() - 1);
}

void ValueDialog::onScrollRight()
{
    moveTo(m_index.row(), m_index.column() + 1);
}

void ValueDialog::onScrollXRight()
{
    // The count is asked of the model at each click, so the jump follows a table whose size has
    // changed.
    moveTo(m_index.row(), m_model->columnCount() - 1);
}

void ValueDialog::onScrollTop()
{
    moveTo(0, m_index.column());
}

void ValueDialog::onScrollUp()
{
    moveTo(m_index.row() - 1, m_index.column());
}

void ValueDialog::onScrollDown()
{
    // Valid only while a further row exists, which onUpdateDataScrollButtons() ensured after the
    // last move.
    moveTo(m_index.row() + 1, m_index.column());
}

void ValueDialog::onScrollBottom()
{
    moveTo(m_model->rowCount() - 1, m_index.column());
}
