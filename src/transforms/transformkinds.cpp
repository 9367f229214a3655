/*
 * Fills the transform registry with one factory for each transform class named below. The
 * registration function first hands over a step to be run before prototypes exist, then goes
 * through the classes group by group, calling a small template helper for each. The helper turns
 * the class into a lambda that makes a new object of it and gives it out as a Transform pointer,
 * so the registry needs no knowledge of the concrete classes. The registry passed in is the only
 * state touched, and nothing is kept here.
 */
#include "transforms/transformkinds.h"

#include "transform/transformregistry.h"
#include "transforms/merge/transformcross.h"
#include "transforms/merge/transforminterpolate.h"
#include "transforms/merge/transformintersect.h"
#include "transforms/merge/transformjoin.h"
#include "transforms/merge/transformlookup.h"
#include "transforms/merge/transformstack.h"
#include "transforms/merge/transformsubtract.h"
#include "transforms/format/transformcase.h"
#include "transforms/format/transformchop.h"
#include "transforms/format/transformdateformat.h"
#include "transforms/format/transformdecode.h"
#include "transforms/format/transformextract.h"
#include "transforms/format/transformfilldown.h"
#include "transforms/format/transforminsert.h"
#include "transforms/format/transformnumbase.h"
#include "transforms/format/transformnumberformat.h"
#include "transforms/format/transformpad.h"
#include "transforms/format/transformreplacemulti.h"
#include "transforms/format/transformscale.h"
#include "transforms/format/transformslide.h"
#include "transforms/format/transformunfill.h"
#include "transforms/format/transformwhitespace.h"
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
#include "transforms/analysis/transformcluster.h"
#include "transforms/analysis/transformcorrelate.h"
#include "transforms/analysis/transformcount.h"
#include "transforms/analysis/transformdiff.h"
#include "transforms/analysis/transformngram.h"
#include "transforms/analysis/transformpivot.h"
#include "transforms/analysis/transformstats.h"
#include "transforms/analysis/transformsummary.h"
#include "transforms/analysis/transformtotal.h"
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

// Kind appears in no function parameter, so it can't be deduced and each call must name it in
// angle brackets. The class has to derive from Transform, be constructible without arguments and
// leave no pure virtual method open; otherwise its add line fails to compile.
template<typename Kind>
void add(TransformRegistry &registry)
{
    // Each call of the factory makes a separate object and passes its ownership to the caller. The
    // pointer is built as a Transform pointer at once, so the lambdas for different kinds share
    // one return type. The lambda captures nothing and so stays valid after this function returns.
    registry.registerKind([] { return std::unique_ptr<Transform>(new Kind); });
}

} // namespace

// A new kind needs its include above and one add line here; the include alone registers nothing.
// The group comments are only a reading aid, because add passes on neither a category nor an id:
// the class answers both itself, through category() and typeId(). Moving a line to another group
// therefore doesn't change the kind's category. A repeated line would hand the registry a second
// factory for the same class.
void registerTransformKinds(TransformRegistry &registry)
{
    // Only the address is passed here; this line doesn't run the function. It comes ahead of the
    // factories, so the registry already has the step when the first kind arrives.
    registry.addBeforePrototypesStep(&TransformUnits::buildUnitMap);

    // Merge
    add<TransformCross>(registry);
    add<TransformInterpolate>(registry);
    add<TransformIntersect>(registry);
    add<TransformJoin>(registry);
    add<TransformLookup>(registry);
    add<TransformStack>(registry);
    add<TransformSubtract>(registry);
    // Format
    add<TransformCase>(registry);
    add<TransformChop>(registry);
    add<TransformDateFormat>(registry);
    add<TransformDecode>(registry);
    add<TransformExtract>(registry);
    add<TransformFillDown>(registry);
    add<TransformInsert>(registry);
    add<TransformNumBase>(registry);
    add<TransformNumberFormat>(registry);
    add<TransformPad>(registry);
    add<TransformReplaceMulti>(registry);
    add<TransformScale>(registry);
    add<TransformSlide>(registry);
    add<TransformUnfill>(registry);
    add<TransformWhitespace>(registry);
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
    // The lines of a group are sorted by case-sensitive name, which puts UUID before Units, since
    // a capital U sorts before a small n. The includes above use lower-case file names and so have
    // these two the other way round.
    add<TransformUUID>(registry);
    add<TransformUnits>(registry);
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
    // As an example, this line yields a factory whose objects report type id 70 and category Row
    // and take exactly one input, all of it read from the class and none of it stated here.
    add<TransformUnique>(registry);
}
