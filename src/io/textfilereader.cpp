#include "io/textfilereader.h"

#include "core/paths.h"
#include "core/textutilities.h"
#include "io/delimitedreader.h"
#include "io/fixedwidthreader.h"
#include "io/jsonreader.h"
#include "io/readmemorycheck.h"
#include "io/textfilecheck.h"
#include "io/textreadoptions.h"
#include "io/textreadresult.h"
#include "io/vcardreader.h"
#include "io/xmlreader.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>

#include <new>

namespace {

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

// looksLikeText, when given, tells whether the file's start is text at all.
bool openTextFile(QFile &file, QTextStream &stream, const TextReadOptions &options,
                  TextReadResult &result, bool *looksLikeText = nullptr)
{
    const bool regular = !isNonRegularFile(options.path);
    if (!regular || !file.open(QIODevice::ReadOnly)) {
        // Never silent: the file is there, so the user needs the reason.
        result.warnings.append(regular ? QStringLiteral("Unable to open '%1': %2")
                                             .arg(QDir::toNativeSeparators(options.path), file.errorString())
                                       : nonRegularFileText(options.path));
        result.state = ItemStatus::Error;
        result.propagateState = true;
        return false;
    }
    result.encoding = setUpTextStream(stream, file, options);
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
    return true;
}

} // namespace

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
        if (!readWholeTextFile(options, text, opened))
            return opened;
        TextReadResult result = readStructuredText(text, options, progress);
        result.encoding = opened.encoding;
        result.information = opened.information + result.information;
        return result;
    }
    TextReadResult result;
    result.fixedWidths = options.fixedWidths;
    QFile file(options.path);
    QTextStream stream;
    bool looksLikeText = true;
    if (!openTextFile(file, stream, options, result, &looksLikeText))
        return result;
    readStream(stream, estimatedCharacterCount(file.size(), result.encoding), options, result, progress);
    // Bytes of a file that is no text are no news.
    if (looksLikeText && result.state != ItemStatus::Error && result.undecodable.count() > 0)
        result.warnings.append(result.undecodable.warning(result.encoding));
    return result;
}

bool readWholeTextFile(const TextReadOptions &options, QString &text, TextReadResult &result)
{
    QFile file(options.path);
    QTextStream stream;
    if (!openTextFile(file, stream, options, result))
        return false;
    try {
        // In blocks, so that a file far past the memory ceiling stops there.
        constexpr qint64 charactersPerBlock = 1 << 20;
        ReadMemoryCheck memory;
        while (!stream.atEnd()) {
            text += stream.read(charactersPerBlock);
            memory.check(text.size());
        }
    } catch (const std::bad_alloc &) {
        text.clear();
        result.setTooBigToRead(options.path);
        return false;
    }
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
