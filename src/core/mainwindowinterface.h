#pragma once

#include <QString>

// What code below the application shell needs of the main window. The main
// window implements it beside QMainWindow; `mainWindow` finds it among the
// top-level widgets, so nothing has to be registered or unregistered.
class MainWindowInterface
{
public:
    virtual ~MainWindowInterface();

    // The ".transform" document that is open; empty when it has no file yet.
    virtual QString documentPath() const = 0;
    // Empties every item's dataset and marks it "Needs updating", to free memory.
    virtual void clearAllDatasets() = 0;
    // Saves the open document to the auto-recovery location; true when written.
    virtual bool writeAutoRecoveryDocument() = 0;
    // Empties the panes before a document is read into the scene.
    virtual void clearDocument();
    // An edit begins: copy the scene as the undo snapshot named hint.
    virtual void onPrepareUndo(const QString &hint);
    // The edit ended: drop the snapshot when the scene did not change.
    virtual void onFinishUndo();
};
