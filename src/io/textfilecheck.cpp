#include "io/textfilecheck.h"

#include "core/utf8text.h"
#include "io/fileformat.h"

#include <QDir>
#include <QIODevice>
#include <QTextCodec>

namespace {

// The start of the file tells whether it is text at all.
constexpr int firstBlockSize = 1 << 16;
constexpr int utf8Mib = 106;

// C0 and C1 control characters other than those that text holds.
bool isControl(ushort code)
{
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    switch (code) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case 0x1A: // the end mark of old DOS files
    case 0x1B: // the escape of coloured logs
    case 0x1E: // record separator
    case 0x1F: // unit separator, a delimiter
        return false;
    default:
        return control;
    }
}

// What a workbook's first bytes make it, or NoFormat.
FileFormat workbookFormat(const QByteArray &start)
{
    // An .xlsx is a zip whose parts lie under "xl/"; a plain zip is no workbook.
    if (start.startsWith("PK\x03\x04") && start.contains("xl/"))
        return FileFormat::ExcelXlsx;
    if (start.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return FileFormat::ExcelXls;
    return FileFormat::NoFormat;
}

QString notTextReason(const QString &text)
{
    if (text.contains(QChar(0)))
        return QStringLiteral("it holds NUL characters");
    int controls = 0;
    for (const QChar c : text) {
        if (isControl(c.unicode()))
            ++controls;
    }
    if (controls > text.size() / 2)
        return QStringLiteral("it is mostly control characters");
    return QString();
}

QString notTextWarning(const QByteArray &start, const QString &text, const QString &name)
{
    const FileFormat workbook = workbookFormat(start);
    if (workbook != FileFormat::NoFormat)
        return QStringLiteral("'%1' does not look like a text file: it looks like an Excel workbook. "
                              "Set 'Type' option to '%2'.")
            .arg(name, fileFormatName(int(workbook)));
    const QString reason = notTextReason(text);
    if (reason.isEmpty())
        return QString();
    return QStringLiteral("'%1' does not look like a text file: %2. Check the file, and its 'Type' and "
                          "'Encoding' options.")
        .arg(name, reason);
}

// The first multi-byte sequence of a file that is valid UTF-8 and holds
// some; empty otherwise. Stops at the first invalid byte.
QByteArray firstUtf8Sequence(QIODevice &device)
{
    QByteArray block;
    QByteArray carried;
    QByteArray first;
    for (;;) {
        block = carried + device.read(firstBlockSize);
        const bool atEnd = block.size() == carried.size();
        // A sequence cut at the block's end waits for the next block.
        const qsizetype cut = atEnd ? 0 : unfinishedUtf8Tail(block.constData(), block.size());
        const Utf8Census census = utf8Census(block.constData(), block.size() - cut);
        if (census.invalidBytes > 0)
            return QByteArray();
        if (first.isEmpty() && census.multiByteSequences > 0) {
            const uchar lead = uchar(block.at(int(census.firstMultiByte)));
            const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
            first = block.mid(int(census.firstMultiByte), length);
        }
        if (atEnd)
            return first;
        carried = block.right(int(cut));
    }
}

QString looksLikeUtf8Warning(QIODevice &device, QTextCodec *codec)
{
    const QByteArray sequence = firstUtf8Sequence(device);
    if (sequence.isEmpty())
        return QString();
    return QStringLiteral("The file looks like UTF-8 but is read as %1, so that '%2' reads as '%3'. "
                          "Set 'Encoding' option to 'UTF-8'.")
        .arg(QString::fromLatin1(codec->name()), QString::fromUtf8(sequence), codec->toUnicode(sequence));
}

} // namespace

TextFileCheck checkTextFile(QIODevice &device, const QString &path, QTextCodec *codec)
{
    if (!codec)
        codec = QTextCodec::codecForName("UTF-8");
    const QString name = QDir::toNativeSeparators(path);
    const QByteArray start = device.peek(firstBlockSize);
    // The decoded text, so that UTF-16 and UTF-32 hold NUL bytes but no NUL characters.
    const QString text = codec->toUnicode(start);
    if (text.isEmpty())
        return {{QStringLiteral("File '%1' is empty.").arg(name)}, true};
    const QString notText = notTextWarning(start, text, name);
    if (!notText.isEmpty())
        return {{notText}, false};
    TextFileCheck check;
    if (isSingleByteCodec(codec)) {
        const QString warning = looksLikeUtf8Warning(device, codec);
        if (!warning.isEmpty())
            check.warnings.append(warning);
        device.seek(0);
    }
    return check;
}

bool isSingleByteCodec(QTextCodec *codec)
{
    if (!codec || codec->mibEnum() == utf8Mib)
        return false;
    QByteArray high(128, Qt::Uninitialized);
    for (int i = 0; i < high.size(); ++i)
        high[i] = char(0x80 + i);
    return codec->toUnicode(high).size() == high.size();
}
