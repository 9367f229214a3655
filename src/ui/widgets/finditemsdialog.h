#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

class GraphScene;
class Node;
class QCheckBox;
class QPushButton;
namespace Ui {
class FindItemsDialog;
}

// A tool window that selects the items of the centre pane whose texts hold
// the search terms, all at once or one after another.
class FindItemsDialog : public QWidget
{
    Q_OBJECT

public:
    FindItemsDialog(QWidget *parent, GraphScene *scene);
    ~FindItemsDialog() override;

    void updateIcons();
    // The document's scene is replaced by undo and by opening documents.
    void setScene(GraphScene *scene) { m_scene = scene; }
    QStringList searchTerms() const;
    QString summaryText() const;
    QList<Node *> findMatches() const;
    QString resultsText() const;

public slots:
    void onSelectAll();
    void onSelectNext();
    void onSelectPrev();
    void onUpdateButtons();

protected:
    // Escape closes the window, but for the search field's own.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void selectStep(bool forward);
    void showSelection(const QString &message);
    QList<QCheckBox *> inBoxes() const;
    QList<QCheckBox *> ofBoxes() const;

    std::unique_ptr<Ui::FindItemsDialog> m_ui;
    QPushButton *m_selectAllButton;
    QPushButton *m_selectNextButton;
    QPushButton *m_selectPrevButton;
    GraphScene *m_scene;
};
