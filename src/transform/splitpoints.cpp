/*
 * Works out where rows are cut. splitPoints picks one of three finders by mode, sorts the
 * positions it returns and measures the pieces between them. A position is the index of the first
 * column of a new piece, so both finders that go by column name start looking at column 1: a cut
 * before column 0 would only add an empty piece in front.
 */
#include "transform/splitpoints.h"

#include "core/appaccess.h"
#include "core/dataset.h"
#include "core/numbertext.h"
#include "core/settings.h"
#include "core/unicodecharacters.h"
#include "transform/condition.h"

#include <QHash>

#include <algorithm>

namespace {

// The last date format of the settings that reads the value as a date.
QString valueDateFormat(const QString &value)
{
    const Settings *store = settings();
    if (!store)
        return QString();
    QString chosen;
    const QStringList formats = store->dateFormatList();
    for (const QString &format : formats) {
        if (textToDate(value, format).isValid())
            chosen = format;
    }
    return chosen;
}

QList<int> matchingNamePoints(const SplitRowsSettings &settings, const Dataset &dataset,
                              bool caseSensitive)
{
    const QString format = valueDateFormat(settings.matchValue);
    const QStringList names = dataset.columnNames();
    // Shared by all the names tested in this call, so that a pattern need not be compiled again
    // for each column.
    RegexCache regexes;
    QList<int> points;
    for (int column = 1; column < names.size(); ++column) {
        if (evaluateCondition(settings.matchOperator, names.at(column), settings.matchValue,
                              format, format, caseSensitive, &regexes))
            points.append(column);
    }
    return points;
}

QList<int> repeatedNamePoints(const Dataset &dataset, bool caseSensitive)
{
    if (!dataset.hasHeader())
        return {};
    const QStringList names = dataset.columnNames();
    QHash<QString, int> counts;
    const QStringList keys = caseKeys(names, caseSensitive);
    for (const QString &key : keys)
        ++counts[key];

    // Only the first name that repeats cuts; later repeated names do not.
    const auto repeated = std::find_if(keys.cbegin(), keys.cend(),
                                       [&](const QString &key) { return counts.value(key) >= 2; });
    if (repeated == keys.cend())
        return {};

    QList<int> points;
    // Names Id, A, B, A, B repeat A first and give the points 1 and 3, so the pieces are Id, then
    // A B twice.
    for (int column = 1; column < keys.size(); ++column) {
        if (keys.at(column) == *repeated)
            points.append(column);
    }
    return points;
}

QList<int> intervalPoints(const SplitRowsSettings &settings, const Dataset &dataset)
{
    if (settings.startColumn.isNull())
        return {};
    const DataIndex start = dataset.columnIndex(settings.startColumn);
    if (!start.isValid())
        return {};
    QList<int> points;
    // The position is 64 bits wide so that adding a large spacing cannot overflow an int. Start 2,
    // every 3 and times 2 on ten columns give the points 2 and 5.
    for (qint64 p = start.value(); p < dataset.columnCount() && points.size() < settings.times;
         p += settings.every) {
        points.append(int(p));
        // A spacing that does not advance would repeat this cut up to "times"
        // times (or run to negative positions) and only add empty pieces.
        if (settings.every < 1)
            break;
    }
    return points;
}

} // namespace

QList<int> splitPoints(const SplitRowsSettings &settings, const Dataset &dataset, int &widest,
                       bool caseSensitive)
{
    QList<int> points;
    switch (settings.mode) {
    case SplitRowsSettings::MatchingColumnName:
        points = matchingNamePoints(settings, dataset, caseSensitive);
        break;
    case SplitRowsSettings::RepeatedColumnNames:
        points = repeatedNamePoints(dataset, caseSensitive);
        break;
    case SplitRowsSettings::EveryNColumns:
        points = intervalPoints(settings, dataset);
        break;
    default:
        break;
    }
    // An unknown mode ends here too. first() and last() below need a list that is not empty.
    if (points.isEmpty())
        return points;

    std::sort(points.begin(), points.end());
    // The first piece runs from column 0 to the first point and the last piece from the last point
    // to the end. Points 1 and 3 on five columns give widths 1, 2 and 2, so widest becomes 2.
    int width = points.first();
    for (int i = 1; i < points.size(); ++i)
        width = qMax(width, points.at(i) - points.at(i - 1));
    widest = qMax(width, dataset.columnCount() - points.last());
    return points;
}
