#pragma once

#include "io/undecodabletext.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <memory>

QT_BEGIN_NAMESPACE
class QTextCodec;
QT_END_NAMESPACE

class CountingDecoder;
struct TextReadOptions;

// One property of a card, its folded and soft-broken lines joined, and
// where each of those lines begins in it.
struct VCardLine
{
    struct Piece
    {
        int start;   // in text
        int line;    // 1-based, in the file
        int skipped; // characters of the line's start left out (a fold's blank)
    };

    QString text;
    QVector<Piece> pieces;

    int firstLine() const { return pieces.isEmpty() ? 0 : pieces.first().line; }
};

// Decodes the property lines of a vCard text. A file's bytes come one to a
// character (as ISO-8859-1 reads them) and are decoded here a whole property
// at a time, so that a character split by a fold is whole again: in the
// file's encoding, except a value that names its own CHARSET (vCard 2.1),
// which is decoded in that charset. Text already decoded (pasted, or a file
// in UTF-16 or UTF-32) is taken as it is. A quoted-printable value is
// decoded in its charset either way. The bytes the file's encoding could
// not decode are counted with the line and column of the first.
class VCardLineDecoder
{
public:
    // fileCodec: the file's encoding, for bytes; null for decoded text.
    VCardLineDecoder(QTextCodec *fileCodec, const TextReadOptions &options);
    ~VCardLineDecoder();
    VCardLineDecoder(const VCardLineDecoder &) = delete;
    VCardLineDecoder &operator=(const VCardLineDecoder &) = delete;

    // The property's column name and value: the name trimmed, without the
    // parameters that told how its value was written (ENCODING of
    // quoted-printable, CHARSET); the value decoded, not unescaped.
    void decode(const VCardLine &line, int colon, QString *name, QString *value);
    // The whole line in the file's encoding (a line of an agent's card).
    QString decodedLine(const VCardLine &line);

    void addWarnings(QStringList &warnings) const;
    const UndecodableText &undecodable() const { return m_undecodable; }

private:
    // Bytes of a charset that it could not decode: how many, the charset and
    // the line of the first.
    struct InvalidBytes
    {
        qint64 count = 0;
        int firstLine = 0;
        QString codecName;

        void add(qint64 bytes, int line, const QTextCodec *codec);
        void addWarning(QStringList &warnings, const QString &values) const;
    };

    QString inFileEncoding(const VCardLine &line, int from, int to);
    QString fileDecoded(const QByteArray &bytes, qint64 *invalid, int *firstInvalid);
    void placeFirstUndecodable(const VCardLine &line, int from, int index, int *row, int *column) const;
    QString decodedBy(const QByteArray &bytes, QTextCodec *codec, InvalidBytes &invalid, int line) const;

    QTextCodec *m_fileCodec = nullptr;
    QTextCodec *m_defaultCodec = nullptr; // of a quoted-printable value without a CHARSET
    std::unique_ptr<CountingDecoder> m_counting;
    qint64 m_countedUnits = 0; // what m_counting decoded so far
    QString m_unknownCharset;
    InvalidBytes m_quotedPrintable;
    InvalidBytes m_inCharset;
    UndecodableText m_undecodable;
};
