/*
 * Offers an item's columns below a fixed first entry for no column, which also gets an empty
 * sample so that names and samples stay aligned by index.
 */
#include "ui/parameters/nodecolumncombobox.h"

#include "ui/parameters/sourcecolumns.h"

NodeColumnComboBox::NodeColumnComboBox(QWidget *parent) : ColumnComboBox(parent)
{
    setNode(nullptr);
    setCurrentIndex(0);
}

void NodeColumnComboBox::setNode(const SourceItem *node)
{
    // A combo without a valid selection falls back to entry 0, "<None selected>".
    int index = currentIndex();
    if (index < 0 || index >= count())
        index = 0;
    const SourceColumns columns = sourceColumns(node);
    setItems(QStringList{QStringLiteral("<None selected>")} + columns.names, QStringList{QString()} + columns.samples,
             index);
}
