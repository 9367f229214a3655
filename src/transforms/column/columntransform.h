#pragma once

#include "transform/transform.h"

#include <QString>

#include <initializer_list>

// What the column kinds share: they take exactly one upstream item, answer
// the same constant questions, and name, count and report their columns in
// the same words.
class ColumnTransform : public Transform
{
    Q_OBJECT

public:
    int category() const override { return Column; }
    bool supportsCompareChanges() const override { return false; }
    bool keepsCellMarks() const override { return false; }
    int minimumInputs() const override { return 1; }
    int maximumInputs() const override { return 1; }
    bool usesDateFormats() const override { return false; }

    // "%1 %2": the count with the locale's digit grouping, then the singular
    // or plural word.
    static QString countText(qint64 count, const QString &singular, const QString &plural);
    static QString colsText(qint64 count);
    static QString rowsText(qint64 count);
    // How the result's width and length differ from the input's, as
    // "1 col removed, 4 rows added"; empty when both are the same.
    static QString shapeChangeText(const Dataset &input, const Dataset &result);
    // Makes the list of column names the header, with name in place of the
    // last one, so that a header-less input comes out named by numbers.
    static void setLastColumnName(Dataset &dataset, const QString &name);
    // The cell text of a real result: the automatic precision, no group
    // separators, and "NaN" for every result that is not a finite number.
    static QString realText(double value);

protected:
    // The base's words and the kind's own.
    QSet<QString> keywordsWith(std::initializer_list<const char *> words) const;

    // Progress of a loop that is not over rows; a stop for lack of memory
    // unwinds from here.
    void reportProgress(double fraction);

    // The dataset of the only upstream item; null unless there is exactly one.
    static const Dataset *singleInput(const QList<SourceItem *> &inputs);

    // "Auto_New_Name" and "New_Name" of the kinds that name their new
    // column from its inputs; New_Name starts as the display name.
    void addNewNameParameters(bool applyDefaults);
    bool hasNewNameParameters() const;
    // New_Name is enabled exactly when the automatic name is off.
    ParameterStates newNameStates() const;
    // The automatic name, or the New_Name text as typed when the automatic
    // name is off (or either parameter is missing).
    QString newColumnName(const QString &automaticName) const;
};
