#pragma once

#include "io/writingcodec.h"

// UTF-32 (plain, little- and big-endian) for writing: exactly four bytes
// per code point. The toolkit's own encoder sizes its result by UTF-16
// units and leaves the bytes of the unused room after every character
// outside the Basic Multilingual Plane. Reading goes to the toolkit's codec.
class Utf32Codec : public WritingCodec
{
public:
    // The encoder for the codec's UTF-32 form; other codecs as they are.
    static QTextCodec *forWriting(QTextCodec *codec);

protected:
    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override;

private:
    Utf32Codec(QTextCodec *reader, bool bigEndian);

    bool m_bigEndian;
};
