#include "core/resources.h"

#include <QtGlobal>

// Outside any namespace, as Q_INIT_RESOURCE requires.
static void initResourcesOnce()
{
    Q_INIT_RESOURCE(dartfold);
}

void initDartfoldResources()
{
    static const bool done = (initResourcesOnce(), true);
    Q_UNUSED(done)
}
