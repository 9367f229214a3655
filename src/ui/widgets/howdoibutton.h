#pragma once

#include <QMap>
#include <QPushButton>
#include <QStringList>

class QMenu;

// The "How Do I?" button of the main tool bar: a menu of common questions,
// read once from the topic list, each opening its help topic.
class HowDoIButton : public QPushButton
{
    Q_OBJECT

public:
    // The list: one question a line as "platform^question^topic", for platform "win" or "all".
    explicit HowDoIButton(QWidget *parent, const QString &topicListPath = defaultTopicListPath());

    static QString defaultTopicListPath();
    QStringList texts() const { return m_texts; }
    QString topic(const QString &text) const { return m_topics.value(text); }
    // The menu's entries, as onClick shows them.
    void fillMenu(QMenu *menu);
    void setHighlighted(bool on);
    void updateIcons();

public slots:
    void onClick();
    void onMenuItemSelected();

private:
    void readTopicList(const QString &path);

    QStringList m_texts;
    QMap<QString, QString> m_topics;
};
