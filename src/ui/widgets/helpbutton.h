#pragma once

#include <QString>
#include <QToolButton>

// The small "?" button beside a command, bound to the help topic that explains it.
class HelpButton : public QToolButton
{
    Q_OBJECT

public:
    HelpButton(const QString &topic, QWidget *parent = nullptr);

    QString topic() const { return m_topic; }
    void updateIcons();

signals:
    // The user asked for the topic; it is shown at the same time.
    void helpRequested(const QString &topic);

public slots:
    void onClicked();

private:
    QString m_topic;
};
