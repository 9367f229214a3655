/*
 * Holds what transforms share: a list of owned parameters with lookups into it, keyword matching
 * for search, collected messages, remembered defaults and the detection of date columns. Methods
 * that return false or an empty value give the neutral answer for a transform without that
 * feature. The vector m_options owns the parameters, while options(), addOption() and the lookups
 * hand out plain pointers that the receiver must not delete. Warnings gather in m_warnings until
 * clearMessages() empties it.
 */
#include "transform/transform.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <algorithm>

Transform::Transform() = default;

Transform::~Transform() = default;

QSet<QString> Transform::keywords() const
{
    QSet<QString> words;
    const QStringList parts = displayName().toLower().split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (const QString &part : parts)
        words.insert(part);

    // keywordMatchCount tests whether a keyword starts with the typed word, so the longer forms
    // matter: "rows" does not match the keyword "row", but "row" matches "rows".
    switch (category()) {
    case Merge:
        words << QStringLiteral("blends") << QStringLiteral("merges");
        break;
    case Column:
        words << QStringLiteral("columns");
        break;
    case Row:
        words << QStringLiteral("rows");
        break;
    case Format:
        words << QStringLiteral("formatting") << QStringLiteral("formats");
        break;
    case Analysis:
        words << QStringLiteral("analyse") << QStringLiteral("analyze") << QStringLiteral("analysis");
        break;
    default:
        break;
    }
    return words;
}

bool Transform::hasVerifyResults() const
{
    return false;
}

void Transform::createParameters(const QList<SourceItem *> &, bool)
{
    // Deletes the earlier parameters, so pointers obtained from options() or the lookups must not
    // be used afterwards.
    m_options.clear();
}

QList<Parameter *> Transform::options() const
{
    QList<Parameter *> list;
    list.reserve(int(m_options.size()));
    for (const auto &parameter : m_options)
        list.append(parameter.get());
    return list;
}

Parameter *Transform::optionByName(const QString &name) const
{
    for (const auto &parameter : m_options) {
        if (parameter->name() == name)
            return parameter.get();
    }
    return nullptr;
}

// Gives the first match in list order. The pointers are simply compared, so nullptr finds the
// first parameter that has no source.
Parameter *Transform::optionBySource(const SourceItem *source) const
{
    for (const auto &parameter : m_options) {
        if (parameter->source() == source)
            return parameter.get();
    }
    return nullptr;
}

QList<Parameter *> Transform::optionsBySource(const SourceItem *source) const
{
    QList<Parameter *> list;
    for (const auto &parameter : m_options) {
        if (parameter->source() == source)
            list.append(parameter.get());
    }
    return list;
}

bool Transform::orderInputs(const QList<SourceItem *> &)
{
    return false;
}

QString Transform::iconHtml() const
{
    return QStringLiteral("<img src=':/images/%1'>").arg(iconFileName());
}

QString Transform::iconFileName() const
{
    return QString();
}

QString Transform::inputsText() const
{
    const int minimum = minimumInputs();
    const int maximum = maximumInputs();
    QString count;
    if (minimum == 1 && maximum == 1)
        count = QStringLiteral("1 input/transform item");
    else if (minimum == maximum)
        count = QStringLiteral("%1 input/transform items").arg(maximum);
    else if (maximum == unlimitedInputs)
        count = QStringLiteral("%1 or more input/transform items").arg(minimum);
    else if (maximum > minimum)
        count = QStringLiteral("%1 to %2 input/transform items").arg(minimum).arg(maximum);
    else
        return QString();
    return QStringLiteral("Select %1 in the Center pane\nand then click this button to perform this transform.")
        .arg(count);
}

// Takes ownership of the given parameters. The old ones are released and not deleted, so the new
// list may contain some of the same pointers, and whoever holds the others has to delete them.
void Transform::setOptions(const QList<Parameter *> &options)
{
    std::vector<std::unique_ptr<Parameter>> owned;
    owned.reserve(size_t(options.size()));
    for (Parameter *parameter : options)
        owned.emplace_back(parameter);
    // The caller still owns the records that were here.
    for (auto &parameter : m_options)
        parameter.release();
    // The old vector holds only null pointers by now, so replacing it deletes nothing.
    m_options = std::move(owned);
}

void Transform::inputsChanged(const QList<SourceItem *> &inputs, bool)
{
    // A copy, because takeFirst() below uses the list up.
    QList<SourceItem *> remaining = inputs;
    for (const auto &parameter : m_options) {
        if (!parameter->usesSourceColumns())
            continue;
        SourceItem *source = nullptr;
        // With a maximum below 2, all parameters that use source columns share the first input.
        // Otherwise they take the inputs in turn: A and B for three such parameters give A, B and
        // nullptr.
        if (!remaining.isEmpty())
            source = maximumInputs() < 2 ? remaining.first() : remaining.takeFirst();
        parameter->setSource(source, false);
    }
}

bool Transform::supportsExploreKeys() const
{
    return false;
}

bool Transform::supportsExploreDuplicates() const
{
    return false;
}

QString Transform::topKeyParameterName() const
{
    return QString();
}

QString Transform::bottomKeyParameterName() const
{
    return QString();
}

QString Transform::caseSensitiveParameterName() const
{
    return QString();
}

QString Transform::columnsParameterName() const
{
    return QString();
}

QString Transform::matchTypeParameterName() const
{
    return QString();
}

QString Transform::ignoreSpacesParameterName() const
{
    return QString();
}

QString Transform::ignorePunctuationParameterName() const
{
    return QString();
}

QString Transform::fuzzinessParameterName() const
{
    return QString();
}

QString Transform::dedupeModeParameterName() const
{
    return QString();
}

bool Transform::hasDependentParameters() const
{
    return false;
}

bool Transform::isExcludedFromPalette() const
{
    return false;
}

ParameterStates Transform::parameterStates() const
{
    return ParameterStates();
}

QStringList Transform::optionalOptions() const
{
    return QStringList();
}

// Adds a single warning that lists the labels of parameters without a value. A parameter is left
// out when its state is false or its name is among the optional ones.
void Transform::unsetOptionsReport()
{
    const ParameterStates states = parameterStates();
    QSet<QString> exempt;
    for (const auto &state : states) {
        if (!state.second)
            exempt.insert(state.first);
    }
    const QStringList optional = optionalOptions();
    for (const QString &name : optional)
        exempt.insert(name);

    QStringList labels;
    for (const auto &parameter : m_options) {
        if (parameter->isValueMissing() && !exempt.contains(parameter->name()))
            labels.append(QStringLiteral("'%1'").arg(parameter->label()));
    }
    if (labels.isEmpty())
        return;
    // Two missing values give "2 options not set ('Key','Column')". The last arg() call fills both
    // texts at once, so a label that contains "%3" is not mistaken for a place marker.
    m_warnings.append(QStringLiteral("%1 %2 not set (%3)")
                          .arg(labels.size())
                          .arg(labels.size() == 1 ? QStringLiteral("option") : QStringLiteral("options"),
                               labels.join(QLatin1Char(','))));
}

Parameter *Transform::addOption(std::unique_ptr<Parameter> parameter)
{
    m_options.push_back(std::move(parameter));
    // Points at the parameter itself and not at its slot in the vector, so it stays valid when
    // later additions make the vector grow.
    return m_options.back().get();
}

// Secret parameters are skipped here and in saveDefault, so their values are neither restored from
// the settings nor written to them.
void Transform::applyDefault(bool apply, Parameter *parameter) const
{
    if (!apply || !parameter || parameter->isSecret())
        return;
    // Set even when no default has been stored yet; the value changes only if the settings hold
    // one under this transform's type name and the parameter's name.
    parameter->setRemembersDefault(true);
    const Settings *store = settings();
    if (store && store->hasTransformDefault(typeName(), parameter->name()))
        parameter->setValue(store->transformDefault(typeName(), parameter->name()));
}

void Transform::saveDefault(const Parameter *parameter) const
{
    if (!parameter || parameter->isSecret())
        return;
    if (Settings *store = settings())
        store->setTransformDefault(typeName(), parameter->name(), parameter->value());
}

// addWarningsOnce compares with the warnings gathered since the last call of this method, so a
// line can appear again afterwards.
void Transform::clearMessages()
{
    m_warnings.clear();
    m_information.clear();
    m_resultText.clear();
}

// On false the warning and the result text are already set, so the caller only has to stop.
bool Transform::resultFitsInMemory(qint64 rows, qint64 columns, bool textsShared, double workBytesPerRow)
{
    if (MemoryCeiling::allowsDataset(rows, columns, textsShared, workBytesPerRow))
        return true;
    addWarning(QStringLiteral("Maximum memory exceeded: a result of %1 rows x %2 columns would not fit in the "
                              "%3 GB allowed in 'Preferences'.")
                   .arg(QString::number(rows), QString::number(columns), QString::number(MemoryCeiling::limitGB())));
    setResultText(QStringLiteral("Maximum memory exceeded"));
    return false;
}

int Transform::keywordMatchCount(const QStringList &words) const
{
    const QSet<QString> known = keywords();
    int count = 0;
    for (const QString &word : words) {
        for (const QString &keyword : known) {
            // The comparison is case-sensitive and the keywords taken from the display name are
            // lower case, so words must arrive in lower case. An empty word matches at once.
            if (keyword.startsWith(word, Qt::CaseSensitive)) {
                ++count;
                // A word counts once even if it begins several keywords, as "merge" does with
                // "merge" and "merges".
                break;
            }
        }
    }
    return count;
}

// Replaces the parameters with clones, so the two transforms share none. Unlike setOptions, this
// deletes the old ones. The clones are complete before the old list goes, so passing this same
// object works too.
void Transform::takeCopiesOfOptions(const Transform &original)
{
    std::vector<std::unique_ptr<Parameter>> copies;
    copies.reserve(original.m_options.size());
    for (const auto &parameter : original.m_options)
        copies.emplace_back(parameter->clone());
    m_options = std::move(copies);
}

QString transformCategoryName(int category, bool withAccelerator)
{
    const char *withKey = "&Other";
    const char *plain = "Other";
    // 0 stands for all categories together. The letter after the ampersand is the accelerator;
    // "Analysis" uses y because "All" has the A, which keeps the letters distinct.
    switch (category) {
    case 0:
        withKey = "&All";
        plain = "All";
        break;
    case Transform::Merge:
        withKey = "&Merge";
        plain = "Merge";
        break;
    case Transform::Column:
        withKey = "&Column";
        plain = "Column";
        break;
    case Transform::Row:
        withKey = "&Row";
        plain = "Row";
        break;
    case Transform::Format:
        withKey = "&Format";
        plain = "Format";
        break;
    case Transform::Analysis:
        withKey = "Anal&ysis";
        plain = "Analysis";
        break;
    default:
        break;
    }
    return QString::fromLatin1(withAccelerator ? withKey : plain);
}

// Maps the columns recognised as dates to the way to read them. A column missing from the result
// was out of range or not taken for dates; without settings or date formats the result is empty.
// textWarnings may be null when the caller wants no warnings.
ColumnDateFormats Transform::conditionDateFormats(const Dataset &dataset, const QSet<int> &columns,
                                                  QStringList *textWarnings)
{
    ColumnDateFormats formats;
    const Settings *store = settings();
    if (!store)
        return formats;
    const QStringList dateFormats = store->dateFormatList();
    if (dateFormats.isEmpty())
        return formats;
    // A QSet has no fixed order; sorting makes the warnings come in column order.
    QList<int> ordered = columns.values();
    std::sort(ordered.begin(), ordered.end());
    for (int column : qAsConst(ordered)) {
        if (column < 0 || column >= dataset.columnCount())
            continue;
        const ColumnDateGuess guess = dataset.guessColumnDateFormat(DataIndex(column), dateFormats);
        if (!guess.isDateColumn)
            continue;
        formats.insert(column, DateReading(guess.format, dateFormats));
        const QString warning = dateTextCellsWarning(dataset.columnName(DataIndex(column)), guess);
        if (textWarnings && !warning.isEmpty())
            textWarnings->append(warning);
    }
    return formats;
}

ColumnDateFormats Transform::warnedConditionDateFormats(const Dataset &dataset, const QSet<int> &columns)
{
    QStringList textWarnings;
    const ColumnDateFormats formats = conditionDateFormats(dataset, columns, &textWarnings);
    addWarningsOnce(textWarnings);
    return formats;
}

void Transform::addWarningsOnce(const QStringList &lines)
{
    for (const QString &line : lines) {
        // Lines are appended one by one, so this check also drops duplicates within the given
        // list, not just those already reported.
        if (!line.isEmpty() && !m_warnings.contains(line))
            m_warnings.append(line);
    }
}
