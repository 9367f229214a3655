#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

// The windows and tips a person meets without asking for them (the start-up
// windows, the one-time windows, the locale notice, the first tips): shown
// one at a time, each after the one before has closed, and held back while
// a document opens, so that nothing comes between loading a document and the
// questions asked about it. The main window owns the one queue of the run.
class NoticeQueue : public QObject
{
    Q_OBJECT

public:
    explicit NoticeQueue(QObject *parent = nullptr);
    ~NoticeQueue() override;

    static NoticeQueue *current();
    // Shows the notice now when nothing is held, shown or waiting, else after
    // those; without a queue, now. A notice waiting under the same name is not
    // added twice. Notices come first, then the one-time windows that show how
    // things are done (hints), then balloon tips, each kind in the order asked.
    static void post(const QString &name, const std::function<void()> &show);
    static void postHint(const QString &name, const std::function<void()> &show);
    static void postTip(const QString &name, const std::function<void()> &show);
    // True while notices are held back, waiting or on screen: tips wait too.
    static bool isBusy();

    // Keeps notices back for as long as it lives (nested holds count).
    class Hold
    {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        QPointer<NoticeQueue> m_queue;
    };

private:
    enum class Kind { Notice, Hint, Tip };
    struct Notice
    {
        QString name;
        std::function<void()> show;
        Kind kind = Kind::Notice;
    };

    static void add(const Notice &notice);
    void showWaiting();

    QList<Notice> m_waiting;
    int m_holds = 0;
    bool m_showing = false;
};
