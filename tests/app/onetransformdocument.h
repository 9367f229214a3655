// A document of one transform between a CSV input aliased "in" and a CSV
// output aliased "out", built with the program's own items and saved by its
// own writer, for command-line runs.
#pragma once

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/transformregistry.h"

#include "optionvalues.h"

#include <QPair>
#include <QVariant>

// Option values in the form setOptionValue takes, by option name.
using ParameterValues = QList<QPair<QString, QVariant>>;
Q_DECLARE_METATYPE(ParameterValues)

// The items of such a document in their scene: the input reads the file
// input (read once here, so that its columns have the identities the
// options name), the output writes output as plain UTF-8 with LF line ends.
// Options are set on the transform before the document is saved.
class OneTransformScene
{
public:
    OneTransformScene(const QString &input, const QString &kind, const QString &output)
    {
        in = new InputNode(0, input, QString(), QStringLiteral("in"));
        scene.addItem(in);
        // On the grid, where a document that snaps to it keeps its items.
        in->setCentre({0, 0});
        in->process(false, false);
        if (in->state() != int(ItemStatus::UpToDate))
            error = QStringLiteral("the input did not read");
        const Transform *prototype = transformByTypeName(kind);
        if (!prototype) {
            error = QStringLiteral("no transform kind ") + kind;
            return;
        }
        item = new TransformNode(prototype->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        out = new OutputNode(0, output, QString(), QStringLiteral("out"));
        out->setBom(false);
        out->setLineEndings(int(LineEnding::Unix));
        scene.addItem(out);
        out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
        scene.addItem(new Connection(in, item));
        scene.addItem(new Connection(item, out));
        transform()->createParameters({in}, true);
    }

    Transform *transform() const { return item->transform(); }

    // Saves the document; empty on success, else what went wrong.
    QString save(const QString &documentPath)
    {
        if (error.isEmpty())
            saveTransformDocument(scene, QString(), BatchValues(), documentPath, true, &error);
        return error;
    }

    GraphScene scene;
    InputNode *in = nullptr;
    TransformNode *item = nullptr;
    OutputNode *out = nullptr;
    QString error;
};

// Writes such a document at documentPath with the transform's options set
// to the values. Empty on success, else what went wrong.
inline QString writeOneTransformDocument(const QString &documentPath, const QString &input, const QString &kind,
                                         const ParameterValues &values, const QString &output)
{
    OneTransformScene document(input, kind, output);
    if (!document.error.isEmpty())
        return document.error;
    for (const auto &value : values) {
        Parameter *parameter = document.transform()->optionByName(value.first);
        if (!parameter || !setOptionValue(parameter, value.second))
            return QStringLiteral("option ") + value.first;
    }
    return document.save(documentPath);
}
