#include "io/appendencoding.h"

#include "core/application.h"
#include "io/fileformat.h"
#include "io/languageevidence.h"
#include "io/textplausibility.h"
#include "io/undecodabletext.h"
#include "io/xmlencoding.h"

#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextCodec>
#include <QtCore/QVector>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

bool isWideEncoding(const QTextCodec *codec)
{
    const int mib = codec ? codec->mibEnum() : 0;
    return mib >= 1013 && mib <= 1019 && mib != 1016;
}

bool isAsciiTransparent(QTextCodec *codec)
{
    static QHash<QTextCodec *, bool> known;
    const auto it = known.constFind(codec);
    if (it != known.constEnd())
        return it.value();
    QByteArray ascii;
    for (int c = 1; c < 0x80; ++c)
        ascii += char(c);
    const QString text = QString::fromLatin1(ascii);
    QTextCodec::ConverterState writing(QTextCodec::IgnoreHeader);
    QTextCodec::ConverterState reading(QTextCodec::IgnoreHeader);
    const bool transparent = !isWideEncoding(codec)
                             && codec->fromUnicode(text.constData(), text.size(), &writing) == ascii
                             && codec->toUnicode(ascii.constData(), ascii.size(), &reading) == text;
    known.insert(codec, transparent);
    return transparent;
}

namespace {

QByteArray written(QTextCodec *codec, const QString &text)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return codec->fromUnicode(text.constData(), text.size(), &state);
}

QByteArray writtenWhole(QTextCodec *codec, const QString &text, bool *whole)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &state);
    *whole = state.invalidChars == 0;
    return bytes;
}

bool isSevenBit(const QByteArray &bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return uchar(b) < 0x80; });
}

// Letters of several scripts, for what an encoding makes of them.
const QString &probeLetters()
{
    static const QString letters = QStringLiteral("\u00e9\u6771\ud55c\u0416\u03b1");
    return letters;
}

// Encodings that write ASCII letters among their bytes as themselves, and
// letters past ASCII in seven bits too: they shift out of ASCII (HZ,
// ISO-2022, UTF-7, SCSU).
bool shiftsOutOfAscii(QTextCodec *codec)
{
    static QHash<QTextCodec *, bool> known;
    const auto it = known.constFind(codec);
    if (it != known.constEnd())
        return it.value();
    bool shifts = false;
    bool whole = false;
    if (written(codec, QStringLiteral("Az09 ,")).contains("Az09 ,")) {
        for (const QChar letter : probeLetters()) {
            const QByteArray bytes = writtenWhole(codec, QString(letter), &whole);
            shifts = shifts || (whole && !bytes.isEmpty() && isSevenBit(bytes));
        }
    }
    known.insert(codec, shifts);
    return shifts;
}

// Encodings of seven bits alone, which no byte past ASCII can be text in.
bool isSevenBitEncoding(QTextCodec *codec)
{
    static QHash<QTextCodec *, bool> known;
    const auto it = known.constFind(codec);
    if (it != known.constEnd())
        return it.value();
    bool sevenBit = shiftsOutOfAscii(codec);
    bool whole = false;
    for (const QChar letter : probeLetters()) {
        const QByteArray bytes = writtenWhole(codec, QString(letter), &whole);
        sevenBit = sevenBit && (!whole || isSevenBit(bytes));
    }
    known.insert(codec, sevenBit);
    return sevenBit;
}

// Every encoding the output offers, each once.
const QVector<QTextCodec *> &offeredCodecs()
{
    static const QVector<QTextCodec *> codecs = [] {
        QVector<QTextCodec *> all;
        for (const QString &name : Application::availableEncodings()) {
            if (QTextCodec *codec = QTextCodec::codecForName(name.toLatin1()))
                all.append(codec);
        }
        return all;
    }();
    return codecs;
}

quint64 hashed(quint64 hash, QStringView text)
{
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 1099511628211ULL;
    return hash;
}

constexpr quint64 hashStart = 14695981039346656037ULL;

// The text of the file in one encoding, as plainly as it reads there.
class Reading
{
public:
    explicit Reading(QTextCodec *codec) : m_codec(codec), m_decoder(new StrictDecoder(codec)) {}

    void feed(const char *bytes, qsizetype size, bool last)
    {
        const QString text = m_decoder->decode(bytes, size, last);
        m_plausibility.feed(text);
        if (last)
            m_plausibility.finish();
        m_hash = hashed(m_hash, text);
        if (m_text.size() < maxKept)
            m_text += text.leftRef(maxKept - m_text.size());
    }

    QTextCodec *codec() const { return m_codec; }
    bool strict() const { return m_decoder->undecodable() == 0; }
    bool plausible() const { return strict() && m_plausibility.hard() == 0; }
    qint64 soft() const { return m_plausibility.soft(); }
    quint64 hash() const { return m_hash; }
    bool holdsMoreThanAscii() const
    {
        return std::any_of(m_text.cbegin(), m_text.cend(), [](QChar c) { return c.unicode() >= 0x80; });
    }
    // How much it reads like a language the charset detector knows, set
    // against another reading (-1: no model).
    int language(const Reading &other) const
    {
        if (m_cjk == unknown)
            m_cjk = isCjkText(m_text);
        if (m_cjk)
            return languageConfidence(m_text, other.m_text);
        if (m_language == unknown)
            m_language = languageConfidence(m_text);
        return m_language;
    }

private:
    static constexpr int maxKept = 1 << 11;
    static constexpr int unknown = -2;

    QTextCodec *m_codec;
    std::unique_ptr<StrictDecoder> m_decoder;
    TextPlausibility m_plausibility;
    quint64 m_hash = hashStart;
    QString m_text;
    mutable int m_language = unknown;
    mutable int m_cjk = unknown;
};

using Readings = std::vector<std::unique_ptr<Reading>>;

// Feeds the bytes to the readings in pieces; a reading that is no text
// any more is done with.
void readAll(const char *bytes, qsizetype size, Readings &readings, bool last)
{
    constexpr qsizetype piece = 1 << 13;
    qsizetype at = 0;
    do {
        const qsizetype length = qMin(piece, size - at);
        const bool end = last && at + length >= size;
        for (auto &reading : readings) {
            if (reading->plausible())
                reading->feed(bytes + at, length, end);
        }
        at += length;
    } while (at < size);
}

void readAll(const QByteArray &bytes, Readings &readings, bool last)
{
    readAll(bytes.constData(), bytes.size(), readings, last);
}

// Reads the whole file in the encoding: whether all of it is text there.
bool readsWholeFile(const QString &path, QTextCodec *codec)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Reading reading(codec);
    for (;;) {
        const QByteArray bytes = file.read(1 << 20);
        if (bytes.isEmpty() && file.error() != QFileDevice::NoError)
            return false;
        const bool last = bytes.isEmpty();
        reading.feed(bytes.constData(), bytes.size(), last);
        if (!reading.plausible())
            return false;
        if (last)
            return true;
    }
}

// A reading that shows clearly that the file is in its encoding rather than
// in the other: with fewer than half the soft signs, unless the other reads
// clearly more like a language; or with no more, reading clearly more like one.
bool languageFavours(const Reading &a, const Reading &b)
{
    const int lb = b.language(a);
    // A strong reading is not outdone: the detector's confidence ends at 100.
    if (lb >= 45)
        return false;
    const int la = a.language(b);
    return la >= 0 && lb >= 0 && la >= 30 && la >= 2 * lb + 10;
}

// Fewer soft signs by more than chance: none against some, or two and a
// quarter fewer.
bool clearlyPlainer(qint64 a, qint64 b)
{
    return (a == 0 && b > 0) || b >= a + 2 + a / 4;
}

bool clearlyBetter(const Reading &a, const Reading &b)
{
    // Language weighs only where the signs are few apart.
    if (clearlyPlainer(a.soft(), b.soft()))
        return b.soft() > a.soft() * 2 + 3 || !languageFavours(b, a);
    return a.soft() <= b.soft() && languageFavours(a, b);
}

QString encodingName(QTextCodec *codec)
{
    return QString::fromLatin1(codec->name());
}

// "A", "A or B", "A, B or C"; past six, how many more.
QString nameList(const QVector<QTextCodec *> &codecs)
{
    constexpr int shown = 6;
    QStringList names;
    for (int i = 0; i < codecs.size() && i < shown; ++i)
        names << encodingName(codecs.at(i));
    if (codecs.size() > shown)
        return names.join(QStringLiteral(", ")) + QStringLiteral(" or %1 others").arg(codecs.size() - shown);
    const QString last = names.takeLast();
    return names.isEmpty() ? last : names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

// The plain names UTF-16 and UTF-32 leave the byte order to the file.
QVector<QTextCodec *> chosenForms(QTextCodec *chosen)
{
    switch (chosen->mibEnum()) {
    case 1015: return {QTextCodec::codecForName("UTF-16LE"), QTextCodec::codecForName("UTF-16BE")};
    case 1017: return {QTextCodec::codecForName("UTF-32LE"), QTextCodec::codecForName("UTF-32BE")};
    default: return {chosen};
    }
}

} // namespace

QString notInEncodingReason(const QString &chosen)
{
    return QStringLiteral("its text is not in %1, and it names no encoding, so that its own cannot be known for sure: "
                          "rows in %1 would leave it in two encodings. Set 'Encoding' to the file's own.")
        .arg(chosen);
}

QString formatInOtherEncodingReason(const QVector<QTextCodec *> &others, const QString &chosen, FileFormat type)
{
    return QStringLiteral("it names no encoding, and its bytes are a whole %1 file in %2 but not in %3: rows in %3 "
                          "would leave it in two encodings. Set 'Encoding' to the file's own.")
        .arg(fileFormatName(type), nameList(others), chosen);
}

namespace {

QString notWide(const QString &chosen)
{
    return QStringLiteral("it has no byte-order mark and its text is not in %1: rows in %1 would make it unreadable. "
                          "Set 'Encoding' to the file's own.")
        .arg(chosen);
}

AppendEncoding refusedWith(const QString &reason)
{
    AppendEncoding encoding;
    encoding.refusal = reason;
    return encoding;
}

AppendEncoding writtenIn(QTextCodec *codec, bool followsFile = false)
{
    AppendEncoding encoding;
    encoding.codec = codec;
    encoding.followsFile = followsFile;
    return encoding;
}

// The encodings of the readings, verified on the whole file where the
// sample may not show all of it.
QVector<QTextCodec *> verified(const QString &path, const QVector<const Reading *> &readings,
                               const EncodingEvidence &evidence)
{
    QVector<QTextCodec *> codecs;
    for (const Reading *reading : readings) {
        QTextCodec *codec = reading->codec();
        if ((evidence.sampleIsWhole() && isAsciiTransparent(codec)) || readsWholeFile(path, codec))
            codecs.append(codec);
    }
    return codecs;
}

// A file of seven-bit bytes: plain ASCII, which any encoding that reads
// ASCII as ASCII continues, or text in an encoding that shifts out of it.
AppendEncoding sevenBitFileEncoding(const QString &path, QTextCodec *chosen, const QString &chosenName,
                                    const EncodingEvidence &evidence, qint64 chosenUndecodable, FileFormat type)
{
    const QByteArray &sample = evidence.sample();
    quint64 ascii = hashed(hashStart, QString::fromLatin1(sample));
    Readings readings;
    Reading *own = nullptr;
    for (QTextCodec *codec : offeredCodecs()) {
        if (shiftsOutOfAscii(codec)) {
            readings.emplace_back(new Reading(codec));
            if (codec == chosen)
                own = readings.back().get();
        }
    }
    readAll(sample, readings, evidence.sampleIsWhole());
    // The shifting encodings whose shifts read as plain text.
    QVector<const Reading *> shown;
    for (const auto &reading : readings) {
        if (reading.get() != own && reading->hash() != ascii && reading->plausible() && reading->soft() == 0)
            shown.append(reading.get());
    }
    bool chosenReadsAscii = isAsciiTransparent(chosen);
    if (own) {
        const bool differs = own->hash() != ascii;
        if (own->plausible() && chosenUndecodable == 0 && differs) {
            // Its shifts read as text in it, unless clearly more plainly in
            // another, or as text past ASCII in another and not in it.
            const bool ownText = own->holdsMoreThanAscii();
            shown.erase(std::remove_if(shown.begin(), shown.end(),
                                       [own, ownText](const Reading *other) {
                                           return !clearlyBetter(*other, *own)
                                                  && (ownText || !other->holdsMoreThanAscii());
                                       }),
                        shown.end());
            if (shown.isEmpty())
                return writtenIn(chosen);
        }
        chosenReadsAscii = own->strict() && chosenUndecodable == 0 && !differs;
    } else if (!chosenReadsAscii && !isWideEncoding(chosen)) {
        // Whether it reads this ASCII as ASCII is known from all of it.
        Readings whole;
        whole.emplace_back(new Reading(chosen));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return refusedWith(QStringLiteral("it cannot be read."));
        const QByteArray bytes = file.readAll();
        readAll(bytes, whole, true);
        chosenReadsAscii = whole.front()->strict() && whole.front()->hash() == hashed(hashStart, QString::fromLatin1(bytes));
    }
    const QVector<QTextCodec *> shifting = shown.isEmpty() ? QVector<QTextCodec *>() : verified(path, shown, evidence);
    if (!shifting.isEmpty())
        return refusedWith(QStringLiteral("its bytes are text in %1, which shifts out of ASCII, and it names no "
                                          "encoding: rows in %2 would leave it in two encodings. Set 'Encoding' to "
                                          "the file's own.")
                               .arg(nameList(shifting), chosenName));
    // XML that declares no encoding is UTF-8, which ASCII is.
    if (type == FileFormat::Xml) {
        QTextCodec *utf8 = QTextCodec::codecForMib(106);
        return writtenIn(utf8, chosen != utf8);
    }
    if (chosenReadsAscii)
        return writtenIn(chosen);
    if (isWideEncoding(chosen))
        return refusedWith(notWide(chosenName));
    return refusedWith(QStringLiteral("its text is ASCII, which %1 reads otherwise, and it names no encoding: rows in "
                                      "%1 would leave it in two encodings. Set 'Encoding' to the file's own.")
                           .arg(chosenName));
}

// The readings of one text, which tell nothing apart.
struct ReadingGroup
{
    const Reading *first = nullptr;
    QVector<const Reading *> members;
};

// Those of the groups that no other one is clearly better than.
QVector<const ReadingGroup *> topGroups(const QVector<const ReadingGroup *> &groups)
{
    QVector<const ReadingGroup *> top;
    for (const ReadingGroup *group : groups) {
        const bool beaten = std::any_of(groups.cbegin(), groups.cend(), [group](const ReadingGroup *other) {
            return other != group && clearlyBetter(*other->first, *group->first);
        });
        if (!beaten)
            top.append(group);
    }
    return top;
}

// Bytes that are CESU-8 and not UTF-8 hold its halves of characters past the
// Basic Multilingual Plane, which no other encoding's text is made of.
bool isCesu8(const Reading &reading)
{
    return reading.codec()->mibEnum() == 1016;
}

// What the readings show: the chosen encoding's own, and the others by
// their texts, set against it.
struct Judgement
{
    const Reading *own = nullptr;
    bool chosenDecodes = false;
    std::vector<ReadingGroup> groups;
    QVector<const ReadingGroup *> better; // clearly better than the chosen encoding's
    QVector<QTextCodec *> alike;          // neither clearly better nor clearly worse

    Judgement(const Readings &readings, int forms, qint64 chosenUndecodable)
    {
        for (int i = 0; i < forms; ++i) {
            const Reading *form = readings.at(size_t(i)).get();
            chosenDecodes = chosenDecodes || form->strict();
            if (form->plausible() && (!own || form->soft() < own->soft()))
                own = form;
        }
        if (forms == 1 && chosenUndecodable > 0)
            chosenDecodes = false;
        for (size_t i = size_t(forms); i < readings.size(); ++i) {
            const Reading *other = readings.at(i).get();
            if (!other->plausible() || (own && other->hash() == own->hash()))
                continue;
            auto same = std::find_if(groups.begin(), groups.end(),
                                     [other](const ReadingGroup &g) { return g.first->hash() == other->hash(); });
            if (same == groups.end())
                groups.push_back(ReadingGroup{other, {other}});
            else
                same->members.append(other);
        }
        for (const ReadingGroup &group : groups) {
            if (!writable() || isCesu8(*group.first) || clearlyBetter(*group.first, *own))
                better.append(&group);
            else if (!clearlyBetter(*own, *group.first))
                for (const Reading *member : group.members)
                    alike += member->codec();
        }
    }

    bool writable() const { return own && chosenDecodes; }
};

// A file with bytes past ASCII that are not UTF-8: the chosen encoding
// unless the bytes clearly read as text in another one.
AppendEncoding eightBitFileEncoding(const QString &path, QTextCodec *chosen, const QString &chosenName,
                                    const EncodingEvidence &evidence, qint64 chosenUndecodable)
{
    const ByteCensus &census = evidence.census();
    const QVector<QTextCodec *> forms = chosenForms(chosen);
    const bool wide = census.hasNul() || isWideEncoding(chosen);
    Readings readings;
    for (QTextCodec *form : forms)
        readings.emplace_back(new Reading(form));
    for (QTextCodec *codec : offeredCodecs()) {
        const int mib = codec->mibEnum();
        if (forms.contains(codec) || mib == 106 || mib == 1015 || mib == 1017 || isSevenBitEncoding(codec)
            || (isWideEncoding(codec) && !wide))
            continue;
        readings.emplace_back(new Reading(codec));
    }
    readAll(evidence.sample(), readings, evidence.sampleIsWhole());
    const std::unique_ptr<Judgement> judged(new Judgement(readings, forms.size(), chosenUndecodable));
    const Reading *own = judged->own;
    const bool chosenDecodes = judged->chosenDecodes;
    AppendEncoding appended = writtenIn(own ? own->codec() : chosen);
    appended.alike = judged->alike;
    if (judged->writable() && judged->better.isEmpty())
        return appended;
    // The file's encoding, where the bytes show it: every encoding that
    // reads them alike, or as plainly.
    QVector<const Reading *> named;
    for (const ReadingGroup *group : topGroups(judged->better))
        named += group->members;
    const QVector<QTextCodec *> rivals = named.isEmpty() ? QVector<QTextCodec *>() : verified(path, named, evidence);
    if (judged->writable() && rivals.isEmpty())
        return appended;
    const bool wideRival = std::any_of(rivals.cbegin(), rivals.cend(), [](QTextCodec *c) { return isWideEncoding(c); });
    if ((isWideEncoding(chosen) && (!rivals.isEmpty() || !own)) || wideRival)
        return refusedWith(notWide(chosenName));
    if (!chosenDecodes)
        return refusedWith(notInEncodingReason(chosenName));
    if (rivals.isEmpty()) {
        return refusedWith(QStringLiteral("its bytes read in %1 as control, unassigned or private-use characters, "
                                          "and it names no encoding, so that its own cannot be known for sure: rows "
                                          "in %1 would leave it in two encodings. Set 'Encoding' to the file's own.")
                               .arg(chosenName));
    }
    if (rivals.size() == 1) {
        return refusedWith(QStringLiteral("it names no encoding, and its bytes read as text in %1 more plainly than "
                                          "in %2: rows in %2 would leave it in two encodings. Set 'Encoding' to the "
                                          "file's own.")
                               .arg(encodingName(rivals.first()), chosenName));
    }
    return refusedWith(QStringLiteral("it names no encoding, and its bytes read as text in %1 more plainly than in "
                                      "%2; which of these it is in, its bytes do not tell: rows in %2 would leave it "
                                      "in two encodings. Set 'Encoding' to the file's own.")
                           .arg(nameList(rivals), chosenName));
}

} // namespace

AppendEncoding unnamedFileEncoding(const QString &path, const QString &chosenName, const EncodingEvidence &evidence,
                                   qint64 chosenUndecodable, FileFormat type)
{
    QTextCodec *utf8 = QTextCodec::codecForMib(106);
    QTextCodec *chosen = QTextCodec::codecForName(chosenName.toLatin1());
    if (!chosen)
        chosen = utf8;
    const ByteCensus &census = evidence.census();
    if (!census.hasHighBytes() && !census.hasNul())
        return sevenBitFileEncoding(path, chosen, chosenName, evidence, chosenUndecodable, type);
    // The read in UTF-8 has already found whether the bytes are UTF-8.
    const bool utf8Chosen = chosen == utf8;
    if (utf8Chosen ? chosenUndecodable == 0 && census.hasHighBytes() : census.isUtf8()) {
        // CESU-8 reads valid UTF-8 alike, but for characters past the
        // Basic Multilingual Plane.
        const bool cesu = chosen->mibEnum() == 1016 && !census.hasFourByteSequences();
        return chosen == utf8 || cesu ? writtenIn(chosen) : writtenIn(utf8, true);
    }
    return eightBitFileEncoding(path, chosen, chosenName, evidence, chosenUndecodable);
}

namespace {

// The charset an HTML meta element's text names: its charset attribute, or
// the one in its content.
QTextCodec *metaCharset(const QByteArray &tag)
{
    static const QRegularExpression charset(QStringLiteral("charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.+-]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = charset.match(QString::fromLatin1(tag));
    return match.hasMatch() ? QTextCodec::codecForName(match.captured(1).toLatin1()) : nullptr;
}

// An HTML page's start read tag by tag, piece by piece, until a meta element
// names its charset or the body begins.
class HtmlHeadScan
{
public:
    // False once the scan is over.
    bool feed(const QByteArray &bytes)
    {
        m_pending += bytes;
        int at = 0;
        for (;;) {
            if (!m_until.isEmpty()) {
                const int end = indexOfCaseless(m_pending, m_until, at);
                if (end < 0) {
                    at = qMax(at, m_pending.size() - m_until.size());
                    break;
                }
                at = end + m_until.size();
                m_until.clear();
                continue;
            }
            const int open = m_pending.indexOf('<', at);
            if (open < 0) {
                at = m_pending.size();
                break;
            }
            if (m_pending.size() - open < 10) {
                at = open;
                break;
            }
            if (m_pending.mid(open, 4) == "<!--") {
                m_until = "-->";
                at = open + 4;
                continue;
            }
            int nameEnd = open + 1 + (m_pending.at(open + 1) == '/' ? 1 : 0);
            while (nameEnd < m_pending.size() && QChar::isLetterOrNumber(uchar(m_pending.at(nameEnd))))
                ++nameEnd;
            const QByteArray name = m_pending.mid(open + 1, nameEnd - open - 1).toLower();
            if (name == "body" || name == "/head" || name == "table")
                return false;
            if (name == "script" || name == "style" || name == "title" || name == "textarea") {
                m_until = "</" + name;
                at = nameEnd;
                continue;
            }
            if (name != "meta") {
                at = open + 1;
                continue;
            }
            const int close = m_pending.indexOf('>', nameEnd);
            if (close < 0) {
                at = open;
                break;
            }
            if ((m_codec = metaCharset(m_pending.mid(nameEnd, close - nameEnd))))
                return false;
            at = close + 1;
        }
        m_pending.remove(0, at);
        // A tag longer than any meta element is not one.
        if (m_pending.size() > (1 << 16))
            m_pending.clear();
        return true;
    }
    QTextCodec *codec() const { return m_codec; }

private:
    static int indexOfCaseless(const QByteArray &text, const QByteArray &what, int from)
    {
        for (int i = from; i + what.size() <= text.size(); ++i) {
            if (qstrnicmp(text.constData() + i, what.constData(), uint(what.size())) == 0)
                return i;
        }
        return -1;
    }

    QByteArray m_pending;
    QByteArray m_until; // what ends a comment or a raw text element
    QTextCodec *m_codec = nullptr;
};

} // namespace

QTextCodec *htmlDeclaredCodec(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    // A page in EBCDIC spells its tags in the characters its code pages share.
    QTextCodec *ebcdic = nullptr;
    const QByteArray start = file.peek(2);
    if (start.size() == 2 && uchar(start.at(0)) == 0x4C && (uchar(start.at(1)) == 0x5A || uchar(start.at(1)) == 0x4F
                                                          || (uchar(start.at(1)) >= 0x81 && uchar(start.at(1)) <= 0xA9)))
        ebcdic = QTextCodec::codecForName("IBM037");
    HtmlHeadScan scan;
    for (;;) {
        QByteArray bytes = file.read(1 << 16);
        if (bytes.isEmpty())
            return scan.codec();
        if (ebcdic)
            bytes = ebcdic->toUnicode(bytes).toLatin1();
        if (!scan.feed(bytes))
            return scan.codec();
    }
}
