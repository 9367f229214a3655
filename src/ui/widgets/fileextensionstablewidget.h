#pragma once

#include "ui/parameters/tablewidget.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QComboBox;

// The editable table of file extensions and the format each stands for, on
// the extension pages of the preferences.
class FileExtensionsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    explicit FileExtensionsTableWidget(QWidget *parent = nullptr);

    // The formats the combos offer, and the map the "default" action restores.
    void setFileFormats(const QList<int> &formats, const QMap<QString, int> &defaultMap);
    void setExtensionMap(const QMap<QString, int> &map);
    QMap<QString, int> extensionMap() const;
    // False, with the message, when two rows hold one extension.
    bool validate(QString *message) const;

    // As the map reads an extension: no dots, trimmed, lower case.
    static QString normalizedExtension(const QString &text);

public slots:
    void onAdd();
    void onDel();
    void onDefault();

private:
    void appendRow(const QString &extension, int formatIndex);
    QString rowExtension(int row) const;
    int rowFormat(int row) const;

    // Format names sorted by character code, and the format of each index.
    QStringList m_formatNames;
    QList<int> m_indexFormats;
    QMap<QString, int> m_defaultMap;
};
