#include "io/spreadsheet/xlsxarchive.h"

#include <QXmlStreamReader>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>

XlsxArchive::XlsxArchive() = default;

XlsxArchive::~XlsxArchive()
{
    if (m_zip)
        m_zip->close();
}

bool XlsxArchive::open(const QString &path)
{
    m_zip = std::make_unique<QuaZip>(path);
    if (!m_zip->open(QuaZip::mdUnzip)) {
        m_zip.reset();
        return false;
    }
    return true;
}

std::unique_ptr<QIODevice> XlsxArchive::openPart(const QString &partName)
{
    if (!m_zip || !m_zip->setCurrentFile(partName, QuaZip::csInsensitive))
        return nullptr;
    auto file = std::make_unique<QuaZipFile>(m_zip.get());
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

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
        relationship.type = type.mid(type.lastIndexOf(QLatin1Char('/')) + 1);
        relationship.external = attributes.value(QLatin1String("TargetMode")) == QLatin1String("External");
        const QString target = attributes.value(QLatin1String("Target")).toString();
        relationship.target = relationship.external ? target : resolve(folder, target);
        result.insert(attributes.value(QLatin1String("Id")).toString(), relationship);
    }
    if (xml.hasError())
        *error = QStringLiteral("%1: %2").arg(part, xml.errorString());
    return result;
}
