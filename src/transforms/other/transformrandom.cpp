/*
 * Appends one column of pseudo-random reals, whole numbers, dates or texts to a single input.
 * createParameters adds separate limits for the numeric and date types beside the shared name,
 * seed and type, and parameterStates ties each of them to the type it serves. execute reads the
 * options back by name, checks that the lower limit is below the upper one, then fills the column
 * in one pass over the rows with a generator started from the seed. Since the draws follow row
 * order, the same seed, settings and row count give the same values again.
 */
#include "transforms/other/transformrandom.h"

#include "core/numbertext.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QRandomGenerator>
#include <QTime>

#include <limits>

namespace {

// The values are positions in the list of type names built in createParameters, because
// selectedIndex is compared with them; the two must be reordered together.
enum ValueType { Real = 0, Integer = 1, Date = 2, Text = 3 };

// Keys under which createParameters adds the options and by which execute and parameterStates find
// them again. Each type of value has limits of its own because the parameter kinds differ.
const QString newNameName = QStringLiteral("New_Name");
// The trailing underscore keeps this apart from the typeName method, which would hide it inside
// the class's methods.
const QString typeName_ = QStringLiteral("Type");
const QString seedName = QStringLiteral("Seed");
const QString minimumRealName = QStringLiteral("Minimum_Real");
const QString maximumRealName = QStringLiteral("Maximum_Real");
const QString minimumIntName = QStringLiteral("Minimum_Int");
const QString maximumIntName = QStringLiteral("Maximum_Int");
const QString minimumDateName = QStringLiteral("Minimum_Date");
const QString maximumDateName = QStringLiteral("Maximum_Date");
const QString dateFormatName = QStringLiteral("Date_Format");
const QString textValuesName = QStringLiteral("Text_Values");

// Fifteen digits, within the range where a double still holds each whole number exactly.
const double realLimit = 999999999999999.0;
const QString minimumToolTip = QStringLiteral("The minimum value to generate.");
const QString maximumToolTip = QStringLiteral("The maximum value to generate.");

// A position in 0..count-1 from one 32-bit draw: the draw scaled, not taken
// modulo, so that every position is equally likely up to rounding.
qint64 scaledDraw(quint32 draw, quint64 count)
{
    // Widening to 64 bits before multiplying keeps the product from overflowing for counts up to
    // 4294967296. With a count of 6, a draw of 2147483648 gives 3 and the largest draw,
    // 4294967295, gives 5, so the count itself is never reached.
    return qint64((quint64(draw) * count) >> 32);
}

} // namespace

QSet<QString> TransformRandom::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("seed") << QStringLiteral("synthetic") << QStringLiteral("generator")
          << QStringLiteral("psuedo") << QStringLiteral("pseudo");
    return words;
}

void TransformRandom::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);

    auto name
        = std::make_unique<Parameter>(ParameterKind::Text, newNameName,
                                      QStringLiteral("New column name"), QStringLiteral("Random"));
    name->setToolTip(QStringLiteral("The name for the new column."));
    // Added without applyDefault, like the seed, so a new item starts with this fixed name.
    addOption(std::move(name));

    const QStringList types = {QStringLiteral("Real"), QStringLiteral("Integer"),
                               QStringLiteral("Date"), QStringLiteral("Text")};
    auto type = std::make_unique<Parameter>(ParameterKind::Selection, typeName_,
                                            QStringLiteral("Type"), types.first(), types);
    type->setToolTip(QStringLiteral("The type of values to generate."));
    applyDefault(applyDefaults, addOption(std::move(type)));

    // A fresh seed for every new item, never a remembered one.
    auto seed = std::make_unique<Parameter>(ParameterKind::Int, seedName, QStringLiteral("Seed"),
                                            QTime::currentTime().msecsSinceStartOfDay());
    // With no negative seeds, the conversion to quint32 in execute keeps the number unchanged.
    seed->setMinimum(0);
    seed->setMaximum(std::numeric_limits<int>::max());
    seed->setToolTip(QStringLiteral("The seed value for the random number generator."));
    addOption(std::move(seed));

    auto minimumReal = std::make_unique<Parameter>(ParameterKind::Real, minimumRealName,
                                                   QStringLiteral("Minimum"), 0.0);
    auto maximumReal = std::make_unique<Parameter>(ParameterKind::Real, maximumRealName,
                                                   QStringLiteral("Maximum"), 1.0);
    // The loop goes through pointers to the unique_ptrs, so it has to run before they are moved
    // into addOption below.
    for (const auto *real : {&minimumReal, &maximumReal}) {
        (*real)->setMinimumReal(-realLimit);
        (*real)->setMaximumReal(realLimit);
    }
    minimumReal->setToolTip(minimumToolTip);
    maximumReal->setToolTip(maximumToolTip);
    applyDefault(applyDefaults, addOption(std::move(minimumReal)));
    applyDefault(applyDefaults, addOption(std::move(maximumReal)));

    auto minimumInt = std::make_unique<Parameter>(ParameterKind::Int, minimumIntName,
                                                  QStringLiteral("Minimum"), 0);
    auto maximumInt = std::make_unique<Parameter>(ParameterKind::Int, maximumIntName,
                                                  QStringLiteral("Maximum"), 100);
    for (const auto *integer : {&minimumInt, &maximumInt}) {
        (*integer)->setMinimum(std::numeric_limits<int>::min());
        (*integer)->setMaximum(std::numeric_limits<int>::max());
    }
    minimumInt->setToolTip(minimumToolTip);
    maximumInt->setToolTip(maximumToolTip);
    applyDefault(applyDefaults, addOption(std::move(minimumInt)));
    applyDefault(applyDefaults, addOption(std::move(maximumInt)));

    // Read once, so both limits start on the same day even if midnight passes in between.
    const QDate today = QDate::currentDate();
    auto minimumDate = std::make_unique<Parameter>(ParameterKind::Date, minimumDateName,
                                                   QStringLiteral("Minimum"), today);
    minimumDate->setToolTip(minimumToolTip);
    applyDefault(applyDefaults, addOption(std::move(minimumDate)));
    auto maximumDate = std::make_unique<Parameter>(ParameterKind::Date, maximumDateName,
                                                   QStringLiteral("Maximum"), today);
    maximumDate->setToolTip(maximumToolTip);
    applyDefault(applyDefaults, addOption(std::move(maximumDate)));

    auto dateFormat
        = std::make_unique<Parameter>(ParameterKind::Text, dateFormatName, QStringLiteral("Format"),
                                      QStringLiteral("yyyy-MM-dd"));
    dateFormat->setToolTip(QStringLiteral("The date format.\nClick the ? button for details."));
    applyDefault(applyDefaults, addOption(std::move(dateFormat)));

    auto values
        = std::make_unique<Parameter>(ParameterKind::Text, textValuesName, QStringLiteral("Values"),
                                      QStringLiteral("Value1,Value2"));
    values->setToolTip(QStringLiteral("A comma separated list of values to randomly select from.\n"
                                      "Empty values and repeated values are allowed."));
    applyDefault(applyDefaults, addOption(std::move(values)));
}

std::unique_ptr<Transform> TransformRandom::clone() const
{
    return cloneAs<TransformRandom>();
}

QString TransformRandom::displayName() const
{
    return QStringLiteral("Random");
}

QString TransformRandom::typeName() const
{
    return QStringLiteral("Random");
}

QString TransformRandom::description() const
{
    return QStringLiteral("Add a new column filled with pseudo-random values.");
}

// Pairs each type-dependent option with whether the selected type uses it. The name and the seed
// are left out because they apply to all types.
ParameterStates TransformRandom::parameterStates() const
{
    const Parameter *type = optionByName(typeName_);
    if (!type)
        return ParameterStates();
    const int t = type->selectedIndex();
    return {qMakePair(minimumIntName, t == Integer), qMakePair(maximumIntName, t == Integer),
            qMakePair(minimumRealName, t == Real),   qMakePair(maximumRealName, t == Real),
            qMakePair(minimumDateName, t == Date),   qMakePair(maximumDateName, t == Date),
            qMakePair(dateFormatName, t == Date),    qMakePair(textValuesName, t == Text)};
}

Dataset TransformRandom::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const QStringList names = {newNameName,     typeName_,      seedName,       minimumRealName,
                               maximumRealName, minimumIntName, maximumIntName, minimumDateName,
                               maximumDateName, dateFormatName, textValuesName};
    // Once this loop has passed, the lookups below can be dereferenced without further checks. A
    // missing option ends the run with an empty dataset.
    for (const QString &name : names) {
        if (!optionByName(name))
            return output;
    }

    const double realMinimum = optionByName(minimumRealName)->toReal();
    const double realMaximum = optionByName(maximumRealName)->toReal();
    const qint64 intMinimum = optionByName(minimumIntName)->toInt();
    const qint64 intMaximum = optionByName(maximumIntName)->toInt();
    // Day numbers turn dates into plain integers, so the date range can be checked and drawn from
    // in the same way as the integer range.
    const qint64 firstDay = optionByName(minimumDateName)->toDate().toJulianDay();
    const qint64 lastDay = optionByName(maximumDateName)->toDate().toJulianDay();
    const QString datePattern = optionByName(dateFormatName)->toString();
    const int type = optionByName(typeName_)->selectedIndex();

    bool valid = true;
    // Set for the types that have limits and left null for Text. That is enough for the warning
    // below, since Text never clears valid.
    const Parameter *lower = nullptr;
    const Parameter *upper = nullptr;
    QStringList values;
    switch (type) {
    case Integer:
        valid = intMinimum < intMaximum;
        lower = optionByName(minimumIntName);
        upper = optionByName(maximumIntName);
        break;
    case Date:
        valid = firstDay < lastDay;
        lower = optionByName(minimumDateName);
        upper = optionByName(maximumDateName);
        break;
    case Text:
        // Empty parts count as values and spaces are kept. "A,A,B" gives A two chances in three,
        // and an empty text still yields one empty value, so the list has at least one entry.
        values
            = optionByName(textValuesName)->toString().split(QLatin1Char(','), Qt::KeepEmptyParts);
        break;
    default:
        valid = realMinimum < realMaximum;
        lower = optionByName(minimumRealName);
        upper = optionByName(maximumRealName);
        break;
    }
    // Equal limits fail the check too. The run goes on after the warning, and each cell of the new
    // column then holds the error text.
    if (!valid)
        addWarning(QStringLiteral("'%1' is greater than '%2'").arg(lower->label(), upper->label()));

    output = inputs.first()->dataset();
    output.addColumn();
    const DataIndex column = output.lastColumn();
    QRandomGenerator generator(quint32(optionByName(seedName)->toInt()));
    const QString errorText = QStringLiteral("Error: min >= max");

    const int rowCount = output.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        QString value;
        if (!valid) {
            value = errorText;
        } else if (type == Integer) {
            // Both limits can occur, hence the + 1. The limits are 64-bit because the full int
            // range holds 4294967296 values, too many for an int. For 0 to 100 the count is 101,
            // and a draw of 2147483648 gives 50.
            const quint64 count = quint64(intMaximum - intMinimum + 1);
            value = formatInt(intMinimum + scaledDraw(generator.generate(), count), false);
        } else if (type == Date) {
            // Both end days can occur: 1 to 31 January counts 31 days, with offsets 0 to 30 from
            // the first.
            const quint64 count = quint64(lastDay - firstDay + 1);
            value = QDate::fromJulianDay(firstDay + scaledDraw(generator.generate(), count))
                        .toString(datePattern);
        } else if (type == Text) {
            // A single value is taken directly and uses up no draw.
            value = values.size() == 1
                        ? values.first()
                        : values.at(int(scaledDraw(generator.generate(), quint64(values.size()))));
        } else {
            // Two separate statements fix which draw comes first; swapping them would change the
            // numbers a given seed produces.
            const quint64 low = generator.generate();
            const quint64 high = generator.generate();
            // The 32 bits of high sit above the top 21 bits of low, giving the 53 bits a double
            // can hold exactly. Dividing by 2 to the power 53 puts unit at 0 or above and below 1.
            // For example, high 2147483648 with low 0 gives 0.5, which becomes 5 between limits of
            // 0 and 10.
            const quint64 bits53 = (high << 21) + (low >> 11);
            const double unit = double(bits53) * (1.0 / 9007199254740992.0);
            value = formatDouble(unit * (realMaximum - realMinimum) + realMinimum);
        }
        output.setValue(DataIndex(row), column, value);
    }

    // An empty name leaves the column with the one addColumn gave it.
    const QString name = optionByName(newNameName)->toString();
    if (!name.isEmpty())
        output.setColumnName(column, name);
    setResultText(QStringLiteral("1 col added"));
    return output;
}
