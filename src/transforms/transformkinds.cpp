#include "transforms/transformkinds.h"

#include "transform/transformregistry.h"
#include "transforms/analysis/transformcluster.h"
#include "transforms/analysis/transformcorrelate.h"
#include "transforms/analysis/transformcount.h"
#include "transforms/analysis/transformdiff.h"
#include "transforms/analysis/transformngram.h"
#include "transforms/analysis/transformpivot.h"
#include "transforms/analysis/transformstats.h"
#include "transforms/analysis/transformsummary.h"
#include "transforms/analysis/transformtotal.h"
#include "transforms/other/transformunits.h"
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

    // Analysis
    add<TransformCluster>(registry);
    add<TransformCorrelate>(registry);
    add<TransformCount>(registry);
    add<TransformDiff>(registry);
    add<TransformNgram>(registry);
    add<TransformPivot>(registry);
    add<TransformStats>(registry);
    add<TransformSummary>(registry);
    add<TransformTotal>(registry);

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
