// The output item's settings that refer to columns of the upstream dataset:
// held by column identity, so that they follow their columns when columns
// are moved, renamed or added upstream; turned into positions only for the
// panel, the document and the writers.
#include "io/outputnode.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "core/textutilities.h"
#include "io/exceloutput.h"

namespace {

// Passed to guessColumnDateFormat only for columns set to Date by hand; automatic columns get
// their date format from columnValueType instead.
const int manualDateSamples = 50;

// The manual value of a column: the hash's entry for the column's identity.
int manualValue(const Node *input, const QHash<ColumnId, int> &manual, DataIndex column)
{
    // Gives 0 here too, the same answer as for a column without an entry, so callers need no
    // separate test for a missing input.
    if (!column.isValid() || !input)
        return 0;
    const ColumnId id = input->dataset().columnId(column);
    // A column with no entry, such as one added upstream after the setting was made, reads as 0.
    return id.isNull() ? 0 : manual.value(id, 0);
}

// Takes one value per column by position and keeps only the nonzero ones, so a missing entry and a
// 0 mean the same. The list 0, 2, 0 stores a single entry: the identity of the second column with
// the value 2.
QHash<ColumnId, int> manualHashFromList(const Node *input, const QList<int> &values)
{
    QHash<ColumnId, int> hash;
    if (!input)
        return hash;
    for (int c = 0; c < values.size(); ++c) {
        const ColumnId id = input->dataset().columnId(c);
        if (values.at(c) != 0 && !id.isNull())
            hash.insert(id, values.at(c));
    }
    return hash;
}

// Stored entries belong to the columns by position; numbers outside
// 0..lastValue count as Automatic and are dropped like Automatic itself.
QHash<ColumnId, int> manualHashFromText(const Dataset &dataset, const QString &text, int lastValue)
{
    QHash<ColumnId, int> hash;
    if (text.isEmpty())
        return hash;
    // With lastValue 5, the entries 0, 3, x and 9 leave one entry, 3 for the second column: 0 is
    // not above zero, x is no number and 9 is out of range. Skipped entries still use up their
    // position, so later ones stay with their columns.
    const QStringList entries = splitUnitSeparated(text);
    for (int c = 0; c < entries.size(); ++c) {
        bool ok = false;
        const int value = entries.at(c).toInt(&ok);
        const ColumnId id = dataset.columnId(c);
        if (ok && value > 0 && value <= lastValue && !id.isNull())
            hash.insert(id, value);
    }
    return hash;
}

// Rewrites the item half of each identity and keeps the other half. With 7 mapped to 12, the
// identity (7, 2) becomes (12, 2), while an identity whose item is not in the map stays as it is.
// The result is built in a second hash, so that an exchange such as 3 to 4 and 4 to 3 cannot
// overwrite an entry not yet moved.
void remapHash(QHash<ColumnId, int> &hash, const QHash<int, int> &itemIds)
{
    QHash<ColumnId, int> remapped;
    for (auto it = hash.constBegin(); it != hash.constEnd(); ++it) {
        const ColumnId id = it.key();
        const auto mapped = itemIds.constFind(id.first());
        remapped.insert(mapped == itemIds.constEnd() ? id : ColumnId(mapped.value(), id.second()),
                        it.value());
    }
    hash = remapped;
}

} // namespace

// Null both for no input and for several; the methods here treat either case as having no columns
// to refer to.
Node *OutputNode::singleInputDataset() const
{
    const QList<Node *> inputs = upstreamNodes(true);
    return inputs.size() == 1 ? inputs.first() : nullptr;
}

int OutputNode::excelColumnFormat(DataIndex column) const
{
    // The mode decides before any stored entry is looked at. Manual formats stay in the hash under
    // the other modes, so returning to Manual finds them again.
    switch (ExcelFormatsMode(m_excelFormatsMode)) {
    case ExcelFormatsMode::General:
        return int(ExcelCellFormat::General);
    case ExcelFormatsMode::Manual:
        return manualValue(singleInputDataset(), m_excelManualFormats, column);
    case ExcelFormatsMode::Automatic:
        break;
    }
    return int(ExcelCellFormat::Automatic);
}

int OutputNode::jsonColumnType(DataIndex column) const
{
    switch (JsonTypesMode(m_jsonTypesMode)) {
    case JsonTypesMode::String:
        return int(JsonValueType::String);
    case JsonTypesMode::Manual:
        // A column without an entry comes back as 0, which jsonColumnTypes then guesses like an
        // automatic one.
        return manualValue(singleInputDataset(), m_jsonManualTypes, column);
    case JsonTypesMode::Automatic:
        break;
    }
    return int(JsonValueType::Automatic);
}

// Asks excelColumnFormat for each column, so the list follows the mode: under General every entry
// is General, whatever the manual hash holds.
QList<int> OutputNode::excelManualFormatList() const
{
    QList<int> formats;
    if (const Node *input = singleInputDataset()) {
        for (int c = 0; c < input->dataset().columnCount(); ++c)
            formats.append(excelColumnFormat(c));
    }
    return formats;
}

QList<int> OutputNode::jsonManualTypeList() const
{
    QList<int> types;
    if (const Node *input = singleInputDataset()) {
        for (int c = 0; c < input->dataset().columnCount(); ++c)
            types.append(jsonColumnType(c));
    }
    return types;
}

// Replaces the whole hash instead of merging, so the list must cover every column whose format is
// to be kept. Without a single input the hash ends up empty.
void OutputNode::setExcelManualFormats(const QList<int> &formats)
{
    m_excelManualFormats = manualHashFromList(singleInputDataset(), formats);
}

void OutputNode::setJsonManualTypes(const QList<int> &types)
{
    m_jsonManualTypes = manualHashFromList(singleInputDataset(), types);
}

int OutputNode::multiFileColumnNumber() const
{
    const Node *input = singleInputDataset();
    if (!input)
        return 0;
    // The identity is looked up in the current dataset, so the number follows the column: moved
    // from the second to the fourth place, it changes from 2 to 4.
    const DataIndex column = input->dataset().columnIndex(m_multiFileColumn);
    return column.isValid() ? column.value() + 1 : 0;
}

ExcelColumnFormats OutputNode::excelColumnFormats(ExcelDateFormats *dateFormats, GuessedColumns *guessed) const
{
    ExcelColumnFormats formats;
    const Node *input = singleInputDataset();
    if (!input)
        return formats;
    const Dataset &data = input->dataset();
    const QStringList knownFormats = settings()->dateFormatList();
    for (int c = 0; c < data.columnCount(); ++c) {
        auto format = ExcelCellFormat(excelColumnFormat(c));
        QString dateFormat;
        if (format == ExcelCellFormat::Automatic) {
            // The guess also fills dateFormat, which is used further down only if the column turns
            // out to be a date.
            switch (data.columnValueType(c, knownFormats, &dateFormat, false)) {
            case ColumnValueType::Number: format = ExcelCellFormat::Number; break;
            case ColumnValueType::Boolean: format = ExcelCellFormat::Boolean; break;
            case ColumnValueType::Date: format = ExcelCellFormat::Date; break;
            case ColumnValueType::Time: format = ExcelCellFormat::Time; break;
            case ColumnValueType::Text: format = ExcelCellFormat::Text; break;
            }
            if (guessed)
                guessed->insert(c);
        } else if (format == ExcelCellFormat::Date) {
            // A manual Date says nothing about how the dates are written, so the date format is
            // still guessed and the column still counts as guessed.
            dateFormat = data.guessColumnDateFormat(c, knownFormats, manualDateSamples).format;
            if (guessed)
                guessed->insert(c);
        }
        // Only date columns get an entry, and callers that don't need date formats may pass null.
        if (format == ExcelCellFormat::Date && dateFormats)
            dateFormats->insert(c, dateFormat);
        formats.insert(c, format);
    }
    return formats;
}

JsonColumnTypes OutputNode::jsonColumnTypes(GuessedColumns *guessed) const
{
    JsonColumnTypes types;
    const Node *input = singleInputDataset();
    if (!input)
        return types;
    const Dataset &data = input->dataset();
    for (int c = 0; c < data.columnCount(); ++c) {
        auto type = JsonValueType(jsonColumnType(c));
        if (type == JsonValueType::Automatic) {
            // The order matters: a column that passes both tests becomes Number, and String takes
            // whatever passes neither.
            if (data.isNumberSyntaxColumn(c))
                type = JsonValueType::Number;
            else if (data.isBooleanColumn(c))
                type = JsonValueType::Boolean;
            else
                type = JsonValueType::String;
            if (guessed)
                guessed->insert(c);
        }
        types.insert(c, type);
    }
    return types;
}

OutputColumnPlan OutputNode::columnPlan() const
{
    OutputColumnPlan plan;
    const Node *input = singleInputDataset();
    if (!input)
        return plan;
    // Only the part that suits the file type is filled; for other types the plan keeps its
    // defaults.
    if (isExcel()) {
        plan.excelFormats = excelColumnFormats(&plan.excelDateFormats, &plan.guessed);
        // The note describes formats the item chose itself, and needs the format maps filled just
        // above.
        if (m_excelFormatsMode == int(ExcelFormatsMode::Automatic))
            plan.excelFormatsNote =
                excelFormatsInformation(input->dataset(), plan.excelFormats, plan.excelDateFormats);
    } else if (fileType() == int(FileFormat::Json)) {
        plan.jsonTypes = jsonColumnTypes(&plan.guessed);
    }
    return plan;
}

void OutputNode::remapColumnIds(const QHash<int, int> &itemIds)
{
    remapHash(m_excelManualFormats, itemIds);
    remapHash(m_jsonManualTypes, itemIds);
}

void OutputNode::refreshParameters()
{
    // Once resolved, the identities are the settings; reading the texts again would undo later
    // changes.
    if (!m_referencesPending)
        return;
    // Read against no columns (no input, or one that failed), the stored
    // column settings would all be lost: they wait for a source with columns.
    const Node *input = singleInputDataset();
    if (!input || input->state() != int(ItemStatus::UpToDate) || input->dataset().hasNoColumns())
        return;
    const Dataset &data = input->dataset();
    bool ok = false;
    const int number = m_multiFileColumnText.trimmed().toInt(&ok);
    // The stored number counts from 1, so "3" means position 2. Zero, a negative number or text
    // that is no number leaves no files column.
    m_multiFileColumn = ok && number > 0 ? data.columnId(number - 1) : ColumnId();
    m_excelManualFormats = manualHashFromText(data, m_excelManualFormatsText, int(ExcelCellFormat::Hyperlink));
    m_jsonManualTypes = manualHashFromText(data, m_jsonManualTypesText, int(JsonValueType::RawData));
    // From here on the document writer takes the settings from the identities, so the texts are
    // dropped together with the pending flag.
    m_multiFileColumnText.clear();
    m_excelManualFormatsText.clear();
    m_jsonManualTypesText.clear();
    m_referencesPending = false;
}
