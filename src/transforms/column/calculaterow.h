#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

class CappedMessages;

// One value of a Calculate run: where it comes from and whether the run
// reads it as dates, decided once for all rows.
struct CalculateOperand
{
    bool fromColumn = false;
    // Names the column in messages.
    QString columnName;
    bool isDate = false;
    QString dateFormat;
    // A column's cells that its format misses are read one way only in
    // these formats (none for a constant).
    QStringList otherDateFormats;

    // Through the shared parse caches (see ComparisonCachesGuard).
    QDate readDate(const QString &value) const;
};

// The rules of the Calculate operations for the rows of one run: the text a
// row's values give, or the error text of a row that fails, whose message
// goes to the run's capped messages.
class CalculateRow
{
public:
    CalculateRow(int operation, const CalculateOperand &first, const CalculateOperand &second,
                 CappedMessages &messages);

    // The cell text for the values of a row (row from 0); success is false
    // when the text is an error.
    QString evaluate(const QString &first, const QString &second, int row, bool &success);

private:
    struct Message
    {
        const char *constantText;
        const char *columnText;
        bool withValue;
    };

    QString compute(const QString &first, const QString &second);
    QString oneDate(const QString &value);
    QString oneNumber(const QString &value);
    QString twoDates(const QString &first, const QString &second);
    QString dateAndNumber(const QString &first, const QString &second);
    QString truthValues(const QString &first, const QString &second);
    QString arithmetic(const QString &first, const QString &second);
    QString integerArithmetic(const QString &first, const QString &second);
    QString dateTimeToMSecs(const QString &value);
    QString mSecsToDateTime(const QString &value);
    QString timeToMSecs(const QString &value);
    QString mSecsToTime(const QString &value);
    QString julianDayToDate(const QString &value);
    QString textPosition(const QString &first, const QString &second) const;
    // Reads both values; each one that does not read is a failure with
    // cellText. True when both read.
    template <typename Value, typename Read>
    bool readBoth(const QString &first, const QString &second, Read read, const QString &cellText,
                  Value &a, Value &b);

    // Records a failure about an operand (none for messages that name no
    // value and no column) and returns the cell text.
    QString fail(const CalculateOperand *operand, const QString &value, const QString &cellText,
                 const Message &message);
    // Local time as the system's time-zone database has it, for every year.
    QDateTime localWallClock(qint64 msecs) const;
    bool localToMSecs(const QDateTime &wallClock, qint64 *msecs) const;

    int m_operation;
    CalculateOperand m_first;
    CalculateOperand m_second;
    CappedMessages &m_messages;
    int m_row = 0;
    bool m_failed = false;
    // The system's zone, read once per run; invalid when the system names
    // none the database knows.
    QTimeZone m_localZone;
};
