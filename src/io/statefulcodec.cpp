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

// UTF-7's directly written characters: RFC 2152's sets D and O (an XML
// declaration stays readable), the blanks and line breaks; not "+", which
// begins a run of base64, nor the backslash and the tilde, which some
// national forms of ASCII read otherwise.
bool isDirect(ushort u)
{
    return (u >= 0x20 && u < 0x7F && u != '+' && u != '\\' && u != '~') || u == '\t' || u == '\r' || u == '\n';
}

// The text in UTF-7, every run of base64 closed with "-".
QByteArray utf7(const QChar *in, int length)
{
    static const char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    out.reserve(length + 8);
    for (int i = 0; i < length;) {
        const ushort u = in[i].unicode();
        if (isDirect(u)) {
            out += char(u);
            ++i;
            continue;
        }
        if (u == '+') {
            out += "+-";
            ++i;
            continue;
        }
        out += '+';
        quint32 bits = 0;
        int count = 0;
        for (; i < length && !isDirect(in[i].unicode()) && in[i] != QLatin1Char('+'); ++i) {
            bits = (bits << 16) | in[i].unicode();
            count += 16;
            while (count >= 6) {
                count -= 6;
                out += base64[(bits >> count) & 0x3F];
            }
            bits &= (1u << count) - 1;
        }
        if (count > 0)
            out += base64[(bits << (6 - count)) & 0x3F];
        out += '-';
    }
    return out;
}

} // namespace

QTextCodec *StatefulCodec::forWriting(QTextCodec *codec)
{
    if (!codec)
        return codec;
    if (codec->name() == "HZ-GB-2312") {
        static StatefulCodec *const hz = new StatefulCodec(codec, Kind::Hz);
        return hz;
    }
    if (codec->name() == "ISO-2022-KR") {
        static StatefulCodec *const korean = new StatefulCodec(codec, Kind::Korean);
        return korean;
    }
    if (codec->name() == "UTF-7") {
        static StatefulCodec *const utf7 = new StatefulCodec(codec, Kind::Utf7);
        return utf7;
    }
    return codec;
}

StatefulCodec::StatefulCodec(QTextCodec *reader, Kind kind) : WritingCodec(reader), m_kind(kind)
{
}

QString StatefulCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    QString text = WritingCodec::convertToUnicode(in, length, state);
    if (m_kind == Kind::Korean)
        text.replace(WonSign, Backslash);
    return text;
}

QByteArray StatefulCodec::convertFromUnicode(const QChar *in, int length, ConverterState *state) const
{
    // The toolkit's UTF-7 never wrote a byte-order mark: nor does this.
    if (m_kind == Kind::Utf7)
        return utf7(in, length);
    // The toolkit's codec keeps its converter in the state from the first
    // piece of a text on.
    const bool first = !state || !state->d;
    if (m_kind == Kind::Hz) {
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
