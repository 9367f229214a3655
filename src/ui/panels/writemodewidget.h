#pragma once

#include <QWidget>

class QComboBox;
class WriteModeComboBox;

// The "Write mode:" row: the four write modes and, for an Excel output that
// overwrites, whether the whole workbook or only the named sheet is replaced.
class WriteModeWidget : public QWidget
{
    Q_OBJECT

public:
    WriteModeWidget(QWidget *parent, int writeMode, int overwriteMode, bool isExcel);

    int writeMode() const;
    int excelOverwriteMode() const;
    void setExcel(bool isExcel);

    WriteModeComboBox *writeModeCombo() const { return m_writeModeCombo; }
    QComboBox *overwriteCombo() const { return m_overwriteCombo; }

signals:
    void writeModeChanged();
    void excelOverwriteModeChanged();

public slots:
    void onWriteModeChanged();

private:
    void updateVisibility();

    WriteModeComboBox *m_writeModeCombo;
    QComboBox *m_overwriteCombo;
    bool m_isExcel;
};
