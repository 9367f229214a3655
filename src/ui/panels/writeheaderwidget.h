#pragma once

#include <QWidget>

class QCheckBox;

// Whether a tabular output writes its header row; an appending output may
// limit it to a file (or sheet) that is still empty.
class WriteHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    WriteHeaderWidget(QWidget *parent, int writeMode, bool writeHeader, bool firstAppendOnly);

    bool isWriteHeader() const;
    // Reported even while hidden: the choice waits for the next append.
    bool isFirstAppendOnly() const;
    void setWriteMode(int writeMode);

    QCheckBox *writeHeaderCheckBox() const { return m_writeHeaderCheckBox; }
    QCheckBox *firstAppendOnlyCheckBox() const { return m_firstAppendOnlyCheckBox; }

signals:
    void changed();

public slots:
    void onWriteHeaderChecked();
    void onFirstAppendOnlyChecked();

private:
    void updateVisibility();

    int m_writeMode;
    QCheckBox *m_writeHeaderCheckBox;
    QCheckBox *m_firstAppendOnlyCheckBox;
};
