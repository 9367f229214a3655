#include "transforms/transformkinds.h"

#include "transform/transformregistry.h"
#include "transforms/other/transformclone.h"
#include "transforms/other/transformhash.h"
#include "transforms/other/transformimpute.h"
#include "transforms/other/transformjavascript.h"
#include "transforms/other/transformoutliers.h"
#include "transforms/other/transformrandom.h"
#include "transforms/other/transformstamp.h"
#include "transforms/other/transformsubstitute.h"
#include "transforms/other/transformtranspose.h"
#include "transforms/other/transformunits.h"
#include "transforms/other/transformuuid.h"
#include "transforms/other/transformverify.h"
#include "transforms/row/transformconcatrows.h"
#include "transforms/row/transformdedupe.h"
#include "transforms/row/transformfilter.h"
#include "transforms/row/transformheader.h"
#include "transforms/row/transformnewrows.h"
#include "transforms/row/transformrownum.h"
#include "transforms/row/transformsample.h"
#include "transforms/row/transformsequence.h"
#include "transforms/row/transformslice.h"
#include "transforms/row/transformsort.h"
#include "transforms/row/transformsplitrows.h"
#include "transforms/row/transformunique.h"

#include <memory>

namespace {

template<typename Kind>
void add(TransformRegistry &registry)
{
    registry.registerKind([] { return std::unique_ptr<Transform>(new Kind); });
}

} // namespace

void registerTransformKinds(TransformRegistry &registry)
{
    registry.addBeforePrototypesStep(&TransformUnits::buildUnitMap);

    // Other
    add<TransformClone>(registry);
    add<TransformHash>(registry);
    add<TransformImpute>(registry);
    add<TransformJavascript>(registry);
    add<TransformOutliers>(registry);
    add<TransformRandom>(registry);
    add<TransformStamp>(registry);
    add<TransformSubstitute>(registry);
    add<TransformTranspose>(registry);
    add<TransformUUID>(registry);
    add<TransformVerify>(registry);

    // Row
    add<TransformConcatRows>(registry);
    add<TransformDedupe>(registry);
    add<TransformFilter>(registry);
    add<TransformHeader>(registry);
    add<TransformNewRows>(registry);
    add<TransformRowNum>(registry);
    add<TransformSample>(registry);
    add<TransformSequence>(registry);
    add<TransformSlice>(registry);
    add<TransformSort>(registry);
    add<TransformSplitRows>(registry);
    add<TransformUnique>(registry);
}
