/*
 * Matches the columns read against a schema by exact name and, when the rules allow each
 * difference, rebuilds the input to fit. checkSchema() walks the schema's names first and the
 * input columns left unmatched second, gathering output columns, notes and warnings. An error is
 * only flagged during these walks, so later differences are still listed, and is acted on once
 * both have ended. Without one, buildDataset() turns the gathered columns into a new dataset.
 */
#include "io/schemacheck.h"

#include "io/schema.h"

#include <QtCore/QVector>

namespace {

// Where one column of the rebuilt dataset takes its values from.
struct OutputColumn
{
    QString name;
    int inputColumn = -1; // -1: every row holds fill
    QString fill;
    QString note;
};

QString withNote(const QString &text, const QString &note)
{
    // The note's arg() applies to the bracketed literal alone, so a percent sign in text is left
    // as it is.
    return note.isEmpty() ? text : text + QStringLiteral(" [%1]").arg(note);
}

QString columnLine(int position, const QString &name, const QString &note)
{
    // The two-argument arg() fills both places in one pass: a column named "%2" is printed as
    // such, not replaced again. That is why the position is passed as a string.
    return withNote(QStringLiteral("Column position=%1 name='%2'").arg(QString::number(position), name), note);
}

Dataset buildDataset(const Dataset &input, const QVector<OutputColumn> &columns)
{
    Dataset result;
    // With no output columns the result has no rows either, however many the input had.
    if (columns.isEmpty())
        return result;
    const int rows = input.rowCount();
    result.resize(rows, columns.size());
    QStringList names;
    names.reserve(columns.size());
    for (const OutputColumn &column : columns)
        names.append(column.name);
    result.setHeader(names);
    // The cells come from the input (already pooled there) or from one
    // shared fill text, so rows are set directly.
    for (int r = 0; r < rows; ++r) {
        const QStringList &source = input.constRow(r);
        QStringList values;
        values.reserve(columns.size());
        // Each row gets one value per output column, which keeps it at the width set by resize().
        // value() yields an empty string where a source row is too short.
        for (const OutputColumn &column : columns)
            values.append(column.inputColumn < 0 ? column.fill : source.value(column.inputColumn));
        result.row(r) = std::move(values);
    }
    return result;
}

} // namespace

SchemaCheckResult checkSchema(const Dataset &input, const Schema &schema)
{
    SchemaCheckResult result;
    const QStringList names = input.columnNames();
    result.inputColumnNames = names;
    if (!schema.inUse)
        return result;
    // The names agree in number, order and spelling, so replacesDataset stays false and no cell is
    // copied.
    if (names == schema.columnNames) {
        result.information.append(QStringLiteral("Input matches schema."));
        return result;
    }

    QVector<bool> matched(names.size(), false);
    QVector<QString> inputNotes(names.size());
    // The order of this list is the column order of the rebuilt dataset.
    QVector<OutputColumn> columns;
    bool error = false;

    for (int i = 0; i < schema.columnNames.size(); ++i) {
        const QString &name = schema.columnNames.at(i);
        const QString fill = schema.missingValues.value(i);
        // Takes the first input column of this name not yet matched, so duplicates pair up from
        // left to right. With schema A, B, A and input B, A, A, the first A takes position 2 and
        // the last A position 3.
        int j = 0;
        while (j < names.size() && (matched.at(j) || names.at(j) != name))
            ++j;
        if (j == names.size()) {
            if (schema.missingCols == 0) {
                columns.append({name, -1, fill, QStringLiteral("Added missing")});
                result.warnings.append(
                    QStringLiteral("Schema change: Added missing column '%1' with values '%2' to "
                                   "position %3.")
                        .arg(name, fill, QString::number(i + 1)));
            } else {
                error = true;
                result.warnings.append(QStringLiteral("Schema error: Missing column '%1'.").arg(name));
            }
            continue;
        }
        matched[j] = true;
        // Positions in the input and the schema are compared, so one missing column puts those
        // after it out of order: with schema A, B and input B, column B counts as moved from 1 to
        // 2.
        if (j == i) {
            inputNotes[j] = QStringLiteral("No change");
            columns.append({name, j, QString(), QStringLiteral("No change")});
        } else if (schema.reorderCols == 0) {
            inputNotes[j] = QStringLiteral("Out of order, moved to position %1").arg(i + 1);
            columns.append({name, j, QString(),
                            QStringLiteral("Out of order, moved from position %1").arg(j + 1)});
            result.warnings.append(
                QStringLiteral("Schema change: Moved column '%1' from position %2 to position %3.")
                    .arg(name, QString::number(j + 1), QString::number(i + 1)));
        } else {
            error = true;
            inputNotes[j] = QStringLiteral("Out of order");
            result.warnings.append(
                QStringLiteral("Schema error: Column '%1' at position %2 when %3 expected.")
                    .arg(name, QString::number(j + 1), QString::number(i + 1)));
        }
    }

    for (int j = 0; j < names.size(); ++j) {
        if (matched.at(j))
            continue;
        const QString name = input.columnName(j);
        if (schema.extraCols == 0) {
            // Extras follow the schema's columns in input order: after three schema columns, the
            // first extra goes to position 4.
            const int position = columns.size() + 1;
            inputNotes[j] = QStringLiteral("Extra, added to position %1").arg(position);
            columns.append({name, j, QString(),
                            QStringLiteral("Extra, added from position %1").arg(j + 1)});
            result.warnings.append(
                QStringLiteral("Schema change: Added extra column '%1' from position %2 to "
                               "position %3.")
                    .arg(name, QString::number(j + 1), QString::number(position)));
        } else if (schema.extraCols == 1) {
            // No output column is added, so the values are left out of the rebuilt dataset, with a
            // warning but no failure.
            inputNotes[j] = QStringLiteral("Ignored");
            result.warnings.append(
                QStringLiteral("Schema change: Ignored extra column '%1' at position %2.")
                    .arg(name, QString::number(j + 1)));
        } else {
            error = true;
            inputNotes[j] = QStringLiteral("Extra");
            result.warnings.append(
                QStringLiteral("Schema error: Extra column '%1' at position %2.").arg(name, QString::number(j + 1)));
        }
    }

    result.information << QStringLiteral("Input does not match schema.") << QString()
                       << QStringLiteral("Before schema:");
    for (int j = 0; j < names.size(); ++j)
        result.information.append(columnLine(j + 1, names.at(j), inputNotes.at(j)));

    // After an error the list of columns may lack some of the schema's, so it is dropped here and
    // the result's dataset stays empty.
    if (error) {
        result.failed = true;
        result.warnings.append(QStringLiteral("Schema validation failed."));
        return result;
    }
    result.information << QString() << QStringLiteral("After schema:");
    for (int k = 0; k < columns.size(); ++k)
        result.information.append(columnLine(k + 1, columns.at(k).name, columns.at(k).note));
    result.replacesDataset = true;
    result.dataset = buildDataset(input, columns);
    return result;
}
