#pragma once

#include "transforms/format/directiontransform.h"

// Moves the non-empty values of the selected columns into neighbouring empty
// cells, packing them in one direction.
class TransformSlide : public DirectionTransform
{
    Q_OBJECT

public:
    TransformSlide();
    std::unique_ptr<Transform> clone() const override;

protected:
    Dataset transformCells(const Dataset &input, const DirectionOptions &options) override;
};
