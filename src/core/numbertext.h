#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>

// Every cell is text: these functions turn it into numbers, dates and times
// and back, always in the process's default locale (QLocale()). The words
// "nan" and "inf" (with either sign) never count as numbers.

// Formatting
QString formatDouble(double value, bool keepGroupSeparators = false, int precision = -1,
                     bool stripZeros = true);
QString formatInt(qint64 value, bool keepGroupSeparators = false);
QString listToText(const QList<double> &values);
QString percentageText(double fraction, double minimumPercent, int precision, bool stripZeros);
QString durationSecondsText(qint64 milliseconds);
QString formatDate(const QDate &date);
QString formatDateTime(const QDateTime &dateTime);
QString formatDateWith(const QDate &date, const QString &format);
QString boolToString(bool value);
QChar decimalPoint();

// Parsing; every function trims the text first, `ok` may be null.
// The flags have no defaults so that a call such as textToInt(text, &ok)
// cannot compile with the pointer taken as a flag.
double textToDouble(QStringView text, bool emptyIsZero, bool removeCurrency, bool *ok = nullptr);
double localeTextToDouble(const QLocale &locale, QStringView text, bool emptyIsZero,
                          bool removeCurrency, bool *ok = nullptr);
QList<double> textsToDoubles(const QStringList &texts, bool emptyIsZero, bool removeCurrency);
int textToInt(QStringView text, bool emptyIsZero, bool removeCurrency, bool *ok = nullptr);
qint64 textToLongLong(QStringView text, bool emptyIsZero, bool removeCurrency,
                      bool *ok = nullptr);
bool textToBool(QStringView text, bool rejectEmpty, bool numbersAllowed, bool *ok = nullptr);
QDate textToDate(const QString &text, const QString &format);
QDate textToDateWithFormats(const QString &text, const QStringList &formats,
                            QString *matchedFormat = nullptr);
// A cell of a column read with the format: the format's date, else the date
// that every other format of the list reading the cell agrees on (4-2-2024
// read by d-M-yyyy and M-d-yyyy is no date), else none.
QDate textToDateOneWay(const QString &text, const QString &format, const QStringList &formats);
QTime textToTime(const QString &text);
bool isPlainNumberText(const QString &text);
// Whether the number read from the text gives back the digits it was
// written from: no zero leads another digit (007), and no digit was rounded
// away (the number's shortest text has the same significant digits).
bool numberKeepsDigits(QStringView text, double value);
void removeCurrencySymbols(QString &text);

// A text's place in the order below, read once: its rank (number, date in
// one of the formats, other text) and its value.
class NumericOrderKey
{
public:
    NumericOrderKey(const QString &text, const QStringList &dateFormats, const QLocale &locale = QLocale());
    // A date is read with the column's format, else one way only in the
    // other formats (textToDateOneWay).
    NumericOrderKey(const QString &text, const QString &dateFormat, const QStringList &otherDateFormats,
                    const QLocale &locale = QLocale());

    bool lessThan(const NumericOrderKey &other) const;

private:
    bool readNumber(const QLocale &locale);

    QString m_text;
    int m_rank = 2;
    double m_number = 0;
    QDate m_date;
};

// Orders texts as numbers first (by value), then, when a date format is given,
// dates (by date), then everything else; ties and plain texts by UTF-16 code
// units. Ranking the kinds keeps the order transitive, which sorting needs.
class numericLessThan
{
public:
    explicit numericLessThan(const QString &dateFormat = QString());

    bool operator()(const QString &a, const QString &b) const;

    QString dateFormat() const { return m_dateFormat; }

private:
    QString m_dateFormat;
};

// Stable sort of the texts in the order of numericLessThan; with
// otherDateFormats, a text the format misses is read one way only in them.
void sortNumericAware(QStringList &texts, const QString &dateFormat = QString(),
                      const QStringList &otherDateFormats = QStringList());
