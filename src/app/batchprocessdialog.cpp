/*
 * Lets the user fill a table with one row per batch pass and one column per alias, then runs the
 * batch over it. The rows start from the stored BatchValues or, if there are none, from the paths
 * of the scene's nodes, and are written back when the dialog is destroyed. A cell is either a
 * BrowseFileWidget with a path or a disabled item for multiple-file outputs, and tableRows turns
 * both into the rows handed to BatchRun. While a run is in progress m_run points to it, which
 * blocks closing, a second start and changes to the button states.
 */
#include "app/batchprocessdialog.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/filedialogs.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/theme.h"
#include "core/windowutils.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "io/batchvalues.h"
#include "io/filenamemacros.h"
#include "io/outputnode.h"
#include "ui/panels/browsefilewidget.h"
#include "ui/widgets/helptopics.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTimer>

namespace {

const QString geometryKey = QStringLiteral("batch_window_geometry");

// setDisabledCell writes this text and tableRows compares against it to recognise a multiple-files
// cell, so both must use the same function.
QString multipleFilesText()
{
    return outputFileModeText(OutputFileMode::MultipleFiles);
}

} // namespace

BatchProcessDialog::BatchProcessDialog(QWidget *parent, GraphScene *scene, BatchValues *batchValues,
                                       const QString &documentPath)
    : QDialog(parent), m_scene(scene), m_batchValues(batchValues), m_documentPath(documentPath)
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(themedIcon(QStringLiteral("pages-stack@1x.png")));
    m_stopButton->setEnabled(false);
    m_tableWidget->setRowCount(0);

    // The items come first because the help text, the columns and onAddRow are all built from
    // them.
    m_items = BatchItems::fromScene(*scene);
    for (const QString &line : qAsConst(m_items.ignoredLines))
        appendLogMessage(line, false);

    Settings *store = settings();
    m_tipsCheckBox->setChecked(store->batchShowTips());
    m_soundCheckBox->setChecked(store->batchCompletionSound());
    m_clearAppendCheckBox->setChecked(store->batchClearBeforeAppend());
    // runOptions later asks whether this box is hidden, so hiding it also switches the option off,
    // whatever the stored setting says.
    m_clearAppendCheckBox->setVisible(m_items.hasAppendOutput());
    m_helpLabel->setText(helpText());

    m_columnAliases = m_items.columnAliases();
    m_tableWidget->setColumnCount(m_columnAliases.size());
    // Input aliases come first in the list, so the column number tells the kind. With 2 input
    // aliases and 1 output alias, columns 0 and 1 are inputs and column 2 is an output.
    for (int column = 0; column < m_columnAliases.size(); ++column) {
        const QString &alias = m_columnAliases.at(column);
        const bool input = column < m_items.inputAliases.size();
        auto *header = new QTableWidgetItem(
            input ? QStringLiteral("Input alias=%1").arg(alias)
                  : QStringLiteral("Output alias='%1' (%2)").arg(alias, writeModeText(m_items.outputWriteModes.value(alias))));
        header->setBackground(app()->color(input ? ColorRole::InputBox : ColorRole::OutputBox));
        header->setForeground(app()->color(input ? ColorRole::InputText : ColorRole::OutputText));
        m_tableWidget->setHorizontalHeaderItem(column, header);
    }

    // onAddRow creates the cells and the stored path then replaces what it put there. Cells
    // without a path widget are passed over, because the cast gives null for them.
    if (!m_batchValues->isEmpty()) {
        for (int row = 0; row < m_batchValues->rowCount(); ++row) {
            onAddRow();
            for (int column = 0; column < m_columnAliases.size(); ++column) {
                const QString value = m_batchValues->value(row, m_columnAliases.at(column));
                auto *cell = qobject_cast<BrowseFileWidget *>(m_tableWidget->cellWidget(row, column));
                if (cell && !value.isEmpty())
                    cell->setPath(value);
            }
        }
    } else {
        onAddRow();
    }
    resizeHeader();

    m_verboseCheckBox->setChecked(m_batchValues->verbose());
    m_logCheckBox->setChecked(m_batchValues->logEnabled());
    m_logLineEdit->setText(m_batchValues->logFile().isEmpty() ? defaultLogFile() : m_batchValues->logFile());
    m_logLineEdit->setToolTip(m_logLineEdit->toolTip()
                              + QStringLiteral("\nYou can use variables: %1, %2 and %3.")
                                    .arg(datetimeMacro(), dateMacro(), timeMacro()));
    m_logModeComboBox->setCurrentIndex(m_batchValues->append() ? 1 : 0);

    // The signals are not connected yet, so the states that onTipsToggled and onEnableLogging
    // would set are applied by hand.
    m_helpLabel->setVisible(m_tipsCheckBox->isChecked());
    for (QWidget *widget : {static_cast<QWidget *>(m_logLineEdit), static_cast<QWidget *>(m_logBrowseButton),
                            static_cast<QWidget *>(m_logModeComboBox)})
        widget->setEnabled(m_logCheckBox->isChecked());
    setWindowModified(true);
    onUpdateButtons();

    connect(m_tipsCheckBox, &QCheckBox::toggled, this, &BatchProcessDialog::onTipsToggled);
    connect(m_tableWidget, &QTableWidget::itemSelectionChanged, this, &BatchProcessDialog::onUpdateButtons);
    connect(m_addButton, &QPushButton::clicked, this, &BatchProcessDialog::onAddRow);
    connect(m_removeButton, &QPushButton::clicked, this, &BatchProcessDialog::onRemoveRows);
    connect(m_clearButton, &QPushButton::clicked, this, &BatchProcessDialog::onClear);
    connect(m_processButton, &QPushButton::clicked, this, &BatchProcessDialog::onProcess);
    connect(m_stopButton, &QPushButton::clicked, this, &BatchProcessDialog::onStop);
    connect(m_buttonBox, &QDialogButtonBox::helpRequested, this, &BatchProcessDialog::onHelpRequested);
    connect(m_logCheckBox, &QCheckBox::toggled, this, &BatchProcessDialog::onEnableLogging);
    connect(m_logLineEdit, &QLineEdit::textEdited, this, &BatchProcessDialog::onEditLogFile);
    connect(m_logBrowseButton, &QToolButton::clicked, this, &BatchProcessDialog::onBrowseLogFile);
    connect(m_logModeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &BatchProcessDialog::onModeChangeLogFile);

    restoreWindowGeometry(this, geometryKey);
    // The splitter can be divided sensibly only after the layout has given the widgets their
    // sizes, hence the delay. With this as context, the call is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(200, this, &BatchProcessDialog::onSetSplitterDefaultLayout);
    // Must stay last: onAddRow has marked the window as modified while the table was being filled.
    setWindowModified(false);
}

// Saving happens here, so the values are kept however the dialog was closed. The child widgets
// still exist at this point, and the BatchValues object must outlive the dialog.
BatchProcessDialog::~BatchProcessDialog()
{
    // A path being typed is taken when the base class hides its cell.
    disconnectChildren(this);
    saveBatchValues();
}

QString BatchProcessDialog::helpText() const
{
    QStringList macros;
    for (const QString &alias : m_items.inputAliases) {
        macros << aliasFnameMacro(alias) << aliasFolderMacro(alias) << aliasExtMacro(alias);
        if (m_items.inputIsExcel.value(alias))
            macros << aliasSheetMacro(alias);
    }
    // The folder ends with a separator, so a documents folder of D:\Docs gives the example
    // 'D:\Docs\*.csv'. The four texts are passed to a single arg call, which fills them in
    // together, so a percent sign in a path is not taken for a placeholder. macros.value(0) is
    // empty when there is no input alias.
    const QString separator = QDir::separator();
    const QString documents =
        QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) + separator;
    return QStringLiteral("Input locations can include wildcards and Excel sheet names:\nE.g. '%1*.csv' or "
                          "'%1*.xlsx[*]'.\nOutput locations can include variables:\nE.g. '%1output%2%3.csv'.\n"
                          "Where:%4\nClick 'Help' for more details.")
        .arg(documents, separator, macros.value(0),
             fileNameMacrosHelpText(m_items.inputAliases, m_items.inputIsExcel));
}

// Puts the log beside the document, or in the document folder if the document has no path.
// baseName stops at the first dot, so "orders.v2.dfx" gives "orders_log_", the date-time macro and
// ".txt". The macro is left in the name as text.
QString BatchProcessDialog::defaultLogFile() const
{
    const QString separator = QDir::separator();
    const QString name = QStringLiteral("_log_") + datetimeMacro() + QStringLiteral(".txt");
    if (!m_documentPath.isEmpty()) {
        const QFileInfo document(m_documentPath);
        return QDir::toNativeSeparators(document.absolutePath()) + separator + document.baseName() + name;
    }
    return QDir::toNativeSeparators(QDir::cleanPath(app()->documentFolder())) + separator + QStringLiteral("DFX")
           + name;
}

// Mode 0 is used for inputs and 1 for outputs. Works on a cell that is already filled, whether by
// an item or by a widget.
void BatchProcessDialog::setPathCell(int row, int column, const QString &text, int mode)
{
    // takeItem hands over ownership, so the item must be deleted here; deleting null is harmless
    // when the cell has none.
    delete m_tableWidget->takeItem(row, column);
    auto *cell = new BrowseFileWidget(nullptr, text, mode, mode == 0);
    // The table deletes a widget it replaces.
    m_tableWidget->setCellWidget(row, column, cell);
    connect(cell, &BrowseFileWidget::pathChanged, this, &BatchProcessDialog::onPathModified);
    // The focus goes to the children and not to the cell widget itself. eventFilter relies on them
    // being direct children, as it compares the parent of the watched object with the cell.
    for (QWidget *child : cell->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->installEventFilter(this);
}

// The widget is removed first, because tableRows prefers a widget over an item and would otherwise
// never see the marker text.
void BatchProcessDialog::setDisabledCell(int row, int column)
{
    m_tableWidget->removeCellWidget(row, column);
    auto *item = new QTableWidgetItem(multipleFilesText());
    item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable));
    m_tableWidget->setItem(row, column, item);
}

// The minimum width makes a table with many columns scroll sideways instead of squeezing the
// paths. onProcess calls this again after taking its extra column away.
void BatchProcessDialog::resizeHeader()
{
    QHeaderView *header = m_tableWidget->horizontalHeader();
    header->setMinimumSectionSize(400);
    header->setSectionResizeMode(QHeaderView::Stretch);
}

void BatchProcessDialog::appendLogMessage(const QString &message, bool warning)
{
    // The order matters. Escaping after the replacement would break the &nbsp; entities, and
    // replacing spaces after adding the span would break the tag, which contains a space itself.
    // Non-breaking spaces keep runs of blanks in the log.
    QString html = message.toHtmlEscaped();
    html.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    if (warning)
        html = QStringLiteral("<span style=\"color: red;\">%1</span>").arg(html);
    m_logTextEdit->appendHtml(html);
}

void BatchProcessDialog::saveBatchValues()
{
    // Clearing first keeps rows that were removed from the table from staying in the stored
    // values.
    m_batchValues->clear();
    for (int column = 0; column < m_columnAliases.size(); ++column) {
        for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
            if (auto *cell = qobject_cast<BrowseFileWidget *>(m_tableWidget->cellWidget(row, column)))
                m_batchValues->setValue(row, m_columnAliases.at(column), cell->path(true));
        }
    }
    Settings *store = settings();
    store->setBatchShowTips(m_tipsCheckBox->isChecked());
    store->setBatchCompletionSound(m_soundCheckBox->isChecked());
    store->setBatchClearBeforeAppend(m_clearAppendCheckBox->isChecked());
    m_batchValues->setLogOptions(m_verboseCheckBox->isChecked(), m_logCheckBox->isChecked(), m_logLineEdit->text(),
                                 m_logModeComboBox->currentIndex() == 1);
    saveWindowGeometry(this, geometryKey);
}

// The list has one entry per table row in the same order, even if a row has no cells, so a row
// number reported by the run is also a table row. A column with neither widget nor item is left
// out of its row.
QList<BatchRow> BatchProcessDialog::tableRows() const
{
    QList<BatchRow> rows;
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        BatchRow cells;
        for (int column = 0; column < m_columnAliases.size(); ++column) {
            BatchCell cell;
            if (auto *widget = qobject_cast<BrowseFileWidget *>(m_tableWidget->cellWidget(row, column)))
                cell.text = widget->path(true);
            else if (const QTableWidgetItem *item = m_tableWidget->item(row, column))
                cell.multipleFiles = item->text() == multipleFilesText();
            else
                continue;
            cells.insert(m_columnAliases.at(column), cell);
        }
        rows.append(cells);
    }
    return rows;
}

BatchRunOptions BatchProcessDialog::runOptions() const
{
    BatchRunOptions options;
    options.verbose = m_verboseCheckBox->isChecked();
    // isHidden tells whether the box itself was hidden, whereas isVisible would also be false
    // whenever the dialog is not on screen.
    options.clearBeforeAppend = !m_clearAppendCheckBox->isHidden() && m_clearAppendCheckBox->isChecked();
    if (m_logCheckBox->isChecked())
        options.logFile = m_logLineEdit->text();
    options.appendToLog = m_logModeComboBox->currentIndex() == 1;
    return options;
}

// The first row is built from the nodes of the scene; each later row is a copy of the one above
// it, including what the user typed there.
void BatchProcessDialog::onAddRow()
{
    const int row = m_tableWidget->rowCount();
    m_tableWidget->insertRow(row);
    for (int column = 0; column < m_columnAliases.size(); ++column) {
        // A cell above without a path widget is a multiple-files one, so the new cell is disabled
        // as well.
        if (row > 0) {
            if (auto *above = qobject_cast<BrowseFileWidget *>(m_tableWidget->cellWidget(row - 1, column)))
                setPathCell(row, column, above->path(true), above->mode());
            else
                setDisabledCell(row, column);
            continue;
        }
        const QString &alias = m_columnAliases.at(column);
        bool filled = false;
        // There is no break: if several inputs share the alias, the path of the last one stays, as
        // setPathCell replaces the earlier widget.
        for (const IONode *input : qAsConst(m_items.inputs)) {
            if (input->alias() == alias) {
                setPathCell(row, column, input->displayPath(true), 0);
                filled = true;
            }
        }
        if (filled)
            continue;
        // Outputs in append mode ask for their path with unique set to false, all other modes with
        // true.
        const bool unique = m_items.outputWriteModes.value(alias) != int(WriteMode::Append);
        for (const IONode *node : qAsConst(m_items.outputs)) {
            if (node->alias() != alias)
                continue;
            const auto *output = static_cast<const OutputNode *>(node);
            if (output->singleOrMulti() == int(OutputFileMode::MultipleFiles))
                setDisabledCell(row, column);
            else
                setPathCell(row, column, output->pathWithInputMacros(true, unique), 1);
        }
    }
    // The new widgets have to be put into the tab chain, which ends at the Process button.
    updateTabOrder();
    onUpdateButtons();
    setWindowModified(true);
}

// Links the table, then the children of each path cell row by row, then the Process button, each
// one to its predecessor. Disabled cells have no widget and are skipped. The whole chain is
// rebuilt each time.
void BatchProcessDialog::updateTabOrder()
{
    QWidget *previous = m_tableWidget;
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        for (int column = 0; column < m_tableWidget->columnCount(); ++column) {
            const QWidget *cell = m_tableWidget->cellWidget(row, column);
            if (!cell)
                continue;
            for (QWidget *child : cell->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
                setTabOrder(previous, child);
                previous = child;
            }
        }
    }
    setTabOrder(previous, m_processButton);
}

// Receives the events of the children on which setPathCell installed the filter. The event is
// passed on to the base class, so the field still gets its focus.
bool BatchProcessDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A cell reached with Tab or a click becomes the current one, scrolled into view.
    if (event->type() == QEvent::FocusIn) {
        for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
            for (int column = 0; column < m_tableWidget->columnCount(); ++column) {
                const QWidget *cell = m_tableWidget->cellWidget(row, column);
                if (cell && cell == watched->parent())
                    m_tableWidget->setCurrentCell(row, column);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void BatchProcessDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter in the table only ends the edit of a cell: Process is the default
    // button, and taking it here would run the whole batch over the outputs.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QWidget *focus = focusWidget();
    // The ancestor test covers the path fields inside the cells, where the focus normally is while
    // typing.
    if (enter && focus && (focus == m_tableWidget || m_tableWidget->isAncestorOf(focus))) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void BatchProcessDialog::onRemoveRows()
{
    // Goes from the bottom up, so a removal does not shift the rows still to be checked. With rows
    // 1 and 3 selected, row 3 goes first and row 1 keeps its number.
    for (int row = m_tableWidget->lastRow(); row >= 0; --row) {
        if (m_tableWidget->isRowSelected(row))
            m_tableWidget->removeRow(row);
    }
    onUpdateButtons();
    setWindowModified(true);
}

void BatchProcessDialog::onClear()
{
    // With no rows left, the next onAddRow starts again from the paths of the nodes.
    m_tableWidget->setRowCount(0);
    onUpdateButtons();
    setWindowModified(true);
}

// Switches between editing and running. Remove and Clear are only ever disabled here, since
// enabling them depends on the selection and the row count; call onUpdateButtons after enabling.
void BatchProcessDialog::setEditingEnabled(bool enabled)
{
    m_processButton->setEnabled(enabled);
    m_stopButton->setEnabled(!enabled);
    m_addButton->setEnabled(enabled);
    m_buttonBox->setEnabled(enabled);
    if (!enabled) {
        m_removeButton->setEnabled(false);
        m_clearButton->setEnabled(false);
    }
}

// Runs the batch and returns when it has ended. The run object lives on the stack, so m_run may be
// set only while run() is executing, and the connections go away with the object.
void BatchProcessDialog::onProcess()
{
    if (m_run)
        return;
    m_logTextEdit->clear();
    setEditingEnabled(false);
    // The cells are read once, before the run starts.
    const QList<BatchRow> rows = tableRows();
    // The progress column goes behind the alias columns, so their numbers stay valid: with 3
    // aliases in columns 0 to 2 it becomes column 3.
    const int progressColumn = m_tableWidget->columnCount();
    m_tableWidget->insertColumn(progressColumn);
    m_tableWidget->setHorizontalHeaderItem(progressColumn, new QTableWidgetItem(QStringLiteral("Progress")));
    for (int row = 0; row < m_tableWidget->rowCount(); ++row) {
        auto *bar = new QProgressBar;
        bar->setRange(0, 100);
        bar->setValue(0);
        m_tableWidget->setCellWidget(row, progressColumn, bar);
    }

    BatchRun run(m_scene, m_items.inputs, m_items.outputs, m_documentPath);
    connect(&run, &BatchRun::lineWritten, this, &BatchProcessDialog::appendLogMessage);
    connect(&run, &BatchRun::rowStarted, this, [this](int row) {
        // A cell with a path widget has no item, because setPathCell deletes it, so the model
        // index is used to scroll there.
        if (QTableWidgetItem *item = m_tableWidget->item(row, 0))
            m_tableWidget->scrollToItem(item);
        else
            m_tableWidget->scrollTo(m_tableWidget->model()->index(row, 0));
    });
    connect(&run, &BatchRun::rowProgress, this, [this, progressColumn](int row, int percent) {
        if (auto *bar = qobject_cast<QProgressBar *>(m_tableWidget->cellWidget(row, progressColumn)))
            bar->setValue(percent);
    });
    m_run = &run;
    run.run(rows, runOptions());
    // Has to be reset before onUpdateButtons below, which returns at once while m_run is set and
    // would leave Remove and Clear disabled.
    m_run = nullptr;

    // Takes the progress bars away with the column, leaving just the alias columns.
    m_tableWidget->removeColumn(progressColumn);
    resizeHeader();
    setEditingEnabled(true);
    onUpdateButtons();
    if (m_soundCheckBox->isChecked())
        QApplication::beep();
}

// Only asks the run to stop. The other buttons come back when run() returns in onProcess.
void BatchProcessDialog::onStop()
{
    if (m_run)
        m_run->requestStop();
    m_stopButton->setEnabled(false);
}

// Escape and the window's close button also end up here, so the dialog cannot be closed under a
// run that still uses its table.
void BatchProcessDialog::reject()
{
    if (!m_run)
        QDialog::reject();
}

void BatchProcessDialog::onHelpRequested()
{
    showHelpTopic(QStringLiteral("Batch_processing"), this);
}

// Does nothing during a run, so a change of selection cannot enable buttons that setEditingEnabled
// has switched off.
void BatchProcessDialog::onUpdateButtons()
{
    if (m_run)
        return;
    m_removeButton->setEnabled(!m_tableWidget->selectedRows().isEmpty());
    m_clearButton->setEnabled(m_tableWidget->rowCount() > 0);
    m_processButton->setEnabled(m_tableWidget->rowCount() > 0);
}

void BatchProcessDialog::onPathModified()
{
    setWindowModified(true);
}

void BatchProcessDialog::onEnableLogging()
{
    const bool enabled = m_logCheckBox->isChecked();
    m_logLineEdit->setEnabled(enabled);
    m_logBrowseButton->setEnabled(enabled);
    m_logModeComboBox->setEnabled(enabled);
    setWindowModified(true);
}

void BatchProcessDialog::onEditLogFile()
{
    setWindowModified(true);
}

void BatchProcessDialog::onBrowseLogFile()
{
    const QString chosen = chooseSaveFileName(this, QStringLiteral("Save"), m_logLineEdit->text(),
                                                        QStringLiteral("log file (*.txt *.log)"), nullptr,
                                                        fileDialogOptions());
    // An empty name means the user cancelled, and the field keeps its text.
    if (chosen.isEmpty())
        return;
    m_logLineEdit->setText(QDir::toNativeSeparators(chosen));
    // setText does not emit textEdited, so onEditLogFile is not called and the change is marked
    // here.
    setWindowModified(true);
}

void BatchProcessDialog::onModeChangeLogFile()
{
    setWindowModified(true);
}

void BatchProcessDialog::onTipsToggled()
{
    m_helpLabel->setVisible(m_tipsCheckBox->isChecked());
}

// Gives the space the table does not need to the lower pane, keeping the sum of both sizes. With
// sizes 500 and 250, a table 480 high and content of 180, the excess is 300 and the panes become
// 200 and 550.
void BatchProcessDialog::onSetSplitterDefaultLayout()
{
    const QList<int> sizes = m_splitter->sizes();
    if (sizes.size() != 2)
        return;
    const int excess = m_tableWidget->height() - m_tableWidget->fullContentHeight();
    int top = sizes.at(0) - excess;
    int bottom = excess + sizes.at(1);
    // Content higher than the table makes the excess negative, which would squeeze the lower pane.
    // With 500 and 250, height 480 and content 680, the result would be 700 and 50; as 700 is more
    // than twice 50, the top is cut to 67 percent, giving 502 and 248.
    if (top > 2 * bottom) {
        top = int((sizes.at(0) + sizes.at(1)) * 0.67);
        bottom = sizes.at(0) + sizes.at(1) - top;
    }
    m_splitter->setSizes({top, bottom});
}
