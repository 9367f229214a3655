// ".transform" documents: loaded into a scene with every kind of item the
// program knows, then written back.
#include "fuzzsupport.h"

#include "core/settings.h"
#include "graph/graphscene.h"
#include "graph/itemfactory.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "io/transformdocument.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

// One iteration on one input: what carries over to the next is the shared setup and the files in
// the run's folder, as the scene and content are local.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A static initialiser runs this lambda on the first input only. The registry inside is static
    // too, so that it outlives the lambda.
    static const bool installed = [] {
        Application &application = fuzz::application();
        static TransformRegistry registry;
        registerTransformKinds(registry);
        registry.installPrototypes(application);
        Settings::setFileFormatCatalog(fileFormatCatalog());
        ItemFactory::install(std::make_unique<IOItemFactory>());
        return true;
    }();
    Q_UNUSED(installed)
    const QString path = fuzz::writeInput(data, size, QStringLiteral("transform"));
    GraphScene scene;
    DocumentContent content;
    QString error;
    // Only a document that loaded is written back, with the notes, batch values and auto-run flag
    // it came with.
    if (loadTransformDocument(&scene, path, &content, &error))
        saveTransformDocument(scene, content.notes, content.batchValues, fuzz::folder().filePath(QStringLiteral("saved.transform")),
                              content.autoRun, &error);
    return 0;
}
