// Small documents for tests, written as one line.
#pragma once

#include "graph/connection.h"
#include "graph/graphscene.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// Items separated by ";": "I:alias" a file input reading folder/a.csv, "C" an
// input holding pasted text, "O:alias:writeMode[:name]" an output writing
// folder/out/<name or its item number>.csv, "a>b" a connection between the
// items numbered a and b (counted from 0, connections not counted).
inline QList<Node *> buildScene(GraphScene &scene, const QString &description, const QString &folder)
{
    QList<Node *> items;
    for (const QString &part : description.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList fields = part.trimmed().split(QLatin1Char(':'));
        const QString kind = fields.at(0);
        Node *item = nullptr;
        if (kind == QStringLiteral("I")) {
            item = new InputNode(0, folder + QStringLiteral("/a.csv"), QString(), fields.value(1));
        } else if (kind == QStringLiteral("C")) {
            item = new InputNode(0, QStringLiteral("x,y\n1,2\n"));
        } else if (kind == QStringLiteral("O")) {
            const QString name = fields.value(3, QString::number(items.size()));
            auto *output = new OutputNode(0, folder + QStringLiteral("/out/%1.csv").arg(name), QString(),
                                          fields.value(1));
            output->setWriteMode(fields.value(2).toInt());
            item = output;
        } else {
            const QStringList ends = kind.split(QLatin1Char('>'));
            scene.addItem(new Connection(items.at(ends.at(0).toInt()), items.at(ends.at(1).toInt())));
            continue;
        }
        scene.addItem(item);
        item->setCentre({items.size() * 240.0, 0});
        items.append(item);
    }
    return items;
}

// Writes folder/<name>.transform of the items described, with folder/a.csv
// for its inputs to read and the folder out for its outputs; its path.
inline QString writeDescribedDocument(const QString &folder, const QString &name, const QString &description,
                                      bool autoRun)
{
    QFile input(folder + QStringLiteral("/a.csv"));
    if (input.open(QIODevice::WriteOnly))
        input.write("x,y\n1,2\n");
    input.close();
    QDir(folder).mkpath(QStringLiteral("out"));
    GraphScene scene;
    buildScene(scene, description, folder);
    const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".transform");
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, autoRun, &error))
        qWarning() << error;
    return path;
}
