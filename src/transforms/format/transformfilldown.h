#pragma once

#include "transforms/format/directiontransform.h"

// Fills the empty cells of the selected columns from the neighbouring cell in
// one direction; a run of empty cells takes the value before it.
class TransformFillDown : public DirectionTransform
{
    Q_OBJECT

public:
    TransformFillDown();
    std::unique_ptr<Transform> clone() const override;

protected:
    Dataset transformCells(const Dataset &input, const DirectionOptions &options) override;
};
