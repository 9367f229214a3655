#include "io/statefulcodec.h"

namespace {

const QChar Backslash(QLatin1Char('\\'));
const QChar WonSign(0x20A9);

// Where the first line of the bytes ends (its line feed, carriage return or
// record separator), from `from` on; -1 when it does not end in them.
int firstLineEnd(const QByteArray &bytes, int from)
{
    for (int i = from; i < bytes.size(); ++i) {
        const char b = bytes.at(i);
        if (b == '\n' || b == '\x1e' || (b == '\r' && (i + 1 == bytes.size() || bytes.at(i + 1) != '\n')))
            return i;
    }
    return -1;
}

} // namespace

QTextCodec *StatefulCodec::forWriting(QTextCodec *codec)
{
    if (!codec)
        return codec;
    if (codec->name() == "HZ-GB-2312") {
        static StatefulCodec *const hz = new StatefulCodec(codec, false);
        return hz;
    }
    if (codec->name() == "ISO-2022-KR") {
        static StatefulCodec *const korean = new StatefulCodec(codec, true);
        return korean;
    }
    return codec;
}

StatefulCodec::StatefulCodec(QTextCodec *reader, bool korean) : WritingCodec(reader), m_korean(korean)
{
}

QString StatefulCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    QString text = WritingCodec::convertToUnicode(in, length, state);
    if (m_korean)
        text.replace(WonSign, Backslash);
    return text;
}

QByteArray StatefulCodec::convertFromUnicode(const QChar *in, int length, ConverterState *state) const
{
    // The toolkit's codec keeps its converter in the state from the first
    // piece of a text on.
    const bool first = !state || !state->d;
    if (!m_korean) {
        QByteArray out = reader()->fromUnicode(in, length, state);
        if (first && out.startsWith("~}"))
            out.remove(0, 2);
        return out;
    }
    // The won sign is written as the toolkit writes it, 0x5C in ASCII.
    QString text(in, length);
    text.replace(Backslash, WonSign);
    QByteArray out = reader()->fromUnicode(text.constData(), text.size(), state);
    // The header the toolkit begins with may stand at the start of any line
    // before the first shift out: after a first line without one, where an
    // XML declaration stays first.
    static const QByteArray header = QByteArrayLiteral("\x1b$)C");
    if (first && out.startsWith(header)) {
        const int lineEnd = firstLineEnd(out, header.size());
        if (lineEnd >= 0 && !out.left(lineEnd).contains('\x0e')) {
            out.insert(lineEnd + 1, header);
            out.remove(0, header.size());
        }
    }
    return out;
}
