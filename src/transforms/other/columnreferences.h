#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// The column references of a template or script: "$(name)" with a column's
// trimmed name, or "$(n)" with its 1-based number. Names are bound first,
// column by column from the left, then numbers; a bound reference is taken
// out of the text, so where two columns share a name the leftmost one is
// used. The text is split once into literal pieces and column places, so
// cell values put into it are never searched for references again.
class ColumnReferences
{
public:
    ColumnReferences(const QString &text, const QStringList &columnNames);

    // The columns in the order they were bound.
    QList<int> referencedColumns() const { return m_referencedColumns; }
    // The name references that more than one column answers, in the order found.
    QStringList ambiguousTokens() const { return m_ambiguousTokens; }

    // The text with each reference replaced by the cell of its column.
    QString expand(const QStringList &cells) const;
    // The text with each reference replaced by the name the pattern gives
    // its 1-based column number (the pattern's "%1").
    QString withColumnNames(const QString &pattern) const;

private:
    struct Piece
    {
        QString text; // literal text when column is -1
        int column = -1;
    };

    bool hasReferenceStart() const;
    bool bind(const QString &token, int column);

    QVector<Piece> m_pieces;
    QList<int> m_referencedColumns;
    QStringList m_ambiguousTokens;
};
