#include "transforms/transformkinds.h"

#include "transform/transformregistry.h"
#include "transforms/merge/transformcross.h"
#include "transforms/merge/transforminterpolate.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformlookup.h"
#include "transforms/merge/transformstack.h"
#include "transforms/merge/transformsubtract.h"
#include "transforms/other/transformunits.h"
#include "transforms/row/transformfilter.h"
#include "transforms/row/transformheader.h"
#include "transforms/row/transformrownum.h"
#include "transforms/row/transformsample.h"
#include "transforms/row/transformslice.h"
#include "transforms/row/transformsort.h"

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

    // Merge
    add<TransformCross>(registry);
    add<TransformInterpolate>(registry);
    add<TransformIntersect>(registry);
    add<TransformJoin>(registry);
    add<TransformLookup>(registry);
    add<TransformStack>(registry);
    add<TransformSubtract>(registry);

    // Row
    add<TransformFilter>(registry);
    add<TransformHeader>(registry);
    add<TransformRowNum>(registry);
    add<TransformSample>(registry);
    add<TransformSlice>(registry);
    add<TransformSort>(registry);
}
