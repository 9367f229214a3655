#pragma once

#include <QString>

// Brackets one edit with an undo snapshot: the main window copies the scene
// when the edit begins and drops the copy at its end when nothing changed.
// One snapshot is open at a time; the end always closes it.
class UndoCheckpoint
{
public:
    explicit UndoCheckpoint(const QString &hint);
    ~UndoCheckpoint();

    // For an edit that spans several events (moving items with the mouse).
    static void begin(const QString &hint);
    static void end();
    static bool isOpen();

private:
    Q_DISABLE_COPY_MOVE(UndoCheckpoint)
};
