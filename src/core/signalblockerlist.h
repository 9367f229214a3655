#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Silences the signals of several objects while the program sets their values
// itself, so that these changes do not look like user edits. At the end of the
// scope it unblocks only the objects that it blocked and that still exist.
class SignalBlockerList
{
public:
    SignalBlockerList() = default;
    ~SignalBlockerList();

    void add(QObject *object);

private:
    Q_DISABLE_COPY_MOVE(SignalBlockerList)

    QList<QPointer<QObject>> m_objects;
};
