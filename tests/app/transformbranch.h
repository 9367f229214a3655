// A transform item between an input and an output of its own, for the
// documents that tests run with "-cli".
#pragma once

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "transform/transform.h"

// Adds an item of the prototype's kind at height y, fed by the input and
// written to path (no byte-order mark, LF line ends) by an output of the
// alias; returns its transform, its parameters made for the input.
inline Transform *addTransformBranch(GraphScene &scene, InputNode *in, const Transform &prototype,
                                     const QString &path, const QString &alias, double y)
{
    auto *item = new TransformNode(prototype.clone());
    scene.addItem(item);
    item->setCentre({GraphScene::gridColumnSpacing, y});
    auto *out = new OutputNode(0, path, QString(), alias);
    out->setBom(false);
    out->setLineEndings(int(LineEnding::Unix));
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, y});
    scene.addItem(new Connection(in, item));
    scene.addItem(new Connection(item, out));
    item->transform()->createParameters({in}, true);
    return item->transform();
}
