#include "io/hzcodec.h"

QTextCodec *HzCodec::forWriting(QTextCodec *codec)
{
    static const QByteArray hz = QByteArrayLiteral("HZ-GB-2312");
    if (!codec || codec->name() != hz)
        return codec;
    static HzCodec *const writer = new HzCodec(codec);
    return writer;
}

QByteArray HzCodec::convertFromUnicode(const QChar *in, int length, ConverterState *state) const
{
    // The toolkit's codec keeps its converter in the state from the first
    // piece of a text on.
    const bool first = !state || !state->d;
    QByteArray out = reader()->fromUnicode(in, length, state);
    if (first && out.startsWith("~}"))
        out.remove(0, 2);
    return out;
}
