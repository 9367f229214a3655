#pragma once

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

// Numbers read from cells, for the statistics that pick values out of them:
// the minimum, the maximum, the range and the modes. A double stands for
// most numbers; one whose double may stand for other numbers too (an id with
// more digits than a double keeps) keeps its text, so that such numbers
// compare by their exact values (compareNumbers) instead of becoming one.
//
// A picked number is written as formatDouble writes its double when the
// double holds all its digits, else with them all (plainDecimalText).
class NumberValues
{
public:
    void reserve(int size) { m_numbers.reserve(size); }
    void append(QStringView text, double number);
    void append(const NumberValues &other);
    void clear();
    bool isEmpty() const { return m_numbers.isEmpty(); }
    int size() const { return m_numbers.size(); }
    // The numbers as doubles, for sums, averages and spreads.
    const QList<double> &doubles() const { return m_numbers; }

    // Empty when there are no numbers.
    QString minimumText() const;
    QString maximumText() const;
    // The maximum less the minimum, exactly where a double would not say it.
    QString rangeText() const;
    // The numbers that occur most often, ascending; values, when given,
    // receives their doubles.
    QStringList modeTexts(QList<double> *values = nullptr) const;

    // How a number read from the text (or, with no text, the double alone)
    // is written as a result, and the difference a - b of two such numbers.
    static QString resultText(QStringView text, double number);
    static QString differenceText(QStringView textA, double a, QStringView textB, double b);

private:
    int compare(int a, int b) const;
    // The position of the least (or greatest) number, the first among equals.
    int extremeAt(bool greatest) const;
    // The kept text of the number at the position, or none.
    QString textAt(int position) const { return m_texts.value(position); }

    QList<double> m_numbers;
    QHash<int, QString> m_texts; // by position, for the numbers that keep one
};
