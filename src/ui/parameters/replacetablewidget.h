#pragma once

#include "transform/replaceterm.h"
#include "ui/parameters/termstablewidget.h"

// The terms of a replace, one row each: the match type, the text to replace
// and the text to put in its place.
class ReplaceTableWidget : public TermsTableWidget
{
    Q_OBJECT

public:
    explicit ReplaceTableWidget(QWidget *parent = nullptr);
    ~ReplaceTableWidget() override;

    // Replaces all rows; emits nothing.
    void setTerms(const QList<ReplaceTerm> &terms);
    // Fills an existing row, with the table's signals blocked.
    void setTerm(int row, const ReplaceTerm &term);
    // A row without its three cells is skipped.
    QList<ReplaceTerm> terms() const;

public slots:
    void onUp();
    void onDown();
    void onCopy();
    void onComboChanged();

protected:
    void appendNewTerm() override;
    void appendPastedTerms(const QList<QStringList> &lines) override;
    QString pastedLineProblem(const QStringList &fields) const override;
    QString pasteFormatHelp() const override;
    void updateCellStates() override { onComboChanged(); }

private:
    void appendTerm(const ReplaceTerm &term);
    void moveRows(void (TableWidget::*move)());

    QStringList m_matchTypeTexts;
};
