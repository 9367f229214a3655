// The document named by DARTFOLD_BENCH_DOCUMENT, loaded into a scene with
// every item kind installed, for the benchmarks that run a whole document.
#pragma once

#include "core/appaccess.h"
#include "graph/graphscene.h"
#include "io/ioitemfactory.h"
#include "io/transformdocument.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include <cstdio>

// Installs the item kinds (the registry must live as long as the scene) and
// loads the document; false, with the reason printed, when there is none.
inline bool loadBenchDocument(TransformRegistry &registry, GraphScene &scene)
{
    registerTransformKinds(registry);
    registry.installPrototypes(*app());
    ItemFactory::install(std::make_unique<IOItemFactory>());

    const QString path = qEnvironmentVariable("DARTFOLD_BENCH_DOCUMENT");
    if (path.isEmpty()) {
        std::fprintf(stderr, "Set DARTFOLD_BENCH_DOCUMENT to a .transform document.\n");
        return false;
    }
    DocumentContent content;
    QString error;
    if (!loadTransformDocument(&scene, path, &content, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}
