#pragma once

#include "ui/parameters/tablewidget.h"

// The base of the tables of filter and replace terms: one row per term,
// Insert adds a term, Delete and Backspace remove the selected ones, pasted
// comma-separated lines become terms, and an empty table asks for terms.
class TermsTableWidget : public TableWidget
{
    Q_OBJECT

public:
    TermsTableWidget(QWidget *parent, const QString &emptyHint);

public slots:
    void onAdd();
    // All or nothing: when a line is not a term, no row is added and the
    // user is told which line and why.
    void onPaste();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

    virtual void appendNewTerm() = 0;
    // What a line leaves out comes from the term above it.
    virtual void appendPastedTerms(const QList<QStringList> &lines) = 0;
    // Why a pasted line is not a term, or nothing when it is one.
    virtual QString pastedLineProblem(const QStringList &fields) const = 0;
    // How terms are written, for the message about a line that is not one.
    virtual QString pasteFormatHelp() const = 0;
    // Cells whose use depends on other cells of their row.
    virtual void updateCellStates() = 0;

private:
    const QString m_emptyHint;
};
