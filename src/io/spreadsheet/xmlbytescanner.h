#pragma once

#include <QByteArray>
#include <QString>

#include <cstring>
#include <vector>

class QIODevice;

// A small pull scanner of UTF-8 XML for the large worksheet parts of .xlsx
// files, which hold millions of elements: names, attribute values and text
// are handed out as views into its buffer (valid until the next call) and
// decoded only when asked. Namespace prefixes are split off and not resolved;
// document type declarations are not supported (workbook parts have none).
class XmlByteScanner
{
public:
    enum class Token { StartElement, EndElement, Text, End, Error };

    // A view of bytes in the scanner's buffer.
    struct Bytes
    {
        const char *data = nullptr;
        int size = 0;

        template <int N>
        bool operator==(const char (&text)[N]) const
        {
            return size == N - 1 && (size == 0 || std::memcmp(data, text, N - 1) == 0);
        }
        bool isEmpty() const { return size == 0; }
    };
    struct Attribute
    {
        Bytes prefix;
        Bytes name;
        Bytes value; // raw, entities not yet decoded
    };

    explicit XmlByteScanner(QIODevice *device);

    // The next token. An empty element gives its start and then its end.
    Token next();
    // Skips to the end of the element whose start was the last token.
    bool skipElement();
    // Within an element: the start of its next child named name, skipping
    // text and children of other names, or EndElement at its own end (End
    // or Error when the file gives out first).
    Token nextChild(const char *name);
    // The text of the element whose start was the last token, up to its end
    // (child elements left out); the scanner stands at the end afterwards.
    QString elementText();

    Bytes name() const { return m_name; }
    Bytes prefix() const { return m_prefix; }
    Bytes text() const { return m_text; }
    const std::vector<Attribute> &attributes() const { return m_attributes; }
    Bytes attribute(const char *name) const;
    QString errorString() const { return m_error; }
    // The error is a piece too large to hold.
    bool isTooBig() const { return m_tooBig; }

    // Entities decoded, UTF-8 turned into text.
    static QString decode(Bytes bytes);
    // The bytes as a whole number; false for anything else.
    static bool toInt(Bytes bytes, int *value);
    static bool toDouble(Bytes bytes, double *value);

private:
    bool fill(qint64 needed);
    int find(char c, int from);
    int findSequence(const char *sequence, int from);
    Token fail(const QString &error);
    Token readTag();
    bool parseAttributes(int from, int end);
    static void splitName(const char *data, int size, Bytes *prefix, Bytes *name);

    QIODevice *m_device;
    QByteArray m_buffer;
    int m_position = 0;
    int m_end = 0;
    bool m_atEnd = false;
    bool m_pendingEnd = false;
    bool m_tooBig = false;
    Bytes m_name;
    Bytes m_prefix;
    Bytes m_text;
    std::vector<Attribute> m_attributes;
    QString m_error;
};
