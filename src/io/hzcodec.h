#pragma once

#include "io/writingcodec.h"

// HZ for writing: the toolkit's encoder begins a text with "~}" (back to
// ASCII), which readers refuse there, since every HZ text begins in ASCII.
class HzCodec : public WritingCodec
{
public:
    // The writer for the toolkit's HZ codec; other codecs as they are.
    static QTextCodec *forWriting(QTextCodec *codec);

protected:
    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override;

private:
    using WritingCodec::WritingCodec;
};
