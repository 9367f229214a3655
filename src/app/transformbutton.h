#pragma once

#include "ui/widgets/actionbutton.h"

class Transform;

// The palette's button of one transform kind. It points at the kind's
// prototype, which the application owns.
class TransformButton : public ActionButton
{
    Q_OBJECT

public:
    TransformButton(Transform *transform, QWidget *parent);

    Transform *transform() const { return m_transform; }

protected:
    QString toolTipText() const override;

private:
    Transform *m_transform;
};
