#include "transforms/transformkinds.h"

#include "transform/transformregistry.h"
#include "transforms/column/transformcalculate.h"
#include "transforms/column/transformcompare.h"
#include "transforms/column/transformconcat.h"
#include "transforms/column/transformcopy.h"
#include "transforms/column/transformgather.h"
#include "transforms/column/transformif.h"
#include "transforms/column/transformmoving.h"
#include "transforms/column/transformnewcol.h"
#include "transforms/column/transformoffset.h"
#include "transforms/column/transformpseudonym.h"
#include "transforms/column/transformremovecols.h"
#include "transforms/column/transformrenamecols.h"
#include "transforms/column/transformreorder.h"
#include "transforms/column/transformreshape.h"
#include "transforms/column/transformsplit.h"
#include "transforms/column/transformsplitname.h"
#include "transforms/column/transformspread.h"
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

    // Column
    add<TransformCalculate>(registry);
    add<TransformCompare>(registry);
    add<TransformConcat>(registry);
    add<TransformCopy>(registry);
    add<TransformGather>(registry);
    add<TransformIf>(registry);
    add<TransformMoving>(registry);
    add<TransformNewCol>(registry);
    add<TransformOffset>(registry);
    add<TransformPseudonym>(registry);
    add<TransformRemoveCols>(registry);
    add<TransformRenameCols>(registry);
    add<TransformReorder>(registry);
    add<TransformReshape>(registry);
    add<TransformSplit>(registry);
    add<TransformSplitName>(registry);
    add<TransformSpread>(registry);

    // Row
    add<TransformFilter>(registry);
    add<TransformHeader>(registry);
    add<TransformRowNum>(registry);
    add<TransformSample>(registry);
    add<TransformSlice>(registry);
    add<TransformSort>(registry);
}
