#pragma once

#include "transform/replaceterm.h"
#include "ui/parameters/tablewidget.h"

// The terms of a replace, one row each: the match type, the text to replace
// and the text to put in its place.
class ReplaceTableWidget : public TableWidget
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
    void onAdd();
    void onUp();
    void onDown();
    void onPaste();
    void onCopy();
    void onComboChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void appendTerm(const ReplaceTerm &term);
    void moveRows(void (TableWidget::*move)());

    QStringList m_matchTypeTexts;
};
