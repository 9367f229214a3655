/*
 * Fills the function slots of the installed PanelViews with the windows of the dataset views. Each
 * explorer runs as a modal dialog on the stack: the choice passed by reference sets its starting
 * values, and after OK the dialog's values are written back into it. On cancel the slot returns
 * false before touching the choice, so the result tells the caller whether anything was chosen.
 */
#include "ui/views/panelwindows.h"

#include "core/dataset.h"
#include "ui/panels/panelviews.h"
#include "ui/views/datatableview.h"
#include "ui/views/exploreduplicatesdialog.h"
#include "ui/views/explorekeysdialog.h"

void installPanelWindows()
{
    PanelViews &views = PanelViews::installed();
    views.showColumnFrequencies = [](DataTableView *view, int column) { view->showColumnFrequencies(column); };
    views.exploreDuplicates = [](QWidget *parent, const Dataset &dataset, DuplicatesChoice &choice) {
        QList<int> checked;
        // The choice counts columns from 0 and the dialog from 1: columns 0 and 3 go in as 1 and
        // 4, and are reduced by one again after OK.
        for (const int column : qAsConst(choice.columns))
            checked.append(column + 1);
        ExploreDuplicatesDialog dialog(parent, &dataset, checked, choice.closeness, choice.caseSensitive,
                                       choice.ignoreSpaces, choice.ignorePunctuation);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice.columns.clear();
        for (const int number : dialog.checkedColumns())
            choice.columns.append(number - 1);
        choice.matchType = dialog.matchType();
        // The spin box's value, also for exact matching, as the panel writes it back.
        choice.closeness = dialog.spinBoxValue();
        choice.caseSensitive = dialog.caseSensitive();
        choice.ignoreSpaces = dialog.ignoreWhitespace();
        choice.ignorePunctuation = dialog.ignorePunctuation();
        return true;
    };
    views.exploreKeys = [](QWidget *parent, Node *top, Node *bottom, KeysChoice &choice) {
        // Key columns pass unshifted both ways, as the choice shares the dialog's numbering, in
        // which 0 means no key.
        ExploreKeysDialog dialog(parent, top, choice.topKeyColumn, bottom, choice.bottomKeyColumn,
                                 choice.caseSensitive);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        choice.topKeyColumn = dialog.topKeyColumn();
        choice.bottomKeyColumn = dialog.bottomKeyColumn();
        choice.caseSensitive = dialog.caseSensitive();
        return true;
    };
}
