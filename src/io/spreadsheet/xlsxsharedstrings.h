#pragma once

#include <QString>
#include <QVector>

class QIODevice;
class XmlByteScanner;

// The shared string table of an .xlsx workbook, which text cells refer to by
// position.
class XlsxSharedStrings
{
public:
    bool read(QIODevice *device, QString *error);
    QString at(int index) const { return m_strings.value(index); }
    int size() const { return m_strings.size(); }

    // The text of a string item (<si> or <is>) whose start the scanner has
    // just read: its plain text or its runs joined, without phonetic hints.
    // Ends at the item's end element.
    static QString readStringItem(XmlByteScanner &xml);
    // Decodes the "_xHHHH_" escapes that stand for characters XML cannot hold.
    static QString unescape(const QString &text);
    // The other way: control characters as "_xHHHH_", and the underscore
    // of a text that reads as such an escape as "_x005F_". Without controls
    // only NUL is escaped, for a writer that escapes the others itself.
    static QString escape(const QString &text, bool controls = true);

private:
    QVector<QString> m_strings;
};
