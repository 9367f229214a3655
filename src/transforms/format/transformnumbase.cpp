#include "transforms/format/transformnumbase.h"

#include "core/enums.h"
#include "core/numbertext.h"
#include "transform/offendingvalues.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

#include <array>

namespace {

const int guessBaseMarker = 1;
// The integer reader and writer know bases 2 to 36 only.
const int lowestBase = 2;
const int highestBase = 36;

bool readsInBase(const QString &text, int base)
{
    bool ok = false;
    text.toLongLong(&ok, base);
    return ok;
}

// Rows whose base a guess takes first; the rest are counted only when one of
// them does not read in it.
const int leadingRows = 25;

// 2, 8, 10 or 16: the base in which most of the first rows' values read (one
// starting with 0x only in 16), the smaller base on a tie; 0 when none reads.
int mostReadBase(const Dataset &dataset, DataIndex column, int rows)
{
    const std::array<int, 4> bases{2, 8, 10, 16};
    std::array<int, 4> counts{};
    for (int row = 0; row < rows; ++row) {
        const QString text = dataset.cell(row, column).trimmed().toLower();
        if (text.isEmpty())
            continue;
        if (text.startsWith(QLatin1String("0x")) && readsInBase(text, 16)) {
            ++counts[3];
            continue;
        }
        for (size_t i = 0; i < bases.size(); ++i) {
            if (readsInBase(text, bases[i]))
                ++counts[i];
        }
    }
    int best = -1;
    for (size_t i = 0; i < bases.size(); ++i) {
        if (counts[i] > 0 && (best < 0 || counts[i] > counts[size_t(best)]))
            best = int(i);
    }
    return best < 0 ? 0 : bases[size_t(best)];
}

// What a run has done so far, kept whole so that a column can start again.
struct RunTotals
{
    qint64 changed = 0;
    qint64 unchanged = 0;
    bool negativeShown = false;
    bool separatorSeen = false;
    OffendingValues nonIntegers;
};

} // namespace

int TransformNumBase::guessBase(const Dataset &dataset, DataIndex column)
{
    const int base = mostReadBase(dataset, column, dataset.rowCount());
    return base == 0 ? 10 : base;
}

QSet<QString> TransformNumBase::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"base", "decimal", "octal", "binary", "hexadecimal"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformNumBase::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    auto from = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("From"),
                                            QStringLiteral("Base from"), guessBaseMarker);
    from->setMinimum(guessBaseMarker);
    from->setMaximum(32);
    from->setSpecialValueText(QStringLiteral("Guess"));
    from->setToolTip(QStringLiteral("The current base. E.g. 2 for binary and 10 for denary.\n"
                                    "'Guess' interprets each column based on the values in that "
                                    "column. \nValues starting with 0x (e.g. 0x123) are "
                                    "interpreted as hexadecimal (base 16)."));
    addOption(std::move(from));

    auto to = std::make_unique<Parameter>(ParameterKind::Int, QStringLiteral("To"),
                                          QStringLiteral("Base to"), 16);
    to->setMinimum(2);
    to->setMaximum(32);
    to->setToolTip(QStringLiteral("The required base. E.g. 16 for hexadecimal."));
    applyDefault(applyDefaults, addOption(std::move(to)));

    const QStringList actions = invalidNumberChoices();
    auto nonNumeric = std::make_unique<Parameter>(ParameterKind::Selection,
                                                  QStringLiteral("Non_Numeric"),
                                                  QStringLiteral("Non-integer"), actions.first(),
                                                  actions);
    nonNumeric->setToolTip(QStringLiteral("What to do with non-integer values.\n(%1=not a number).")
                               .arg(QStringLiteral("NaN")));
    applyDefault(applyDefaults, addOption(std::move(nonNumeric)));
}

std::unique_ptr<Transform> TransformNumBase::clone() const
{
    return cloneAs<TransformNumBase>();
}

QString TransformNumBase::displayName() const
{
    return QStringLiteral("Num Base");
}

QString TransformNumBase::typeName() const
{
    return QStringLiteral("Num_Base");
}

QString TransformNumBase::description() const
{
    return QStringLiteral("Change the number base of integer values, e.g. decimal to hexadecimal.");
}

Dataset TransformNumBase::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *fromOption = optionByName(QStringLiteral("From"));
    const Parameter *toOption = optionByName(QStringLiteral("To"));
    const Parameter *nonNumericOption = optionByName(QStringLiteral("Non_Numeric"));
    if (!columnsOption || !fromOption || !toOption || !nonNumericOption)
        return Dataset();

    const Dataset &input = inputs.first()->dataset();
    Dataset output = input;
    const QList<DataIndex> columns = selectedColumns(*columnsOption);
    if (columns.isEmpty()) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }
    // Bases beyond what the reader and writer know can only come from a
    // document: they are brought to the nearest known base, and anything
    // below 2 to read from means Guess.
    const int fromValue = fromOption->toInt();
    const int baseFrom = fromValue <= guessBaseMarker ? guessBaseMarker
                                                      : qMin(fromValue, highestBase);
    const int baseTo = qBound(lowestBase, toOption->toInt(), highestBase);
    const int action = nonNumericOption->selectedIndex();
    const QString replacement = invalidNumberReplacement(action);
    if (baseFrom == baseTo) {
        addWarning(QStringLiteral("'%1' and '%2' values are the same.")
                       .arg(fromOption->label(), toOption->label()));
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    RunTotals totals;
    const int rowCount = output.rowCount();
    for (int k = 0; k < columns.size(); ++k) {
        reportProgress(double(k) / columns.size());
        const DataIndex column = columns.at(k);
        // A guess starts from the base of the first rows. While every value
        // reads in it, it also wins the count of every row; at the first that
        // does not, every row is counted, and on another base the column
        // starts again.
        int base = baseFrom;
        bool checking = false;
        if (baseFrom == guessBaseMarker) {
            base = mostReadBase(input, column, qMin(rowCount, leadingRows));
            checking = base != 0;
            if (!checking)
                base = guessBase(input, column);
        }
        const RunTotals before = totals;
        for (int row = 0; row < rowCount; ++row) {
            const QString &text = output.cell(row, column);
            bool ok = false;
            const qlonglong value = text.toLongLong(&ok, base);
            if (!ok && checking && !text.trimmed().isEmpty()) {
                checking = false;
                const int everyRowBase = guessBase(input, column);
                if (everyRowBase != base) {
                    base = everyRowBase;
                    totals = before;
                    for (int done = 0; done < row; ++done)
                        output.setValue(done, column, input.cell(done, column));
                    row = -1;
                    continue;
                }
            }
            if (ok) {
                const QString newText = QString::number(value, baseTo);
                if (value < 0 && baseTo != 10)
                    totals.negativeShown = true;
                if (newText != text) {
                    output.setValue(row, column, newText);
                    ++totals.changed;
                } else {
                    ++totals.unchanged;
                }
                continue;
            }
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')))
                totals.separatorSeen = true;
            totals.nonIntegers.add(output, row, column, text);
            if (action != int(InvalidNumberAction::Leave))
                output.setValue(row, column, replacement);
        }
        if (baseFrom == guessBaseMarker)
            addInformation(QStringLiteral("Guessing base %1 for column %2 ('%3').")
                               .arg(QString::number(base), QString::number(column.value() + 1),
                                    input.columnName(column)));
    }

    if (totals.negativeShown)
        addWarning(QStringLiteral("Negative input values are shown as unsigned when converted to "
                                  "base %1.")
                       .arg(baseTo));
    if (totals.separatorSeen)
        addWarning(QStringLiteral("Input values should not contain ',' or '.' characters."));
    const int count = totals.nonIntegers.count();
    const QStringList block = totals.nonIntegers.lines(
        QStringLiteral("%1 non-integer %2:").arg(QString::number(count),
                                                 OffendingValues::valueNoun(count)));
    addWarnings(block);

    if (totals.changed == 0)
        setResultText(QStringLiteral("No changes"));
    else
        setResultText(QStringLiteral("%1 changed, %2 unchanged, %3 non-integer")
                          .arg(formatInt(totals.changed, true), formatInt(totals.unchanged, true),
                               formatInt(count, true)));
    return output;
}
