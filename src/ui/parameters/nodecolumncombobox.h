#pragma once

#include "ui/widgets/columncombobox.h"

class SourceItem;

// "<None selected>" followed by the columns of an item (entry i is column i - 1).
class NodeColumnComboBox : public ColumnComboBox
{
    Q_OBJECT

public:
    explicit NodeColumnComboBox(QWidget *parent = nullptr);

    // Refills from the item's current result, whatever its state, keeping the
    // current entry while it is still there. Emits nothing.
    void setNode(const SourceItem *node);
};
