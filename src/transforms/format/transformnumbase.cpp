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

} // namespace

int TransformNumBase::guessBase(const Dataset &dataset, DataIndex column)
{
    const std::array<int, 4> bases{2, 8, 10, 16};
    std::array<int, 4> counts{};
    auto count = [&](int from, int to) {
        for (int row = from; row < to; ++row) {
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
    };
    auto best = [&] {
        int found = -1;
        for (size_t i = 0; i < bases.size(); ++i) {
            if (counts[i] > 0 && (found < 0 || counts[i] > counts[size_t(found)]))
                found = int(i);
        }
        return found < 0 ? 0 : bases[size_t(found)];
    };

    // The leading rows decide, and while every later value reads in their
    // base that base also wins the count of every row; the first that does
    // not read in it has every row counted.
    const int leading = qMin(dataset.rowCount(), 25);
    count(0, leading);
    const int base = best();
    int row = leading;
    if (base != 0) {
        for (; row < dataset.rowCount(); ++row) {
            const QString text = dataset.cell(row, column).trimmed().toLower();
            if (!text.isEmpty() && !readsInBase(text, base))
                break;
        }
        if (row == dataset.rowCount())
            return base;
    }
    count(leading, dataset.rowCount());
    const int chosen = best();
    return chosen == 0 ? 10 : chosen;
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

    qint64 changed = 0;
    qint64 unchanged = 0;
    bool negativeShown = false;
    bool separatorSeen = false;
    OffendingValues nonIntegers;
    const int rowCount = output.rowCount();
    for (int k = 0; k < columns.size(); ++k) {
        reportProgress(double(k) / columns.size());
        const DataIndex column = columns.at(k);
        int base = baseFrom;
        if (baseFrom == guessBaseMarker) {
            base = guessBase(input, column);
            addInformation(QStringLiteral("Guessing base %1 for column %2 ('%3').")
                               .arg(QString::number(base), QString::number(column.value() + 1),
                                    input.columnName(column)));
        }
        for (int row = 0; row < rowCount; ++row) {
            const QString &text = output.cell(row, column);
            bool ok = false;
            const qlonglong value = text.toLongLong(&ok, base);
            if (ok) {
                const QString newText = QString::number(value, baseTo);
                if (value < 0 && baseTo != 10)
                    negativeShown = true;
                if (newText != text) {
                    output.setValue(row, column, newText);
                    ++changed;
                } else {
                    ++unchanged;
                }
                continue;
            }
            if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('.')))
                separatorSeen = true;
            nonIntegers.add(output, row, column, text);
            if (action != int(InvalidNumberAction::Leave))
                output.setValue(row, column, replacement);
        }
    }

    if (negativeShown)
        addWarning(QStringLiteral("Negative input values are shown as unsigned when converted to "
                                  "base %1.")
                       .arg(baseTo));
    if (separatorSeen)
        addWarning(QStringLiteral("Input values should not contain ',' or '.' characters."));
    const int count = nonIntegers.count();
    const QStringList block = nonIntegers.lines(
        QStringLiteral("%1 non-integer %2:").arg(QString::number(count),
                                                 OffendingValues::valueNoun(count)));
    addWarnings(block);

    if (changed == 0)
        setResultText(QStringLiteral("No changes"));
    else
        setResultText(QStringLiteral("%1 changed, %2 unchanged, %3 non-integer")
                          .arg(formatInt(changed, true), formatInt(unchanged, true),
                               formatInt(count, true)));
    return output;
}
