#pragma once

#include "io/writingcodec.h"

// The toolkit's encoders of HZ, ISO-2022-KR and UTF-7, mended for writing.
// HZ: the toolkit begins a text with "~}" (back to ASCII), which readers
// refuse there, since every HZ text begins in ASCII. ISO-2022-KR: the
// toolkit takes its ASCII for IBM's Korean one, with the won sign at 0x5C,
// and cannot write the backslash; the standard reads 0x5C as the backslash,
// which is written there (and read so) in its place. UTF-7: the toolkit
// keeps the last bits of a run of base64 until more text comes, so a file
// that ends in one (a record separator last) loses them; each piece is
// written whole here, every run closed.
class StatefulCodec : public WritingCodec
{
public:
    // The writer for the toolkit's HZ, ISO-2022-KR or UTF-7 codec; other
    // codecs as they are.
    static QTextCodec *forWriting(QTextCodec *codec);

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override;

private:
    enum class Kind { Hz, Korean, Utf7 };

    StatefulCodec(QTextCodec *reader, Kind kind);

    Kind m_kind;
};
