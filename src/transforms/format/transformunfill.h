#pragma once

#include "transforms/format/directiontransform.h"

// Empties the cells of the selected columns that repeat their neighbour in
// one direction, so that one copy of each run of equal values remains.
class TransformUnfill : public DirectionTransform
{
    Q_OBJECT

public:
    TransformUnfill();
    std::unique_ptr<Transform> clone() const override;

protected:
    Dataset transformCells(const Dataset &input, const DirectionOptions &options) override;
};
