/*
 * Turns a dataset into JSON text, one object per row. writeJson picks the rows, builds a
 * DataTreeNode tree for each, has JsonRecordWriter render that tree into a string, and streams the
 * string before the next row starts. The writer walks the tree recursively, writeObject and
 * writeNode calling each other, and appendValueText decides from the column's type how a leaf
 * looks. Its tallies of held and lost values grow across all records, so one writer serves the
 * whole run and the warnings are composed only after the last row.
 */
#include "io/jsonwriter.h"

#include "core/dataset.h"
#include "core/enumtexts.h"
#include "core/memoryceiling.h"
#include "core/numbertext.h"
#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/jsonvalue.h"
#include "io/textwriters.h"
#include "io/writtencharacters.h"
#include "io/writtenrowroom.h"

#include <QtCore/QTextStream>

#include <algorithm>
#include <memory>

namespace {

constexpr int MaxIssueTexts = 5;

// The brackets let a bare scalar such as 12 be parsed as a document. The check for one child then
// refuses text like "1, 2", which parses as an array but would break the member it is written
// into.
bool isRawJsonValue(const QString &text)
{
    // The text in brackets, and the value read from it.
    MemoryCeiling::requireCopy(2.0 * double(text.size()) * sizeof(QChar));
    JsonValue parsed;
    QJsonParseError error;
    return parseJsonDocument(QLatin1Char('[') + text + QLatin1Char(']'), parsed, error)
           && parsed.children.size() == 1;
}

// Keeps references to the type and guess maps, so both must outlive it.
class JsonRecordWriter
{
public:
    JsonRecordWriter(const JsonColumnTypes &types, const GuessedColumns &guessed, int indentSize,
                     const QString &eol, int *issueCount, QStringList *issueTexts)
        : m_types(types), m_guessed(guessed), m_indentSize(qMax(indentSize, 0)), m_eol(eol),
          m_issueCount(issueCount), m_issueTexts(issueTexts)
    {
    }

    // Appends the record (an object at depth 1) of the dataset's row to out.
    void writeRecord(const DataTreeNode &record, int row, bool comma, QString &out)
    {
        // Kept for appendHeldAsString, which notes the row where a column first failed its guess.
        m_row = row;
        writeObject(record, 1, QString(), comma, out);
    }

    // The values of guessed columns written as strings, by column: how
    // many, and the first row.
    const QMap<DataIndex, QPair<int, int>> &heldValues() const { return m_held; }

    // Values of columns that were lost because columns below them made their
    // member an object, by column name.
    const QMap<QString, int> &lostValues() const { return m_lost; }

private:
    void writeNode(const DataTreeNode &node, int depth, const QString &path, bool comma,
                   QString &out)
    {
        if (node.hasChildren()) {
            // With columns a and a.b, a value in a has no place once a is an object. It is counted
            // under the path "a" and the children are written.
            if (!node.value().isEmpty())
                ++m_lost[path];
            writeObject(node, depth, path, comma, out);
            return;
        }
        indent(depth, out);
        appendString(out, node.name());
        out += QLatin1String(": ");
        appendValueText(node, out);
        if (comma)
            out += QLatin1Char(',');
        out += m_eol;
    }

    void writeObject(const DataTreeNode &node, int depth, const QString &path, bool comma,
                     QString &out)
    {
        indent(depth, out);
        // Only the record itself goes without a key. A nameless member further down still gets the
        // key "", since an object's members need one.
        if (node.name().isEmpty() && depth == 1) {
            out += QLatin1Char('{');
        } else {
            appendString(out, node.name());
            out += QLatin1String(": {");
        }
        out += m_eol;
        const QList<DataTreeNode *> &children = node.children();
        for (int i = 0; i < children.size(); ++i) {
            const DataTreeNode &child = *children.at(i);
            writeNode(child, depth + 1, childPath(path, child.name()), i + 1 < children.size(),
                      out);
        }
        indent(depth, out);
        out += QLatin1Char('}');
        if (comma)
            out += QLatin1Char(',');
        out += m_eol;
    }

    // The value as its column's type writes it, appended to out.
    void appendValueText(const DataTreeNode &node, QString &out)
    {
        const QString &value = node.value();
        const JsonValueType type = m_types.value(node.columnIndex(), JsonValueType::String);
        const bool guessed = m_guessed.contains(node.columnIndex());
        switch (type) {
        case JsonValueType::Boolean: {
            bool ok = false;
            // A guessed column passes false for the third argument, so that 1 or 0 is not taken as
            // a truth value there.
            const bool truth = textToBool(value, true, !guessed, &ok);
            if (ok) {
                out += boolToString(truth);
                return;
            }
            // A blank value is not held as a string: it leaves the switch and ends as null.
            if (guessed && !isBlank(value)) {
                appendHeldAsString(value, node.columnIndex(), out);
                return;
            }
            break;
        }
        case JsonValueType::Number:
            // The digits are copied rather than converted to a double and back, so long numbers
            // lose no precision. Trimming drops the blanks around them.
            if (isPlainNumberText(value)) {
                out += value.trimmed();
                return;
            }
            if (guessed && !isBlank(value)) {
                appendHeldAsString(value, node.columnIndex(), out);
                return;
            }
            break;
        case JsonValueType::RawData:
            // An empty raw value is no value; anything else must be JSON
            // itself, or the file would not be JSON.
            if (isBlank(value)) {
                // Returns before addIssue, so a blank raw value is not counted as a misfit.
                out += QLatin1String("null");
                return;
            }
            // Written exactly as it stands, so line breaks and indentation inside the value are
            // kept and not fitted to the record's own.
            if (isRawJsonValue(value)) {
                out += value;
                return;
            }
            break;
        default:
            appendString(out, value);
            return;
        }
        // Reached by values that neither fit their type nor were held as strings. The null keeps
        // the member present and the document valid.
        addIssue(value, type, node.columnIndex());
        out += QLatin1String("null");
    }

    // Without a trimmed copy of a long value.
    static bool isBlank(const QString &value)
    {
        // True for an empty value too, as all_of holds on an empty range.
        return std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.isSpace(); });
    }

    static void appendString(QString &out, const QString &value)
    {
        out += QLatin1Char('"');
        appendJsonEscaped(out, value);
        out += QLatin1Char('"');
    }

    // A value its column's guessed type does not read: kept as it is.
    void appendHeldAsString(const QString &value, DataIndex column, QString &out)
    {
        // A new column starts at (0, 0). The old count is 0 only on the first hit, so misfits in
        // rows 7 and 9 leave (2, 7).
        QPair<int, int> &count = m_held[column];
        if (count.first++ == 0)
            count.second = m_row;
        appendString(out, value);
    }

    void addIssue(const QString &value, JsonValueType type, DataIndex column)
    {
        // Without a counter no texts are collected either, because the counter is what limits
        // them.
        if (!m_issueCount)
            return;
        // Counts on from the caller's value, so the limit on texts spans several calls: starting
        // at 4, the next issue is described and the one after it is only counted.
        ++*m_issueCount;
        if (m_issueTexts && *m_issueCount <= MaxIssueTexts)
            m_issueTexts->append(QStringLiteral("'%1' not of type %2 in column %3.")
                                     .arg(value, valueTypeText(type))
                                     .arg(column.value() + 1));
    }

    void indent(int depth, QString &out) const
    {
        out.append(QString(depth * m_indentSize, QLatin1Char(' ')));
    }

    const JsonColumnTypes &m_types;
    const GuessedColumns &m_guessed;
    int m_indentSize;
    QString m_eol;
    int *m_issueCount;
    QStringList *m_issueTexts;
    QMap<QString, int> m_lost;
    QMap<DataIndex, QPair<int, int>> m_held;
    int m_row = 0;
};

} // namespace

QString jsonEscaped(const QString &text)
{
    QString out;
    appendJsonEscaped(out, text);
    return out;
}

void appendJsonEscaped(QString &out, const QString &text)
{
    reserveForText(out, text.size());
    for (const QChar c : text) {
        // Runs before each append, since an escape adds more characters than the one it replaces.
        ensureEscapeRoom(out);
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '/': out += QLatin1String("\\/"); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
}

void writeJson(QTextStream &stream, const Dataset &dataset, const JsonColumnTypes &columnTypes,
               bool bom, const QString &encoding, int indentSize, bool removeEmpty,
               LineEnding lineEnding, int *issueCount, QStringList *issueTexts,
               QStringList *warnings, ProgressReporter *progress, WrittenPart part,
               const GuessedColumns &guessedColumns)
{
    const bool document = part == WrittenPart::Document;
    // Must come before WrittenCharacters is built, which takes the stream's codec as it is at that
    // moment.
    prepareTextStream(stream, bom, encoding);
    const QString eol = lineEndingChars(lineEnding);

    // Knowing the rows beforehand tells the loop which record is last and gets no comma. The
    // entries are dataset rows, so row numbers in warnings refer to the dataset and not to the
    // position in the output.
    const QVector<int> recordRows = recordRowIndexes(dataset, removeEmpty);

    // A character the encoding cannot hold, and half of one, are written as
    // escapes: nothing is lost, so nothing is told.
    const WrittenCharacters characters(stream.codec(), WrittenCharacters::References::Json,
                                       dataset.columnNames());
    const DataTreeBuilder builder(dataset.columnNames());
    JsonRecordWriter writer(columnTypes, guessedColumns, indentSize, eol, issueCount, issueTexts);
    // Each value and key escaped into the record's text, a long one with
    // the room reserveForText takes for it.
    WrittenRowRoom room(dataset, reservedTextCopies, reservedTextCopies);
    if (document)
        stream << '[' << eol;
    QString out;
    for (int i = 0; i < recordRows.size(); ++i) {
        reportRowProgress(progress, i, recordRows.size());
        room.check(recordRows.at(i));
        // Owned by the loop body, so only one row's tree exists at a time.
        const std::unique_ptr<DataTreeNode> record(
            builder.buildRecord(nullptr, dataset.constRow(recordRows.at(i))));
        // Pruning has to precede writing: writeObject places commas by the number of children it
        // finds.
        if (removeEmpty)
            removeEmptyNodes(record.get());
        // Empties the text but keeps its buffer for the next record.
        out.truncate(0);
        writer.writeRecord(*record, recordRows.at(i), i + 1 < recordRows.size(), out);
        // Can run over the whole record because JSON allows characters outside ASCII only within
        // strings, where an escape is valid too.
        characters.rewrite(out, 0);
        streamText(stream, out);
    }
    // The last record has no comma in either mode, so whoever joins separately written records
    // must add the one between them.
    if (document)
        stream << ']' << eol;
    stream.flush();

    // The tallies are complete only now. Stored rows count from 0, hence the 1 added for the
    // reader.
    if (warnings) {
        const QMap<DataIndex, QPair<int, int>> &held = writer.heldValues();
        for (auto it = held.constBegin(); it != held.constEnd(); ++it)
            warnings->append(QStringLiteral("%1 value(s) in column '%2' did not read as %3 and were written as "
                                            "strings, first in row %4.")
                                 .arg(it.value().first)
                                 .arg(dataset.columnName(it.key()),
                                      valueTypeText(columnTypes.value(it.key(), JsonValueType::String)))
                                 .arg(it.value().second + 1));
        const QMap<QString, int> &lost = writer.lostValues();
        for (auto it = lost.constBegin(); it != lost.constEnd(); ++it)
            warnings->append(QStringLiteral("%1 value(s) of column '%2' not written: JSON cannot "
                                            "hold a value and the members of the columns below it "
                                            "('%2.…') in one member.")
                                 .arg(it.value())
                                 .arg(it.key()));
    }
}
