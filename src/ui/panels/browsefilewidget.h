#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class HighlightEmptyLineEdit;
class QLineEdit;
class QToolButton;

// A location field: a line edit with a browse button, for a file to read
// (mode Read) or to write (mode Write). A workbook's location may end in a
// bracketed sheet, "book.xlsx[Sheet1]"; with several sheets an input location
// may name a list or a wildcard, "book.xlsx[Sheet1,Sheet2]".
//
// A new location is reported once it is accepted: after browsing, or when
// typing ends with a text that really changed. Blocked extensions are refused
// and an emptied field is never reported, so the item keeps its location.
class BrowseFileWidget : public QWidget
{
    Q_OBJECT

public:
    enum Mode { Read = 0, Write = 1 };

    BrowseFileWidget(QWidget *parent, const QString &path, int mode, bool multipleSheets);

    int mode() const { return m_mode; }
    bool allowsSeveralSheets() const { return m_multipleSheets; }
    // raw: the text as it stands; otherwise without the bracketed sheet part.
    QString path(bool raw) const;
    // The trimmed text between the brackets; empty without both brackets.
    QString sheet() const;
    QStringList sheets() const;
    // Shows the text and accepts it without reporting.
    void setPath(const QString &text);
    QLineEdit *lineEdit() const;

signals:
    void pathChanged();

public slots:
    void onBrowseClicked();
    void onPathEdited();

protected:
    // The system's open or save dialog; empty when cancelled.
    virtual QString askForFile(const QString &currentPath);

private:
    // Warns and answers true when the preferences block the path's extension.
    bool refuseBlockedExtension(const QString &path);
    // The path with the sheets the user chooses, or empty when none was chosen.
    QString withChosenSheets(int fileType, const QString &path);
    void accept(const QString &text);

    HighlightEmptyLineEdit *m_lineEdit = nullptr;
    QToolButton *m_browseButton = nullptr;
    int m_mode = Read;
    bool m_multipleSheets = false;
    QString m_acceptedText;
};
