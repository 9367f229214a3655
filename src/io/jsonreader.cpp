/*
 * Turns JSON text into a dataset. The text is first parsed as one document; if that fails in a way
 * that fits one object per line, it is read line by line instead. Either way, each record becomes
 * a temporary tree, is flattened into rows and joins one shared table, which fills the dataset
 * only after the whole text was read. Name clashes are collected across all records and reported
 * once at the end.
 */
#include "io/jsonreader.h"

#include "core/textutilities.h"
#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/flattable.h"
#include "io/jsonsyntaxerror.h"
#include "io/jsontree.h"
#include "io/jsonvalue.h"
#include "io/textreadoptions.h"

#include <memory>

namespace {

constexpr qint64 RecordProgressStep = 100;

// Holds a reference and a pointer to objects of the caller, so it must not outlive the readJson
// call that fills it.
struct JsonReadSettings
{
    bool arraysAsRows;
    bool trim;
    bool simplify;
    const ReadProgress &progress;
    JsonNameClashes *clashes;
};

// The messages use the codes and texts of Qt's parser; our own parser's
// error only where Qt's would accept the text.
QJsonParseError parseErrorOf(const QString &text, const QJsonParseError &ownError)
{
    const QJsonParseError error = findJsonSyntaxError(text.toUtf8());
    return error.error == QJsonParseError::NoError ? ownError : error;
}

// Builds the value under a new node of the parent, flattens it from start
// and appends its rows to the table.
void readRecord(const JsonValue &value, DataTreeNode *holder, FlatTable &table,
                const JsonReadSettings &settings, double start, double span)
{
    buildJsonTree(value, QString(), holder, settings.arraysAsRows, settings.trim,
                  settings.simplify, settings.clashes);
    FlatRows rows{QStringList()};
    // start and span give this record's share of the whole progress, so the flattening advances
    // within that part only.
    flattenJsonTree(holder, table, rows, settings.arraysAsRows,
                    TreeProgress{&settings.progress, start, span});
    table.appendRows(rows);
}

// An object is a single record; otherwise each child is one. Without children the loop does not
// run, so the divisions by count never meet zero.
void readDocument(const JsonValue &document, FlatTable &table, const JsonReadSettings &settings)
{
    const std::unique_ptr<DataTreeNode> root(
        new DataTreeNode(nullptr, QString(), QString(), DataTreeNode::DatasetKind));
    if (document.type == JsonValue::Object) {
        readRecord(document, root.get(), table, settings, 0.0, 1.0);
        return;
    }
    const qint64 count = qint64(document.children.size());
    for (qint64 i = 0; i < count; ++i) {
        reportReadProgress(settings.progress, i, count, RecordProgressStep);
        // Each record is destroyed once flattened: nothing of it is needed later.
        const std::unique_ptr<DataTreeNode> holder(
            new DataTreeNode(root.get(), QString(), QString(), DataTreeNode::DatasetKind));
        // With four records the third (i = 2) starts at 0.5 and covers 0.25.
        readRecord(document.children.at(size_t(i)), holder.get(), table, settings,
                   double(i) / double(count), 1.0 / double(count));
    }
}

// Stops at the first line that fails. Rows of earlier lines are then already in the table, but the
// false result keeps readJson from using them.
bool readLines(const QString &text, FlatTable &table, const JsonReadSettings &settings,
               TextReadResult &result)
{
    const QStringList lines = splitLines(text, true);
    const qint64 count = lines.size();
    for (int i = 0; i < lines.size(); ++i) {
        reportReadProgress(settings.progress, i, count, RecordProgressStep);
        QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        // The ASCII record separator, which JSON text sequences put before a record. Trimming
        // leaves it in place, and the parser would not accept it as part of the value.
        if (line.startsWith(QChar(0x1E)))
            line.remove(0, 1);
        JsonValue value;
        QJsonParseError error;
        const bool parsed = parseJsonDocument(line, value, error);
        // A line must hold an object: an array or a number ends the reading even if it parses.
        if (!parsed || value.type != JsonValue::Object) {
            if (!parsed)
                error = parseErrorOf(line, error);
            result.warnings.append(QStringLiteral("Error parsing JSON lines: at line %1 offset %2: %3.")
                                       .arg(i + 1)
                                       .arg(error.offset)
                                       .arg(error.errorString()));
            return false;
        }
        const std::unique_ptr<DataTreeNode> root(
            new DataTreeNode(nullptr, QString(), QString(), DataTreeNode::DatasetKind));
        readRecord(value, root.get(), table, settings, double(i) / double(count),
                   1.0 / double(count));
    }
    return true;
}

bool readJsonText(const QString &text, FlatTable &table, const JsonReadSettings &settings,
                  TextReadResult &result)
{
    JsonValue document;
    QJsonParseError error;
    if (parseJsonDocument(text, document, error)) {
        readDocument(document, table, settings);
        return true;
    }
    error = parseErrorOf(text, error);
    // Two objects on two lines are not one document: the parser reports garbage after the first,
    // and the text gets a second chance as JSON lines. Other errors are final.
    if (error.error == QJsonParseError::GarbageAtEnd || error.error == QJsonParseError::IllegalValue)
        return readLines(text, table, settings, result);
    QString message = QStringLiteral("Error parsing JSON: %1").arg(error.errorString());
    if (error.offset > 0)
        message += QStringLiteral(" at offset %1").arg(error.offset);
    result.warnings.append(message + QLatin1Char('.'));
    return false;
}

} // namespace

TextReadResult readJson(const QString &text, const TextReadOptions &options,
                        const ReadProgress &progress)
{
    TextReadResult result;
    DataTreeNode::resetLiveCount();
    // The guard also empties the string pool when the reading is left by an exception, such as one
    // thrown from the progress callback.
    const StringPoolRelease pool(clearJsonStringPool);
    FlatTable table;
    JsonNameClashes clashes;
    const JsonReadSettings settings{options.jsonArraysAsRows == ReshapeDirection::Long,
                                    options.trimWhitespace, options.simplifyWhitespace, progress, &clashes};
    const bool read = readJsonText(text, table, settings, result);
    // Cleared here already, so the pool's memory is not held while the dataset is filled.
    clearJsonStringPool();
    // The count goes in first and the two names together in one call, so a key that contains "%3"
    // stays as it is.
    if (read && clashes.count > 0)
        result.warnings.append(QStringLiteral("%1 key(s) give the name of another key of the same object and "
                                              "are read into numbered columns, the first '%2' as '%3'.")
                                   .arg(clashes.count)
                                   .arg(clashes.firstKey, clashes.firstName));
    if (read && clashes.repeatedKeys > 0)
        result.warnings.append(QStringLiteral("%1 key(s) repeat a key of the same object; only the last value "
                                              "of each is read, the first '%2'.")
                                   .arg(clashes.repeatedKeys)
                                   .arg(clashes.firstRepeatedKey));
    // After a failure the dataset stays empty and the partly filled table is dropped.
    if (read) {
        table.fillDataset(result.dataset, options.ignoreEmptyRows);
        result.state = ItemStatus::UpToDate;
    } else {
        result.state = ItemStatus::Error;
    }
    return result;
}
