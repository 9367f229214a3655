#pragma once

#include "transforms/column/columntransform.h"

#include <QList>

// Appends a column computed row by row by one of 45 operations on one or two
// values, each a column or a typed constant: arithmetic, logic, text, date
// and time operations.
class TransformCalculate : public ColumnTransform
{
    Q_OBJECT

public:
    // The operation ids; documents store the labels, never these numbers.
    enum Operation {
        Add, Subtract, Multiply, Divide, Power, Abs, Ceiling, Floor, Round, Sign, Increment,
        Decrement, DayOfWeek, DayOfMonth, DayOfYear, Month, Year, MSecsToDateTime,
        DateTimeToMSecs, Length, Log10, Ln, Modulus, WeekOfYear, DateToJulianDay, LevDistance,
        Maximum, Minimum, Or, And, Xor, Log2, IndexOf, LastIndexOf, JulianDayToDate, Quarter,
        WordCount, DaysInMonth, DaysInYear, Occurrences, MSecsToTime, TimeToMSecs, AndBitwise,
        OrBitwise, XorBitwise, OperationCount
    };

    int typeId() const override { return 0; }
    QSet<QString> keywords() const override;
    bool isAdvanced() const override { return false; }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override;
    std::unique_ptr<Transform> clone() const override;
    QString displayName() const override;
    QString typeName() const override;
    Dataset execute(const QList<SourceItem *> &inputs, bool &error) override;
    QString description() const override;
    bool usesDateFormats() const override { return true; }
    bool hasDependentParameters() const override { return true; }
    // Also words the value editors' tool tips for one or two values.
    ParameterStates parameterStates() const override;

    // The ids in the order the labels are offered.
    static QList<int> operationOrder();
    // Empty for an id outside the table.
    static QString operationLabel(int operation);
    // Add for a text that is no label.
    static int operationFromLabel(const QString &label);
    static bool isTwoValueOperation(int operation);
    // What stands for the operation in automatic column names: "+" for
    // "+ Add", the label for the operations without a symbol.
    static QString operationSymbol(int operation);
};
