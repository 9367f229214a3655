// Closes every modal window soon after it opens, so that code which runs a
// window with exec() returns in a test; each window is first handed to an
// optional inspector, which may answer it, and its class name recorded.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

class ModalWatcher : public QObject
{
public:
    using Inspector = std::function<void(QWidget *)>;

    explicit ModalWatcher(Inspector inspect = {}) : m_inspect(std::move(inspect))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::check);
        m_timer.start(5);
    }

    QStringList opened;

private:
    void check()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        opened.append(QString::fromLatin1(modal->metaObject()->className()));
        if (m_inspect)
            m_inspect(modal);
        // The inspector may have answered the window itself.
        if (!modal->isVisible())
            return;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }

    Inspector m_inspect;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Answers a file dialog with path as a person does; a save replaces a file
// already there. (The dialog is told not to ask: a watcher cannot answer a
// window that opens while it inspects another. And the name field takes a
// chosen file only while it has no focus, which a busy machine may give it.)
inline ModalWatcher::Inspector choosingFile(const QString &path)
{
    return [path](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
            dialog->setOption(QFileDialog::DontConfirmOverwrite);
            if (QWidget *focus = dialog->focusWidget())
                focus->clearFocus();
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        }
    };
}

// Presses the Stop button of long work as soon as it shows.
class StopClicker : public QObject
{
public:
    StopClicker()
    {
        connect(&m_timer, &QTimer::timeout, this, &StopClicker::check);
        m_timer.start(0);
    }

    bool clicked = false;
    // The panel paints even over a window frozen for the work.
    bool panelPaints = false;

private:
    void check()
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            for (QPushButton *button : window->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("Stop") && !clicked) {
                    clicked = true;
                    panelPaints = button->window()->updatesEnabled();
                    m_timer.stop();
                    button->click();
                }
            }
        }
    }

    QTimer m_timer;
};
