/*
 * Cuts a text into literal pieces and column places when constructed, and joins them again on
 * request. The constructor starts with the whole text as one literal piece, which bind splits
 * further for each token it finds. Expanding only reads the pieces, so one object can serve many
 * rows.
 */
#include "transforms/other/columnreferences.h"

#include "core/columnvariables.h"

namespace {

const QLatin1String referenceStart("$(");

} // namespace

ColumnReferences::ColumnReferences(const QString &text, const QStringList &columnNames)
{
    m_pieces.append({text, -1});
    const int count = columnNames.size();
    QStringList nameTokens;
    nameTokens.reserve(count);
    for (const QString &name : columnNames)
        nameTokens.append(variableToken(name));

    for (int column = 0; column < count && hasReferenceStart(); ++column) {
        const QString &token = nameTokens.at(column);
        if (!bind(token, column))
            continue;
        m_referencedColumns.append(column);
        // bind has just taken out every occurrence of the token, so a later column of the same
        // name can no longer find it; the clash has to be noted here. Columns A, B, A, A note A's
        // token once.
        for (int later = column + 1; later < count; ++later) {
            if (nameTokens.at(later) == token && !m_ambiguousTokens.contains(token))
                m_ambiguousTokens.append(token);
        }
    }
    for (int column = 0; column < count && hasReferenceStart(); ++column) {
        // bind comes first in the condition so that a number is replaced even when its column is
        // already listed through its name.
        if (bind(columnNumberToken(DataIndex(column)), column)
            && !m_referencedColumns.contains(column))
            m_referencedColumns.append(column);
    }
}

bool ColumnReferences::hasReferenceStart() const
{
    for (const Piece &piece : m_pieces) {
        if (piece.column < 0 && piece.text.contains(referenceStart))
            return true;
    }
    return false;
}

// Splits every literal piece at the token's occurrences.
bool ColumnReferences::bind(const QString &token, int column)
{
    bool found = false;
    QVector<Piece> pieces;
    pieces.reserve(m_pieces.size());
    for (const Piece &piece : qAsConst(m_pieces)) {
        int at = piece.column < 0 ? piece.text.indexOf(token) : -1;
        if (at < 0) {
            pieces.append(piece);
            continue;
        }
        found = true;
        int from = 0;
        while (at >= 0) {
            // Empty literals are left out: "a$(1)b" becomes "a", column 0, "b", while "$(1)" alone
            // becomes a single column place.
            if (at > from)
                pieces.append({piece.text.mid(from, at - from), -1});
            pieces.append({QString(), column});
            from = at + token.size();
            at = piece.text.indexOf(token, from);
        }
        if (from < piece.text.size())
            pieces.append({piece.text.mid(from), -1});
    }
    if (found)
        m_pieces = pieces;
    return found;
}

QString ColumnReferences::expand(const QStringList &cells) const
{
    if (m_pieces.size() == 1 && m_pieces.first().column < 0)
        return m_pieces.first().text;
    QString result;
    // A place whose column lies beyond the given cells adds nothing, so a short row is accepted.
    for (const Piece &piece : m_pieces) {
        if (piece.column < 0)
            result += piece.text;
        else if (piece.column < cells.size())
            result += cells.at(piece.column);
    }
    return result;
}

QString ColumnReferences::withColumnNames(const QString &pattern) const
{
    QString result;
    for (const Piece &piece : m_pieces)
        result += piece.column < 0 ? piece.text : pattern.arg(piece.column + 1);
    return result;
}
