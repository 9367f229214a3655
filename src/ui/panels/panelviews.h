#pragma once

#include <QList>

#include <functional>

class DataTableView;
class Dataset;
class Node;
class QWidget;

// What the duplicates explorer starts from and, once accepted, what the user chose.
struct DuplicatesChoice
{
    QList<int> columns; // 0-based, of the upstream dataset
    int matchType = 0;  // 0 exact, 1 fuzzy
    int closeness = 100;
    bool caseSensitive = false;
    bool ignoreSpaces = false;
    bool ignorePunctuation = false;
};

// The key columns of the two datasets compared by the key explorer.
struct KeysChoice
{
    int topKeyColumn = 0;    // the editors' index: 0 none, else the 1-based column
    int bottomKeyColumn = 0;
    bool caseSensitive = false;
};

// The windows of the dataset views that a panel opens, made by the layer that
// builds them and installed at start-up. A panel hides the command whose
// window is not installed, so that no button does nothing.
struct PanelViews
{
    // Shows the most frequent values of the view's column.
    std::function<void(DataTableView *view, int column)> showColumnFrequencies;
    // Modal; true when accepted, with the choice changed in place.
    std::function<bool(QWidget *parent, const Dataset &dataset, DuplicatesChoice &choice)> exploreDuplicates;
    std::function<bool(QWidget *parent, Node *top, Node *bottom, KeysChoice &choice)> exploreKeys;

    static PanelViews &installed();
};
