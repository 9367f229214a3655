#pragma once

#include "io/writingcodec.h"

// The toolkit's encoders of HZ and ISO-2022-KR, mended for writing. HZ: the
// toolkit begins a text with "~}" (back to ASCII), which readers refuse
// there, since every HZ text begins in ASCII. ISO-2022-KR: the toolkit
// takes its ASCII for IBM's Korean one, with the won sign at 0x5C, and
// cannot write the backslash; the standard reads 0x5C as the backslash,
// which is written there (and read so) in its place.
class StatefulCodec : public WritingCodec
{
public:
    // The writer for the toolkit's HZ or ISO-2022-KR codec; other codecs as
    // they are.
    static QTextCodec *forWriting(QTextCodec *codec);

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override;

private:
    StatefulCodec(QTextCodec *reader, bool korean);

    bool m_korean;
};
