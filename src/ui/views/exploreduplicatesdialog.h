#pragma once

#include "core/dataset.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMap>

#include <memory>

class BarDelegate;

namespace Ui {
class ExploreDuplicatesDialog;
}

// "Explore Duplicates": runs the Dedupe transform's duplicate search on its
// input with options the user may try out (columns, exact or fuzzy, case,
// white space, punctuation), shows the rows grouped with the duplicates
// coloured, and sums up the matches. The caller reads the options back
// after OK.
class ExploreDuplicatesDialog : public QDialog
{
    Q_OBJECT

public:
    // checkedColumns: 1-based; a closeness of 100 means exact matching.
    ExploreDuplicatesDialog(QWidget *parent, const Dataset *input, const QList<int> &checkedColumns, int closeness,
                            bool caseSensitive, bool ignoreWhitespace, bool ignorePunctuation);
    ~ExploreDuplicatesDialog() override;

    QList<int> checkedColumns() const;
    int matchType() const;
    int spinBoxValue() const;
    bool caseSensitive() const;
    bool ignoreWhitespace() const;
    bool ignorePunctuation() const;

    const Dataset &resultDataset() const { return m_result; }

    void updateFuzzyControls();
    void updateTableControls();
    void updateRunButton();

public slots:
    void onRunTip();
    void onColumnsChanged();
    void onCurrentMatchComboChanged();
    void onNextClicked();
    void onPrevClicked();
    void onRun();
    void onStop();
    void onProcessed(double progress, int nonDupesFound, int dupesFound);
    void onPopulateTable();
    void onHideUncheckedChanged();
    void onHideNonDupeRowsChanged();

private:
    void fillSummaries(const QMap<int, int> &byCloseness, int duplicates, const QMap<int, int> &byMatches,
                       int nonDuplicates, int threshold);

    std::unique_ptr<Ui::ExploreDuplicatesDialog> m_ui;
    const Dataset *m_input;
    Dataset m_result;
    BarDelegate *m_barDelegate;
};
