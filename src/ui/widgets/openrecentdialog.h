#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class OpenRecentDialog;
}

// Picks one of the recently used documents that still exist, newest first;
// also holds the choice of what happens at start-up.
class OpenRecentDialog : public QDialog
{
    Q_OBJECT

public:
    OpenRecentDialog(QWidget *parent, const QStringList &recentFiles, const QString &excludedFile);
    ~OpenRecentDialog() override;

    QString selectedFile() const;
    int rowCount() const;

public slots:
    void updateButtonStatus();
    void onChangeDateFilter();

private:
    std::unique_ptr<Ui::OpenRecentDialog> m_ui;
    QStringList m_recentFiles;
    QString m_excludedFile;
};
