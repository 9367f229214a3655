#pragma once

#include <QHash>
#include <QString>

#include <memory>

class QIODevice;
class QuaZip;
class QuaZipFile;
struct QuaZipNewInfo;

// The zip container of an .xlsx file and its relationship parts. Part names
// are paths inside the container without a leading "/", found regardless of
// letter case as the package format asks.
class XlsxArchive
{
public:
    struct Relationship
    {
        QString type;   // the last part of the type address ("worksheet")
        QString target; // a part name, or the address of an external target
        bool external = false;
    };

    XlsxArchive();
    ~XlsxArchive();

    // False with the reason when the file is no sound zip container.
    bool open(const QString &path, QString *problem);
    // A device that reads the part as it is unpacked; null when the part is
    // missing. Only one part may be open at a time. unpackedSize, when
    // given, receives the size the container declares for the part.
    std::unique_ptr<QIODevice> openPart(const QString &partName, qint64 *unpackedSize = nullptr);

    // The relationships of a part ("" for the package itself), by id, with
    // internal targets resolved to part names. A relationship part that is
    // there but cannot be read gives its reason in error.
    QHash<QString, Relationship> relationships(const QString &partName, QString *error);

    // The folder part of a part name, with a trailing "/" unless empty.
    static QString folderOf(const QString &partName);
    static QString resolve(const QString &folder, const QString &target);
    // Copies the current entry of in, opened on it, to out as its
    // compressed bytes, under newInfo; crc is the entry's. False on failure.
    static bool copyCompressed(QuaZipFile &in, QuaZipFile &out, const QuaZipNewInfo &newInfo, quint32 crc);

private:
    std::unique_ptr<QuaZip> m_zip;
};
