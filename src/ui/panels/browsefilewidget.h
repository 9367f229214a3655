#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;

// A location field: a line edit with a browse button. Mode 0 chooses a file to
// read, any other mode a file to write. With several sheets an input location
// may end in "[sheet, sheet*, ...]".
class BrowseFileWidget : public QWidget
{
    Q_OBJECT

public:
    BrowseFileWidget(QWidget *parent, const QString &text, int mode, bool severalSheets);

    int mode() const { return m_mode; }
    bool allowsSeveralSheets() const { return m_severalSheets; }
    // unedited false: without the bracketed sheet part.
    QString path(bool unedited) const;
    void setPath(const QString &text);
    QString sheet() const;
    QStringList sheets() const;
    QLineEdit *lineEdit() const { return m_lineEdit; }

signals:
    // The user changed the location.
    void pathChanged();

private slots:
    void onBrowse();

private:
    QLineEdit *m_lineEdit = nullptr;
    QToolButton *m_browseButton = nullptr;
    int m_mode = 0;
    bool m_severalSheets = false;
};
