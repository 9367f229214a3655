/*
 * Cuts the values of one column into pieces, at a text or regex delimiter or by a list of lengths,
 * and puts the pieces into added columns or into repeated rows. execute reads the options into a
 * Cutter, which serves for the whole run: it cuts, pads, limits and orders the pieces of each
 * value and counts the rows it padded or truncated. Lengths are parsed once by parseLengths and
 * applied to each value by splitByLengths. The counts become warnings after the last row.
 */
#include "transforms/column/transformsplit.h"

#include "core/codepoints.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QRegularExpression>
#include <QVector>

#include <algorithm>

namespace {

const QString columnsName = QStringLiteral("Columns");
const QString delimiterTypeName = QStringLiteral("Delimiter_Type");
const QString delimiterName = QStringLiteral("Delimiter");
const QString lengthsName = QStringLiteral("Lengths");
const QString intoName = QStringLiteral("Into");
const QString orderName = QStringLiteral("Order");
const QString keepEmptyName = QStringLiteral("Keep_Empty");
const QString minimumName = QStringLiteral("Min_New_Cols");
const QString maximumName = QStringLiteral("Max_New_Cols");

const QString minimumLabel = QStringLiteral("Min. values");
const QString maximumLabel = QStringLiteral("Max. values");

// Positions among the options.
enum DelimiterType { TextDelimiter = 0, RegexDelimiter = 1, Lengths = 2 };
enum Into { IntoColumns = 0, IntoRows = 1 };
enum Order { CurrentOrder = 0, Alphabetic = 1, Reverse = 2 };

// Gives the number of characters a length covers, whatever its sign, capped at what is left: -3
// with 5 available gives 3, and 9 gives 5. Widening to 64 bits first keeps the absolute value of
// the smallest int from overflowing.
int skipLength(int length, int available)
{
    return int(qMin<qint64>(qAbs(qint64(length)), available));
}

// How the values of one run are cut.
struct Cutter
{
    int type = TextDelimiter;
    QString delimiter;
    QRegularExpression expression;
    SplitLengths lengths;
    bool keepEmpty = false;
    // Both limits apply to delimiters only; execute leaves them at 0 for lengths. It also sees to
    // it that maximum is never below minimum, which pieces() relies on.
    int minimum = 0;
    int maximum = 0;
    int order = CurrentOrder;
    // Running totals over all the calls of pieces(), so one Cutter must be used for all rows.
    int paddedRows = 0;
    int truncatedRows = 0;

    // Cuts one value, then pads it, then orders the result. The steps run in that order, so a
    // limit picks pieces by their place in the value, not by rank: "c,a,b" with a maximum of 2 in
    // alphabetic order gives "a", "c".
    QStringList pieces(const QString &value)
    {
        QStringList pieces;
        if (type == Lengths) {
            // As many pieces as lengths, which hold the value once.
            MemoryCeiling::requireCopy(double(value.size()) * sizeof(QChar));
            pieces = TransformSplit::splitByLengths(value, lengths);
        } else {
            bool more = false;
            pieces = cutAtDelimiters(value, &more);
            // With a minimum of 4, "a,b" becomes "a", "b" and two empty pieces. A value counts as
            // padded or truncated but not both, because a value that hit the maximum already has
            // at least the minimum.
            if (pieces.size() < minimum) {
                while (pieces.size() < minimum)
                    pieces.append(QString());
                ++paddedRows;
            } else if (more) {
                ++truncatedRows;
            }
        }
        // Padding takes part in the ordering, so the empty pieces come first in both the
        // alphabetic and the reversed order. The sort compares character codes, which puts "B"
        // before "a".
        if (order == Alphabetic)
            std::sort(pieces.begin(), pieces.end());
        else if (order == Reverse)
            std::reverse(pieces.begin(), pieces.end());
        return pieces;
    }

private:
    // The pieces between the delimiters, as QString::split cuts them, the
    // first `maximum` of them: the rest are found and left uncut (*more), so
    // that a long value of many delimiters costs no list of every piece.
    // Each piece is checked against the memory ceiling before it is copied.
    QStringList cutAtDelimiters(const QString &value, bool *more) const
    {
        QStringList pieces;
        // A piece's string and its place in the list, beside its characters.
        constexpr double pieceBytes = 48.0;
        // Adds value[start, end) and returns false once the list is full, which tells the caller
        // to stop searching. Empty pieces are dropped before the limit is tested, so they neither
        // use up a place nor mark the value as truncated: "a,b,," with a maximum of 2 is complete
        // unless empties are kept.
        const auto add = [&](int start, int end) {
            if (start == end && !keepEmpty)
                return true;
            if (pieces.size() >= maximum) {
                *more = true;
                return false;
            }
            MemoryCeiling::requireCopy(double(end - start) * sizeof(QChar) + pieceBytes);
            pieces.append(value.mid(start, end - start));
            return true;
        };
        int start = 0;
        if (type == RegexDelimiter) {
            // An invalid pattern gives no pieces, not even the whole value; pieces() may still pad
            // the empty list up to the minimum.
            if (!expression.isValid())
                return pieces;
            // Only the text between matches is kept; captured groups are not. A match may be
            // empty: a pattern that matches between characters cuts "ab" into "a" and "b".
            QRegularExpressionMatchIterator matches = expression.globalMatch(value);
            while (matches.hasNext()) {
                const QRegularExpressionMatch match = matches.next();
                if (!add(start, match.capturedStart()))
                    return pieces;
                start = match.capturedEnd();
            }
        } else {
            // The delimiter must not be empty, or start would never advance; execute returns
            // before cutting in that case. The search resumes after the whole delimiter, so
            // matches don't overlap: "aaa" cut at "aa" leaves an empty piece and "a".
            for (int end; (end = value.indexOf(delimiter, start, Qt::CaseSensitive)) >= 0;
                 start = end + delimiter.size()) {
                if (!add(start, end))
                    return pieces;
            }
        }
        // The text after the last delimiter, or the whole value if there was none.
        add(start, value.size());
        return pieces;
    }
};

QString rowWord(int count)
{
    return count == 1 ? QStringLiteral("row") : QStringLiteral("rows");
}

} // namespace

QSet<QString> TransformSplit::keywords() const
{
    return keywordsWith({"unflatten", "explode", "textsplit", "separate", "multiple", "rows",
                         "delimiters", "into", "splitting", "splitter", "splits"});
}

void TransformSplit::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *column = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, columnsName, QStringLiteral("Column"), input));
    column->selectOnlyColumn();
    column->setToolTip(QStringLiteral("Select the column to split."));

    Parameter *type = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, delimiterTypeName, QStringLiteral("Using"),
        QStringLiteral("Text delimiter"),
        QStringList{QStringLiteral("Text delimiter"), QStringLiteral("Regex delimiter"),
                    QStringLiteral("Lengths")}));
    type->setToolTip(QStringLiteral("Choose whether to split the selected column using a text "
                                    "delimiter, a regex delimiter or lengths."));
    applyDefault(applyDefaults, type);

    Parameter *delimiter = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, delimiterName, QStringLiteral("Delimiter"), QString()));
    delimiter->setToolTip(QStringLiteral("Choose the delimiter to split values on.\nThis will "
                                         "often be a single character of text, such as a Comma "
                                         "or Space."));
    // The built-in delimiter is empty, and execute passes the data through unchanged until there
    // is one.
    applyDefault(applyDefaults, delimiter);

    Parameter *lengths = addOption(std::make_unique<Parameter>(
        ParameterKind::Text, lengthsName, QStringLiteral("Lengths"), QStringLiteral("2,1,*")));
    lengths->setToolTip(QStringLiteral(
        "A comma separated list of the lengths of the values to split into.\n"
        "'*' stands for the remaining characters and may be used once.\n"
        "A '-' in front of a length (or of '*') means those characters are ignored.\n"
        "E.g. '2,1,*' splits 'abcdef' into 'ab', 'c' and 'def';\n"
        "'-2,3' gives 'cde'; '*,2' gives 'abcd' and 'ef'; '2,-*,2' gives 'ab' and 'ef'."));
    applyDefault(applyDefaults, lengths);

    Parameter *into = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, intoName, QStringLiteral("Into"), QStringLiteral("Columns"),
        QStringList{QStringLiteral("Columns"), QStringLiteral("Rows")}));
    into->setToolTip(QStringLiteral("Choose whether to split the column values into multiple "
                                    "columns or multiple rows."));
    applyDefault(applyDefaults, into);

    Parameter *order = addOption(std::make_unique<Parameter>(
        ParameterKind::Selection, orderName, QStringLiteral("Ordering"), QStringLiteral("Current"),
        QStringList{QStringLiteral("Current"), QStringLiteral("Alphabetic"),
                    QStringLiteral("Reverse")}));
    order->setToolTip(QStringLiteral("Choose how to order the values."));
    applyDefault(applyDefaults, order);

    Parameter *keepEmpty = addOption(std::make_unique<Parameter>(
        ParameterKind::Bool, keepEmptyName, QStringLiteral("keep empty"), false));
    keepEmpty->setToolTip(QStringLiteral("Check to keep empty values (consecutive delimiters).\n"
                                         "NB/ Values containing whitespace are not considered "
                                         "empty."));
    applyDefault(applyDefaults, keepEmpty);

    Parameter *minimum = addOption(
        std::make_unique<Parameter>(ParameterKind::Int, minimumName, minimumLabel, 0));
    minimum->setToolTip(QStringLiteral("The minimum number of columns/rows to split each value into."));
    applyDefault(applyDefaults, minimum);

    Parameter *maximum = addOption(
        std::make_unique<Parameter>(ParameterKind::Int, maximumName, maximumLabel, 100));
    maximum->setToolTip(QStringLiteral("The maximum number of columns/rows to split each value "
                                       "into. Ignored if less than the minimum."));
    applyDefault(applyDefaults, maximum);
}

std::unique_ptr<Transform> TransformSplit::clone() const
{
    return cloneAs<TransformSplit>();
}

QString TransformSplit::displayName() const
{
    return QStringLiteral("Split Col");
}

QString TransformSplit::typeName() const
{
    return QStringLiteral("Split");
}

QString TransformSplit::description() const
{
    return QStringLiteral("Split a column into multiple new columns.");
}

ParameterStates TransformSplit::parameterStates() const
{
    const Parameter *type = optionByName(delimiterTypeName);
    if (!type)
        return ParameterStates();
    const int t = type->selectedIndex();
    // Relies on Lengths being the last of the delimiter types. The four delimiter options and the
    // lengths option get opposite states, so one group is on at a time.
    const bool delimited = t < Lengths;
    return {qMakePair(delimiterName, delimited), qMakePair(keepEmptyName, delimited),
            qMakePair(minimumName, delimited), qMakePair(maximumName, delimited),
            qMakePair(lengthsName, t > RegexDelimiter)};
}

// Sorts the tokens into lengths before the star (head) and after it (tail). The tail is stored
// back to front because splitByLengths takes it from the end of the value: "2,-*,3,1" gives head
// {2}, dropRest and tail {1, 3}. A bad token is reported and left out while the rest still count,
// so the result can be usable even when errorText is set.
SplitLengths TransformSplit::parseLengths(const QString &text, QString &errorText)
{
    SplitLengths lengths;
    QStringList errors;
    // Empty parts are kept so that a stray comma, as in "2,,1", reaches the number check instead
    // of vanishing.
    const QStringList tokens = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (const QString &token : tokens) {
        const QString trimmed = token.trimmed();
        const bool star = trimmed == QLatin1String("*");
        if (star || trimmed == QLatin1String("-*")) {
            // The first star decides; a later one of either kind is an error and changes nothing.
            if (lengths.keepRest || lengths.dropRest)
                errors.append(QStringLiteral("Only 1 '*' or '-*' allowed"));
            else if (star)
                lengths.keepRest = true;
            else
                lengths.dropRest = true;
            continue;
        }
        bool ok = false;
        const int length = textToInt(trimmed, false, false, &ok);
        // Zero is refused because the sign of a length says whether its characters are kept or
        // skipped.
        if (!ok || length == 0)
            errors.append(QStringLiteral("unexpected token '%1'").arg(token));
        else if (lengths.keepRest || lengths.dropRest)
            lengths.tail.prepend(length);
        else
            lengths.head.append(length);
    }
    errorText = errors.isEmpty() ? QString()
                                 : QStringLiteral("Badly formed '%1' string: %2")
                                       .arg(lengthsName, errors.join(QStringLiteral(", ")));
    return lengths;
}

// Takes the head lengths from the front, then the tail lengths from the back, and what remains
// belongs to the star. With "2,-1,*,2", "abcdefg" gives "ab", skips "c", takes "fg" from the end
// and leaves "de", so the pieces are "ab", "de", "fg".
QStringList TransformSplit::splitByLengths(const QString &value, const SplitLengths &lengths)
{
    // Lengths count whole characters, so that none is cut in half.
    QString rest = value;
    QStringList pieces;
    // A positive length adds a piece even when nothing is left, so the number of pieces depends on
    // the lengths and not on the value. The head is served first: "abc" with "2,*,2" gives "ab",
    // an empty piece and "c".
    for (const int length : lengths.head) {
        const int end = codePointEnd(rest, skipLength(length, rest.size()));
        if (length > 0)
            pieces.append(rest.left(end));
        rest.remove(0, end);
    }
    // Filled by prepending, since the tail is walked from the last length to the first; this
    // restores the order of the text.
    QStringList tailPieces;
    for (const int length : lengths.tail) {
        const int start = codePointStartFromEnd(rest, skipLength(length, rest.size()));
        if (length > 0)
            tailPieces.prepend(rest.mid(start));
        rest.truncate(start);
    }
    // Without a kept star the remainder is dropped: "2,1" cuts "abcdef" into "ab" and "c".
    if (lengths.keepRest)
        pieces.append(rest);
    pieces.append(tailPieces);
    return pieces;
}

Dataset TransformSplit::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *column = optionByName(columnsName);
    const Parameter *type = optionByName(delimiterTypeName);
    const Parameter *delimiter = optionByName(delimiterName);
    const Parameter *lengths = optionByName(lengthsName);
    const Parameter *into = optionByName(intoName);
    const Parameter *order = optionByName(orderName);
    const Parameter *keepEmpty = optionByName(keepEmptyName);
    const Parameter *minimum = optionByName(minimumName);
    const Parameter *maximum = optionByName(maximumName);
    if (!input || !column || !type || !delimiter || !lengths || !into || !order || !keepEmpty
        || !minimum || !maximum)
        return Dataset();

    const Dataset &source = *input;
    const int number = column->toColumnIndex();
    Cutter cutter;
    cutter.type = type->selectedIndex();
    cutter.delimiter = delimiter->toString();
    cutter.keepEmpty = keepEmpty->toBool();
    cutter.order = order->selectedIndex();
    // Built once here and reused for every row, rather than once per value.
    if (cutter.type == RegexDelimiter)
        cutter.expression = QRegularExpression(cutter.delimiter);
    if (cutter.type == Lengths) {
        QString errorText;
        // Errors only warn; the split goes on with the lengths that were understood, and stops
        // below if there are none.
        cutter.lengths = parseLengths(lengths->toString(), errorText);
        if (!errorText.isEmpty())
            addWarning(errorText);
    }
    // Column numbers count from 1, so a lower one means there is no column to split.
    if (number < 1 || (cutter.type != Lengths && cutter.delimiter.isEmpty())
        || (cutter.type == Lengths && cutter.lengths.isEmpty())) {
        setResultText(QStringLiteral("No changes"));
        return source;
    }
    if (cutter.type != Lengths) {
        cutter.minimum = minimum->toInt();
        // The larger limit wins and is never negative: a minimum of 5 with a maximum of 3 cuts up
        // to 5 pieces and adds the warning below.
        cutter.maximum = qMax(0, qMax(maximum->toInt(), cutter.minimum));
        if (maximum->toInt() < cutter.minimum)
            addWarning(QStringLiteral("'%1' is less than '%2'.").arg(maximumLabel, minimumLabel));
    }

    const DataIndex split(number - 1);
    const int columnCount = source.columnCount();
    const int rowCount = source.rowCount();
    Dataset output;
    if (into->selectedIndex() == IntoRows) {
        // Fresh columns: the rows no longer match the input's one for one.
        output.setColumnCount(columnCount);
        if (source.hasHeader())
            output.setHeader(source.header());
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount);
            MemoryCeiling::requireCopy(source.rowReadBytes(row));
            const QStringList pieces = cutter.pieces(source.cell(row, split));
            // A copy of the row in which only the split cell is replaced for each piece: 1, "a,b"
            // becomes the rows 1, "a" and 1, "b". A value without pieces, such as an empty cell
            // with no minimum and empties not kept, adds no row.
            QStringList values = source.constRow(row);
            for (const QString &piece : pieces) {
                values[split.value()] = piece;
                output.appendRow(values, false);
            }
        }
    } else {
        // Cut every value first, so the dataset is widened once.
        QVector<QStringList> piecesOfRows(rowCount);
        // The largest number of pieces in any row decides how many columns are added; rows with
        // fewer pieces leave their last added cells unset.
        int widest = 0;
        for (int row = 0; row < rowCount; ++row) {
            reportRowProgress(row, rowCount);
            MemoryCeiling::requireCopy(source.cellReadBytes(row, split));
            piecesOfRows[row] = cutter.pieces(source.cell(row, split));
            widest = qMax(widest, piecesOfRows.at(row).size());
        }
        // The split column stays in place and the new ones follow the existing columns.
        // columnCount was read before the widening, so it is the index of the first added column.
        output = source;
        for (int added = 0; added < widest; ++added)
            output.addColumn();
        for (int row = 0; row < rowCount; ++row) {
            const QStringList &pieces = piecesOfRows.at(row);
            for (int piece = 0; piece < pieces.size(); ++piece) {
                MemoryCeiling::requireCopy(double(pieces.at(piece).size()) * sizeof(QChar));
                output.setValue(row, columnCount + piece, pieces.at(piece));
            }
        }
        // Added columns are named after the split one and numbered from 1: "Tag" gives "Tag1",
        // "Tag2".
        if (output.hasHeader()) {
            const QString name = source.columnName(split);
            for (int added = 0; added < widest; ++added)
                output.setColumnName(columnCount + added, name + QString::number(added + 1));
        }
    }

    // The totals are complete only now that each row has been through pieces().
    if (cutter.paddedRows > 0) {
        addWarning(QStringLiteral("%1 %2 split into less than '%3'=%4 value(s), so padded to %4 "
                                  "value(s).")
                       .arg(QString::number(cutter.paddedRows), rowWord(cutter.paddedRows),
                            minimumLabel, QString::number(cutter.minimum)));
    }
    // Shows the limit that was applied, which is the minimum when the maximum option was set below
    // it.
    if (cutter.truncatedRows > 0) {
        addWarning(QStringLiteral("%1 %2 split into more than '%3'=%4 value(s), so truncated to "
                                  "%4 value(s).")
                       .arg(QString::number(cutter.truncatedRows), rowWord(cutter.truncatedRows),
                            maximumLabel, QString::number(cutter.maximum)));
    }

    const int added = output.columnCount() - columnCount;
    setResultText(added == 0 ? QStringLiteral("No changes")
                             : colsText(added) + QStringLiteral(" added"));
    return output;
}
