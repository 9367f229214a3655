#pragma once

#include "io/spreadsheet/xlsxarchive.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

// The changes a save makes to the parts of a package it carries over: parts
// replaced and parts dropped (with their own relationships), named without
// regard to letter case as the package format asks. The parts themselves
// are read from the package only when asked for.
class XlsxPackageEdits
{
public:
    explicit XlsxPackageEdits(XlsxArchive &package) : m_package(package) {}

    // The part as the edits so far leave it; empty when dropped or missing.
    QByteArray part(const QString &partName) const;
    // The relationships the package gives the part, by id, with those
    // leading to dropped parts left out.
    QHash<QString, XlsxArchive::Relationship> relationships(const QString &partName) const;
    // The part as the package holds it, to be read as it is unpacked; null
    // when missing.
    std::unique_ptr<QIODevice> openOriginal(const QString &partName) const { return m_package.openPart(partName); }
    void replace(const QString &partName, const QByteArray &bytes);
    // The part goes, and its relationships part with it.
    void drop(const QString &partName);
    bool isDropped(const QString &partName) const { return m_dropped.contains(partName.toLower()); }
    // The part's relationships of these ids go.
    void removeRelationships(const QString &partName, const QSet<QString> &ids);

    const QHash<QString, QByteArray> &replaced() const { return m_replaced; }
    const QSet<QString> &dropped() const { return m_dropped; }

    // What the user is told of the changes.
    QStringList warnings;

    static QString relationshipsPartOf(const QString &partName);

private:
    XlsxArchive &m_package;
    QHash<QString, QByteArray> m_replaced; // by lower-case name
    QSet<QString> m_dropped;               // by lower-case name
};
