#include "io/textfilereader.h"

#include "core/codepoints.h"
#include "core/paths.h"
#include "core/utf8text.h"
#include "core/textutilities.h"
#include "io/delimitedreader.h"
#include "io/fixedwidthreader.h"
#include "io/jsonreader.h"
#include "io/readmemorycheck.h"
#include "io/textfilecheck.h"
#include "io/textreadoptions.h"
#include "io/textreadresult.h"
#include "io/undecodablelines.h"
#include "io/vcardreader.h"
#include "io/wholecharacterend.h"
#include "io/xmlencoding.h"
#include "io/xmlreader.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <cstring>
#include <memory>
#include <limits>
#include <new>

namespace {

constexpr int utf8Mib = 106;

bool isAutomaticEncoding(const QString &encoding)
{
    return encoding == QLatin1String("Automatic");
}

void readStream(QTextStream &stream, qint64 total, const TextReadOptions &options,
                TextReadResult &result, const ReadProgress &progress)
{
    if (options.fileType == FileFormat::FixedWidth)
        readFixedWidthStream(stream, options, result, progress);
    else if (options.fileType == FileFormat::PlainText)
        readPlainText(stream, total, options, result, progress);
    else
        readDelimited(stream, total, options, result, progress);
}

bool isStructuredFormat(FileFormat type)
{
    return type == FileFormat::Json || type == FileFormat::Xml || type == FileFormat::VCard;
}

// A vCard file whose bytes its reader decodes itself: a value may name its
// own charset, and a fold may split a character.
bool readsFileBytes(const TextReadOptions &options, const QTextCodec *codec)
{
    return options.fileType == FileFormat::VCard && readsVCardBytes(codec);
}

// JSON, XML and vCard are read as one whole text.
TextReadResult readStructuredText(const QString &text, const TextReadOptions &options,
                                  const ReadProgress &progress)
{
    switch (options.fileType) {
    case FileFormat::Json: return readJson(text, options, progress);
    case FileFormat::Xml: return readXml(text, options, progress);
    default: return readVCard(text, options, progress);
    }
}

bool openFile(QFile &file, const TextReadOptions &options, TextReadResult &result)
{
    const bool regular = !isNonRegularFile(options.path);
    if (regular && file.open(QIODevice::ReadOnly))
        return true;
    // Never silent: the file is there, so the user needs the reason.
    result.warnings.append(regular ? QStringLiteral("Unable to open '%1': %2")
                                         .arg(QDir::toNativeSeparators(options.path), file.errorString())
                                   : nonRegularFileText(options.path));
    result.state = ItemStatus::Error;
    result.propagateState = true;
    return false;
}

// Names the encoding guessed for an Automatic input, and checks the file's
// start. looksLikeText, when given, tells whether the file's start is text
// at all.
void checkOpenedFile(QFile &file, const TextReadOptions &options, TextReadResult &result,
                     bool *looksLikeText = nullptr)
{
    if (supportsInputEncoding(options.fileType) && isAutomaticEncoding(options.encoding))
        result.information.append(
            QStringLiteral("Encoding=Automatic guesses '%1'. Set 'Encoding' option to change.\n")
                .arg(result.encoding));
    // The JSON, XML and vCard readers tell of an empty file themselves.
    if (file.size() > 0 || !isStructuredFormat(options.fileType)) {
        const TextFileCheck check =
            checkTextFile(file, options.path, QTextCodec::codecForName(result.encoding.toLatin1()));
        result.warnings.append(check.warnings);
        if (looksLikeText)
            *looksLikeText = check.looksLikeText;
    }
}

// Opens the file for the stream; a file whose end cuts a character short
// is read through `whole`, which reads that character's bytes as ones the
// codec could not decode.
bool openTextFile(QFile &file, QTextStream &stream, std::unique_ptr<QIODevice> &whole,
                  const TextReadOptions &options, TextReadResult &result, bool *looksLikeText = nullptr)
{
    if (!openFile(file, options, result))
        return false;
    result.encoding = setUpTextStream(stream, file, options);
    checkOpenedFile(file, options, result, looksLikeText);
    whole = wholeCharacterEnd(file, QTextCodec::codecForName(result.encoding.toLatin1()));
    if (whole)
        setUpTextStream(stream, *whole, options);
    return true;
}

// The codec of a file read whole: as for a stream, except that an XML file
// read with Automatic names its own, as every XML reader takes it.
QTextCodec *wholeTextCodec(QIODevice &device, const TextReadOptions &options, TextReadResult &result)
{
    if (!isAutomaticEncoding(options.encoding) && options.fileType != FileFormat::Json) {
        QTextCodec *named = QTextCodec::codecForName(options.encoding.toLatin1());
        return named ? named : QTextCodec::codecForLocale();
    }
    if (options.fileType != FileFormat::Xml)
        return QTextCodec::codecForUtfText(device.peek(4), QTextCodec::codecForMib(utf8Mib));
    const XmlFileEncoding found = xmlFileEncoding(device);
    if (!found.unknownName.isEmpty())
        result.warnings.append(QStringLiteral("The file declares the encoding '%1', which is unknown; it is read "
                                              "as UTF-8. Set 'Encoding' option to the file's encoding.")
                                   .arg(found.unknownName));
    return found.codec;
}

// The undecodable bytes of a UTF-8 file of lines, in the input rows and
// columns that the plain-text or fixed-width reader makes of its lines.
UndecodableText undecodableLines(QIODevice &file, const TextReadOptions &options, const QList<int> &widths)
{
    const bool fixedWidth = options.fileType == FileFormat::FixedWidth;
    UndecodableText undecodable;
    forEachUndecodableLine(file, [&](const UndecodableLine &line) {
        // The fixed-width reader drops empty lines before it skips rows.
        const qint64 row = fixedWidth && options.ignoreEmptyRows ? line.index - line.emptyBefore : line.index;
        if (row < options.ignoredRows)
            return;
        undecodable.add(line.count, int(row + 1), fixedWidth ? fixedWidthColumnAt(widths, line.firstColumn) : 1);
    });
    return undecodable;
}

// The 1-based line and column (in characters) of the text at index; a CR
// LF pair, a lone LF and a lone CR each end a line.
void placeInText(const QString &text, int index, int *line, int *column)
{
    int lines = 1;
    int lineStart = 0;
    for (int i = 0; i < index; ++i) {
        const ushort u = text.at(i).unicode();
        if (u == '\n' || (u == '\r' && (i + 1 >= text.size() || text.at(i + 1).unicode() != '\n'))) {
            ++lines;
            lineStart = i + 1;
        }
    }
    *line = lines;
    *column = codePointCount(text.mid(lineStart, index - lineStart)) + 1;
}

// Decodes the whole file in blocks, so that a file far past the memory
// ceiling stops there, and counts the bytes the codec could not decode: in
// UTF-8 the bytes of no valid sequence, in an encoding that holds U+FFFD
// the sequences its decoder replaced, in another codec every U+FFFD.
void decodeWholeFile(QIODevice &device, QTextCodec *codec, QString &text, UndecodableText &undecodable)
{
    constexpr qint64 bytesPerBlock = 1 << 20;
    const QChar replacement(QChar::ReplacementCharacter);
    const bool utf8 = codec->mibEnum() == utf8Mib;
    QTextCodec::ConverterState state;
    ReadMemoryCheck memory;
    // The text takes its room once: grown by doubling, it would hold its old
    // and its new copy at once, between two checks.
    const qint64 room = estimatedCharacterCount(device.size(), QString::fromLatin1(codec->name())) + 1;
    text.reserve(int(qMin<qint64>(room, std::numeric_limits<int>::max() / 2)));
    const DecodedReplacement replacements = decodedReplacement(codec);
    std::unique_ptr<CountingDecoder> counting;
    if (!utf8 && replacements == DecodedReplacement::Either) {
        counting.reset(new CountingDecoder(codec));
        if (!counting->isValid())
            counting.reset();
    }
    QByteArray carried; // an unfinished UTF-8 sequence at the end of a block
    qint64 invalid = 0;
    int firstInvalid = -1;
    for (bool fileStart = true;; fileStart = false) {
        QByteArray block = carried + device.read(bytesPerBlock);
        carried.clear();
        const bool atEnd = device.atEnd();
        QString part;
        int firstInPart = -1;
        if (utf8) {
            qsizetype begin = fileStart && block.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            qsizetype size = block.size() - begin;
            // At the end of the file an unfinished sequence is undecodable too.
            const qsizetype tail = atEnd ? 0 : unfinishedUtf8Tail(block.constData() + begin, size);
            carried = block.right(int(tail));
            size -= tail;
            qsizetype bad = 0;
            part = utf8ToString(block.constData() + begin, size, &bad);
            if (bad > 0)
                firstInPart = firstUndecodedIndex(part, block.constData() + begin, size);
            invalid += bad;
        } else if (counting) {
            part = counting->decode(block.constData(), block.size(), atEnd);
        } else {
            part = codec->toUnicode(block.constData(), block.size(), &state);
            const int bad = replacements == DecodedReplacement::Undecodable ? part.count(replacement) : 0;
            if (bad > 0)
                firstInPart = part.indexOf(replacement);
            invalid += bad;
        }
        if (firstInvalid < 0 && firstInPart >= 0)
            firstInvalid = text.size() + firstInPart;
        text += part;
        memory.check(text.size());
        if (atEnd)
            break;
    }
    if (counting) {
        invalid = counting->undecodable();
        firstInvalid = int(counting->firstUndecodable());
    }
    if (replacements == DecodedReplacement::Character) {
        // UTF-16 and UTF-32 are decoded unchecked: a lone surrogate, and a
        // last character the file cuts short, are what they could not read.
        int firstLone = -1;
        invalid += replaceLoneSurrogates(text, &firstLone);
        firstInvalid = firstLone;
        if (state.remainingChars > 0) {
            if (firstInvalid < 0)
                firstInvalid = text.size();
            text += replacement;
            ++invalid;
        }
    }
    // A byte-order mark is no part of the text.
    if (text.startsWith(QChar(QChar::ByteOrderMark))) {
        text.remove(0, 1);
        --firstInvalid;
    }
    if (invalid > 0) {
        int line = 0;
        int column = 0;
        placeInText(text, qMax(firstInvalid, 0), &line, &column);
        undecodable.add(invalid, line, column);
    }
}

// Where the readers counted each U+FFFD of a text decoded by a codec that
// also reads the character itself, the file's own are told apart: UTF-8
// lines (plain text, fixed width) by the bytes of each line, so that the
// first undecodable one is placed right; any other text by their count.
void tellOwnReplacementsApart(const TextReadOptions &options, TextReadResult &result)
{
    if (result.undecodable.count() == 0 || result.replacementIsCharacter())
        return;
    QFile again(options.path);
    if (!again.open(QIODevice::ReadOnly))
        return;
    const QTextCodec *codec = QTextCodec::codecForName(result.encoding.toLatin1());
    const bool lines = options.fileType == FileFormat::PlainText || options.fileType == FileFormat::FixedWidth;
    if (lines && codec && codec->mibEnum() == utf8Mib) {
        result.undecodable = undecodableLines(again, options, result.fixedWidths);
        return;
    }
    const qint64 undecodable = undecodableSequences(again, codec);
    if (undecodable >= 0)
        result.undecodable.setCount(qMin(undecodable, result.undecodable.count()));
}

} // namespace

int firstUndecodedIndex(const QString &decoded, const char *bytes, qsizetype size)
{
    qsizetype at = 0;
    for (int i = 0; i < decoded.size(); ++i) {
        const ushort u = decoded.at(i).unicode();
        if (u == QChar::ReplacementCharacter) {
            if (at + 3 > size || std::memcmp(bytes + at, "\xEF\xBF\xBD", 3) != 0)
                return i;
            at += 3;
        } else {
            at += u < 0x80 ? 1 : u < 0x800 ? 2 : QChar::isHighSurrogate(u) ? 4 : QChar::isLowSurrogate(u) ? 0 : 3;
        }
    }
    return -1;
}

QString setUpTextStream(QTextStream &stream, QIODevice &device, const TextReadOptions &options)
{
    stream.setDevice(&device);
    if (!isAutomaticEncoding(options.encoding) && options.fileType != FileFormat::Json) {
        if (QTextCodec *codec = QTextCodec::codecForName(options.encoding.toLatin1()))
            stream.setCodec(codec);
        stream.setAutoDetectUnicode(false);
        return QString::fromLatin1(stream.codec()->name());
    }
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    stream.setCodec(utf8);
    stream.setAutoDetectUnicode(true);
    // The stream switches codec only once it reads, so look at the mark here.
    return QString::fromLatin1(QTextCodec::codecForUtfText(device.peek(4), utf8)->name());
}

qint64 estimatedCharacterCount(qint64 bytes, const QString &codecName)
{
    if (codecName.contains(QLatin1String("-16")))
        return bytes / 2;
    if (codecName.contains(QLatin1String("-32")))
        return bytes / 4;
    return bytes;
}

TextReadResult readTextFile(const TextReadOptions &options, const ReadProgress &progress)
{
    if (isStructuredFormat(options.fileType)) {
        QString text;
        TextReadResult opened;
        bool looksLikeText = true;
        if (!readWholeTextFile(options, text, opened, &looksLikeText))
            return opened;
        QTextCodec *codec = QTextCodec::codecForName(opened.encoding.toLatin1());
        TextReadResult result = readsFileBytes(options, codec) ? readVCardBytes(text, codec, options, progress)
                                                               : readStructuredText(text, options, progress);
        // Bytes of a file that is no text are no news.
        if (result.undecodable.count() == 0 || !looksLikeText)
            result.undecodable = opened.undecodable;
        result.encoding = opened.encoding;
        result.information = opened.information + result.information;
        result.warnings = opened.warnings + result.warnings;
        // JSON is read as UTF-8 whatever the option says.
        result.warnings.append(result.undecodable.lineWarning(
            opened.encoding, options.fileType == FileFormat::Json
                                 ? QStringLiteral("JSON text is read as UTF-8.")
                                 : QStringLiteral("Set 'Encoding' option to the file's encoding.")));
        result.warnings.removeAll(QString());
        return result;
    }
    TextReadResult result;
    result.fixedWidths = options.fixedWidths;
    QFile file(options.path);
    QTextStream stream;
    std::unique_ptr<QIODevice> whole;
    bool looksLikeText = true;
    if (!openTextFile(file, stream, whole, options, result, &looksLikeText))
        return result;
    readStream(stream, estimatedCharacterCount(file.size(), result.encoding), options, result, progress);
    tellOwnReplacementsApart(options, result);
    // Bytes of a file that is no text are no news.
    if (looksLikeText && result.state != ItemStatus::Error && result.undecodable.count() > 0)
        result.warnings.append(result.undecodable.warning(result.encoding));
    return result;
}

bool readWholeTextFile(const TextReadOptions &options, QString &text, TextReadResult &result,
                       bool *looksLikeText)
{
    QFile file(options.path);
    if (!openFile(file, options, result))
        return false;
    QTextCodec *codec = wholeTextCodec(file, options, result);
    result.encoding = QString::fromLatin1(codec->name());
    bool isText = true;
    checkOpenedFile(file, options, result, &isText);
    if (looksLikeText)
        *looksLikeText = isText;
    try {
        // The vCard reader decodes its bytes a property at a time.
        decodeWholeFile(file, readsFileBytes(options, codec) ? QTextCodec::codecForMib(4) : codec, text,
                        result.undecodable);
    } catch (const std::bad_alloc &) {
        text.clear();
        result.setTooBigToRead(options.path);
        return false;
    }
    // Bytes of a file that is no text are no news.
    if (!isText)
        result.undecodable = UndecodableText();
    return true;
}

TextReadResult readTextContent(const QString &text, const TextReadOptions &options,
                               const ReadProgress &progress)
{
    if (isStructuredFormat(options.fileType))
        return readStructuredText(text, options, progress);
    TextReadResult result;
    result.fixedWidths = options.fixedWidths;
    if (options.fileType == FileFormat::FixedWidth) {
        readFixedWidth(splitLines(text, options.ignoreEmptyRows), options, result, progress);
        result.state = ItemStatus::UpToDate;
        return result;
    }
    QString source = text;
    QTextStream stream(&source, QIODevice::ReadOnly);
    readStream(stream, text.size(), options, result, progress);
    return result;
}
