#pragma once

#include "app/batchitems.h"
#include "app/batchrun.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "ui_batchprocessdialog.h"

class BatchValues;
class GraphScene;
class IONode;

// The batch table of the open document: one column per aliased input and
// output, one row per run of the document (more with wildcards), and the
// options of the batch log. The table goes back into the document's batch
// values whenever the dialog closes. The runs themselves are BatchRun's.
class BatchProcessDialog : public QDialog, private Ui::BatchProcessDialog
{
    Q_OBJECT

public:
    // documentPath: empty for a document that was never saved.
    BatchProcessDialog(QWidget *parent, GraphScene *scene, BatchValues *batchValues, const QString &documentPath);
    ~BatchProcessDialog() override;

    void setPathCell(int row, int column, const QString &text, int mode);
    void setDisabledCell(int row, int column);
    void resizeHeader();
    void appendLogMessage(const QString &message, bool warning);
    void saveBatchValues();

    // The rows as the batch run reads them.
    QList<BatchRow> tableRows() const;
    QStringList columnAliases() const { return m_columnAliases; }
    bool isProcessing() const { return m_run != nullptr; }
    BatchRunOptions runOptions() const;

public slots:
    void onAddRow();
    void onRemoveRows();
    void onClear();
    void onProcess();
    void onStop();
    void onHelpRequested();
    void onUpdateButtons();
    void onPathModified();
    void onEnableLogging();
    void onEditLogFile();
    void onBrowseLogFile();
    void onModeChangeLogFile();
    void onTipsToggled();
    void onSetSplitterDefaultLayout();
    // A batch under way cannot be closed: Escape and the window's close button wait for it.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Tab goes through the fields and buttons of the cells, row by row, between the table's neighbours.
    void updateTabOrder();
    QString helpText() const;
    QString defaultLogFile() const;
    void setEditingEnabled(bool enabled);

    GraphScene *m_scene = nullptr;
    BatchItems m_items;
    BatchValues *m_batchValues = nullptr;
    QString m_documentPath;
    QStringList m_columnAliases;
    BatchRun *m_run = nullptr;
};
