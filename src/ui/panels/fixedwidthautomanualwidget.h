#pragma once

#include <QWidget>

class QComboBox;
class QToolButton;

// The "Columns:" row of a fixed-width input: the reader guesses the column
// widths ("Automatic") or uses the item's own ("Manual"), which the button
// beside the choice edits.
class FixedWidthAutoManualWidget : public QWidget
{
    Q_OBJECT

public:
    // mode: a FixedWidthMode.
    FixedWidthAutoManualWidget(QWidget *parent, int mode);

    int mode() const;
    bool isAutomatic() const;
    QComboBox *comboBox() const { return m_comboBox; }
    QToolButton *editButton() const { return m_editButton; }

signals:
    void comboChanged();
    void manualEditClicked();

public slots:
    void onComboChanged();

private:
    QComboBox *m_comboBox = nullptr;
    QToolButton *m_editButton = nullptr;
};
