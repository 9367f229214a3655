#pragma once

#include "io/undecodabletext.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

#include <QtCore/QTextCodec>

#include <memory>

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
// which is decoded in that charset. In an encoding that shifts between
// character sets (ISO-2022-JP, HZ, UTF-7) the bytes of a property tell
// nothing before they are decoded: each property's line is decoded whole,
// its folds joined, and then read as decoded text. Text already decoded
// (pasted, or a file in UTF-16 or UTF-32) is taken as it is. A
// quoted-printable value is decoded in its charset either way. The bytes
// the file's encoding could not decode are counted with the line and
// column of the first.
class VCardLineDecoder
{
public:
    // fileCodec: the file's encoding, for bytes; null for decoded text.
    // wholeLines: the encoding shifts, and each line is decoded whole.
    VCardLineDecoder(QTextCodec *fileCodec, const TextReadOptions &options, bool wholeLines = false);
    ~VCardLineDecoder();
    VCardLineDecoder(const VCardLineDecoder &) = delete;
    VCardLineDecoder &operator=(const VCardLineDecoder &) = delete;

    // Whether each line of bytes is decoded whole (decodedWhole) before it
    // is read.
    bool decodesLinesWhole() const { return m_wholeLineCodec != nullptr; }
    // The line of bytes decoded whole, in the order of the file: an
    // encoding's shift state goes on from line to line.
    VCardLine decodedWhole(const VCardLine &line);

    // The property's column name and value: the name trimmed, without the
    // parameters that told how its value was written (ENCODING of
    // quoted-printable, CHARSET); the value decoded, not unescaped.
    void decode(const VCardLine &line, int colon, QString *name, QString *value);
    // The whole line of an agent's card as its card holds it: in the file's
    // encoding, a value in a CHARSET of its own decoded in it without the
    // label; a quoted-printable value stays as written, in ASCII.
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
    QString fileDecoded(const QByteArray &bytes, qint64 *invalid, int *firstInvalid, bool last = true);
    void noteUndecodable(const VCardLine &line, int from, qint64 invalid, int first, const QTextCodec *codec);
    QString decodedBy(const QByteArray &bytes, QTextCodec *codec, InvalidBytes &invalid, int line) const;

    QTextCodec *m_fileCodec = nullptr;
    QTextCodec *m_wholeLineCodec = nullptr;
    std::unique_ptr<QTextCodec::ConverterState> m_wholeLineState;
    bool m_decodedFirstLine = false;
    QTextCodec *m_defaultCodec = nullptr; // of a quoted-printable value without a CHARSET
    std::unique_ptr<CountingDecoder> m_counting;
    qint64 m_countedUnits = 0; // what m_counting decoded so far
    QString m_unknownCharset;
    bool m_unknownQuotedPrintable = false; // a value of an unknown charset was quoted-printable
    InvalidBytes m_quotedPrintable;
    InvalidBytes m_inCharset;
    UndecodableText m_undecodable;
};
