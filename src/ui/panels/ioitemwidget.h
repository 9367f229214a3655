#pragma once

#include "ui/panels/itemwidget.h"

class IONode;

// What the panels of input and output items share: the Data tab's tool row,
// the item's file opened in an editor or in its folder, and the run that
// reads or writes it.
class IOItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    IOItemWidget(QWidget *parent, IONode *node);

    void processChanges() override;
    void processSelected() override;
    void updateDataButtons() override;

    IONode *ioNode() const { return m_ioNode; }
    QToolButton *editFileButton() const { return m_editButton; }
    QToolButton *folderButton() const { return m_folderButton; }

public slots:
    void onClickedEditFile();
    void onClickedShowFolder();

protected:
    // The tabs, the tool row and the data view; the edit and folder buttons
    // only for an item with a file.
    void createDataPane(const QString &editTip, const QString &folderTip);
    // The file the edit and folder buttons open.
    virtual QString filePath() const;
    // The re-run request of an edit; propagate: mark the items downstream too.
    void requestRun(bool startTimer, bool propagate);

private:
    IONode *m_ioNode;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_folderButton = nullptr;
};
