/*
 * Reads the parts of a zip container through QuaZip and follows the relationships between them.
 * open() checks the zip directory itself before QuaZip sees the file, and the other reads depend
 * on its success. Parts are handed out as devices that read through the one open archive, which
 * has a single current file: finish with one part before opening the next or asking for
 * relationships, and keep the archive alive meanwhile.
 */
#include "io/spreadsheet/xlsxarchive.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QtEndian>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

XlsxArchive::XlsxArchive() = default;

XlsxArchive::~XlsxArchive()
{
    if (m_zip)
        m_zip->close();
}

namespace {

// A little-endian field of the container's records.
template<typename T>
T field(const QByteArray &bytes, int at)
{
    // Does not check the length: callers must make sure that the whole field lies inside bytes.
    return qFromLittleEndian<T>(bytes.constData() + at);
}

// The unpacker walks the central directory field by field for every part
// looked up, and keeps going through an entry whose lengths run far past
// the directory: each entry must end inside it. Containers too large for
// the classic end record are left to the unpacker.
QString centralDirectoryProblem(const QString &path)
{
    QFile file(path);
    // An empty result means no problem was found here. A file that cannot be read is left for the
    // unpacker to refuse.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = file.size();
    // The end record takes 22 bytes and its comment at most 65535, so it must start within the
    // last 65557 bytes.
    const qint64 tailSize = qMin<qint64>(size, 22 + 0xFFFF);
    if (!file.seek(size - tailSize))
        return QString();
    const QByteArray tail = file.read(tailSize);
    const int end = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // The second signature belongs to the 20-byte locator that stands right before the end record
    // in a zip64 container.
    if (end < 0 || end + 22 > tail.size() || (end >= 20 && tail.mid(end - 20, 4) == QByteArray("PK\x06\x07", 4)))
        return QString();
    const int entries = field<quint16>(tail, end + 10);
    const quint32 directorySize = field<quint32>(tail, end + 12);
    // Fields filled with ones say that the real values are in the zip64 records.
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFF || field<quint32>(tail, end + 16) == 0xFFFFFFFF)
        return QString();
    // Where the directory really is: data may come before the container.
    const qint64 start = size - tailSize + end - qint64(directorySize);
    // The directory is taken to end where the end record begins: in a file of 1000 bytes without a
    // comment that is 978, and a directory of 200 bytes starts at 778.
    if (start < 0 || !file.seek(start))
        return QStringLiteral("the zip directory is larger than the file");
    const QByteArray directory = file.read(directorySize);
    int at = 0;
    for (int entry = 0; entry < entries; ++entry) {
        // The 46 fixed bytes must be there before the lengths inside them are read.
        if (at + 46 > directory.size() || directory.mid(at, 4) != QByteArray("PK\x01\x02", 4))
            return QStringLiteral("zip directory entry %1 is missing or damaged").arg(entry);
        // The fixed part, then the name, the extra field and the comment.
        const int length = 46 + field<quint16>(directory, at + 28) + field<quint16>(directory, at + 30)
                           + field<quint16>(directory, at + 32);
        // A name of 20 bytes without extra field or comment makes an entry of 66 bytes.
        if (length > directory.size() - at)
            return QStringLiteral("zip directory entry %1 runs past the end of the directory").arg(entry);
        at += length;
    }
    return QString();
}

} // namespace

bool XlsxArchive::open(const QString &path, QString *problem)
{
    const QString damage = centralDirectoryProblem(path);
    if (!damage.isEmpty()) {
        *problem = damage;
        return false;
    }
    m_zip = std::make_unique<QuaZip>(path);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        // Without this, openPart() and the destructor would take the failed archive for an open
        // one.
        m_zip.reset();
        *problem = QStringLiteral("not a zip container");
        return false;
    }
    return true;
}

// Finds the part whatever the case of its name and returns null if it is missing or cannot be
// opened. The caller owns the device.
std::unique_ptr<QIODevice> XlsxArchive::openPart(const QString &partName, qint64 *unpackedSize)
{
    if (!m_zip || !m_zip->setCurrentFile(partName, QuaZip::csInsensitive))
        return nullptr;
    auto file = std::make_unique<QuaZipFile>(m_zip.get());
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    // This is the size the container states, not one measured by unpacking.
    if (unpackedSize)
        *unpackedSize = qMax<qint64>(file->usize(), 0);
    return file;
}

// Copies a part without unpacking it. As the data is never seen unpacked, the caller has to supply
// its checksum in crc and its unpacked size in newInfo. Both files are still open on return.
bool XlsxArchive::copyCompressed(QuaZipFile &in, QuaZipFile &out, const QuaZipNewInfo &newInfo, quint32 crc)
{
    int method = 0;
    int level = 0;
    // The first open fills in method and level, which the second passes on, so their order
    // matters.
    bool copied = in.open(QIODevice::ReadOnly, &method, &level, true)
                  && out.open(QIODevice::WriteOnly, newInfo, nullptr, crc, method, level, true);
    while (copied) {
        const QByteArray bytes = in.read(1 << 20);
        if (bytes.isEmpty())
            break;
        copied = out.write(bytes) == bytes.size();
    }
    return copied;
}

// Keeps the trailing slash, since resolve() simply joins folder and target: "xl/workbook.xml"
// gives "xl/", a part at the root an empty string.
QString XlsxArchive::folderOf(const QString &partName)
{
    const int slash = partName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : partName.left(slash + 1);
}

QString XlsxArchive::resolve(const QString &folder, const QString &target)
{
    QString path = target.startsWith(QLatin1Char('/')) ? target.mid(1) : folder + target;
    // Targets may climb out of the folder ("../worksheets/sheet1.xml").
    QStringList parts;
    // From "xl/drawings/" the target "../worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml". A ".." at the root is dropped.
    for (const QString &part : path.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
    }
    return parts.join(QLatin1Char('/'));
}

QHash<QString, XlsxArchive::Relationship> XlsxArchive::relationships(const QString &partName, QString *error)
{
    const QString folder = folderOf(partName);
    const QString fileName = partName.mid(folder.size());
    QHash<QString, Relationship> result;
    // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels". A part without such a file has
    // no relationships, which is no error.
    const QString part = folder + QStringLiteral("_rels/") + fileName + QStringLiteral(".rels");
    std::unique_ptr<QIODevice> device = openPart(part);
    if (!device)
        return result;
    QXmlStreamReader xml(device.get());
    while (!xml.atEnd() && !xml.hasError()) {
        if (xml.readNext() != QXmlStreamReader::StartElement
            || xml.name() != QLatin1String("Relationship"))
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        Relationship relationship;
        const QString type = attributes.value(QLatin1String("Type")).toString();
        // Keeps what follows the last slash of the type, or all of it if there is none.
        relationship.type = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
        relationship.external = attributes.value(QLatin1String("TargetMode")) == QLatin1String("External");
        const QString target = attributes.value(QLatin1String("Target")).toString();
        // External targets are not parts of the container and stay as written.
        relationship.target = relationship.external ? target : resolve(folder, target);
        result.insert(attributes.value(QLatin1String("Id")).toString(), relationship);
    }
    // What was read before the error is still returned. On success error is left untouched, so the
    // caller should pass it in empty.
    if (xml.hasError())
        *error = QStringLiteral("%1: %2").arg(part, xml.errorString());
    return result;
}
