#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class RenameColumnsTableWidget;

// The base of the dialogs that change every new name of the rename table:
// while the user types, a preview says how many names Apply would change,
// with the first change as an example; Apply changes them, and the dialog
// stays open for more.
class RenameToolDialog : public QDialog
{
    Q_OBJECT

public:
    ~RenameToolDialog() override;

    QSize sizeHint() const override;

public slots:
    void onEdited();
    void onApply();

protected:
    // The table is the parent and the table the dialog changes.
    RenameToolDialog(RenameColumnsTableWidget *table, const QString &geometryKey);

    // For the subclass's constructor, after its form is set up: shows the
    // first preview, connects Apply and restores the window geometry.
    void setUpPreview(QLabel *label, QDialogButtonBox *buttons);
    // With apply, changes the names; returns how many change.
    virtual int change(bool apply, QString &example) const = 0;
    RenameColumnsTableWidget *table() const { return m_table; }

private:
    RenameColumnsTableWidget *m_table;
    QString m_geometryKey;
    QLabel *m_label = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
};
