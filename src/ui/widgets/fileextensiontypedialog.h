#pragma once

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class QComboBox;

namespace Ui {
class FileExtensionTypeDialog;
}

// Asks which format a file extension that the preferences do not know
// stands for.
class FileExtensionTypeDialog : public QDialog
{
    Q_OBJECT

public:
    FileExtensionTypeDialog(QWidget *parent, const QString &extension, const QList<int> &formats);
    ~FileExtensionTypeDialog() override;

    int fileType() const;
    QComboBox *comboBox() const;

    // What the settings call to ask: the dialog in a window; without one
    // (interactive false) the fallback, said in the log.
    using Chooser = std::function<int(QWidget *parent, const QString &extension, const QList<int> &formats,
                                      int fallback)>;
    static Chooser chooser(bool interactive);

public slots:
    void onHelpRequested();

private:
    std::unique_ptr<Ui::FileExtensionTypeDialog> m_ui;
};
