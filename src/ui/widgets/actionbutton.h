#pragma once

#include <QString>
#include <QWidget>

class HelpButton;
class HoverButton;

// A command of a side pane: the button with its text and, beside it, a "?"
// button bound to the command's help topic. Both share one tool tip, built by
// toolTipText so that kinds of button can say more.
class ActionButton : public QWidget
{
    Q_OBJECT

public:
    // toolTip may hold "%1", which becomes the text of the shortcut.
    ActionButton(QWidget *parent, const QString &text, const QString &toolTip, const QString &helpTopic,
                 const QString &shortcut);

    QString text() const;
    QString helpTopic() const;
    HoverButton *hoverButton() const { return m_hoverButton; }
    HelpButton *helpButton() const { return m_helpButton; }

    // Only the command itself is disabled: its help stays available.
    void setButtonEnabled(bool enabled);
    bool isButtonEnabled() const;

    void refreshToolTip();
    // The line that points to the "?" button, which kinds of button append to their own tips.
    static QString moreDetailsText();
    void updateIcons();

signals:
    void clicked();
    void hoverStatusChange(bool on);
    void helpRequested(const QString &topic);

protected:
    virtual QString toolTipText() const;
    QString shortcutText() const;

private:
    HoverButton *m_hoverButton;
    HelpButton *m_helpButton;
    QString m_toolTip;
    QString m_shortcut;
};
