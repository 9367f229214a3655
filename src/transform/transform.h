#pragma once

#include "core/dataset.h"
#include "core/itemstop.h"
#include "core/memoryceiling.h"
#include "transform/condition.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Parameter;
class SourceItem;

// A parameter name and whether its editor is enabled.
using ParameterStates = QList<QPair<QString, bool>>;

// The base of every transform kind. A kind declares its options as parameters,
// describes itself and computes one dataset from the datasets of its upstream
// items. The transform owns its parameters; the messages of the last run live
// until the item clears them.
//
// Running out of memory unwinds through execute as an exception: kinds keep
// their intermediate data in owning containers so that nothing leaks and the
// transform stays usable.
class Transform : public QObject
{
    Q_OBJECT

public:
    enum Category { Merge = 1, Column = 2, Row = 3, Format = 4, Analysis = 5, Other = 6 };
    static constexpr int unlimitedInputs = 2147483647;

    Transform();
    ~Transform() override;

    virtual int typeId() const = 0;
    // Lower-case words of the display name and of the category; kinds add their own.
    virtual QSet<QString> keywords() const;
    virtual int category() const = 0;
    virtual bool isAdvanced() const = 0;
    virtual bool supportsCompareChanges() const = 0;
    // Whether the item keeps the drill-down source rows of the result.
    virtual bool keepsCellMarks() const = 0;
    virtual bool hasVerifyResults() const;
    // The base deletes every parameter; a kind calls it first, then declares
    // its parameters for the upstream items (ordered by position).
    virtual void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults);
    // Same kind, copies of the parameters in the same order, no messages.
    virtual std::unique_ptr<Transform> clone() const = 0;
    QList<Parameter *> options() const;
    Parameter *optionByName(const QString &name) const;
    Parameter *optionBySource(const SourceItem *source) const;
    QList<Parameter *> optionsBySource(const SourceItem *source) const;
    virtual QString displayName() const = 0;
    // Stored in documents, the help topic and part of remembered-default keys.
    virtual QString typeName() const = 0;
    // Computes the output from the upstream items ordered by position; sets
    // error to put the item in the error state.
    virtual Dataset execute(const QList<SourceItem *> &inputs, bool &error) = 0;
    // Order-sensitive kinds bring their parameters into the top-to-bottom order
    // of the inputs and answer whether they changed something.
    virtual bool orderInputs(const QList<SourceItem *> &inputs);
    virtual QString description() const = 0;
    QString iconHtml() const;
    virtual QString iconFileName() const;
    // The tool tip of the kind's button; empty when the limits contradict.
    QString inputsText() const;
    virtual int minimumInputs() const = 0;
    // unlimitedInputs means no limit.
    virtual int maximumInputs() const = 0;
    // Takes ownership of the new records; the caller keeps the old ones.
    void setOptions(const QList<Parameter *> &options);
    // Binds the column parameters to the new upstream items without resetting
    // their values. connected: a connection into the item was just made.
    virtual void inputsChanged(const QList<SourceItem *> &inputs, bool connected);
    virtual bool usesDateFormats() const = 0;
    virtual bool supportsExploreKeys() const;
    virtual bool supportsExploreDuplicates() const;
    virtual QString topKeyParameterName() const;
    virtual QString bottomKeyParameterName() const;
    virtual QString caseSensitiveParameterName() const;
    virtual QString columnsParameterName() const;
    virtual QString matchTypeParameterName() const;
    virtual QString ignoreSpacesParameterName() const;
    virtual QString ignorePunctuationParameterName() const;
    virtual QString fuzzinessParameterName() const;
    virtual QString dedupeModeParameterName() const;
    virtual bool hasDependentParameters() const;
    virtual bool isExcludedFromPalette() const;
    // The parameters whose editors other values enable or disable; a parameter
    // not listed is enabled.
    virtual ParameterStates parameterStates() const;
    // The options that may stay empty with the values the others have now
    // (either of two alternatives is enough): not reported as unset, and
    // their editors do not ask for a value.
    virtual QStringList optionalOptions() const;
    // Warns about the required options that have no value, skipping disabled
    // and optional ones.
    virtual void unsetOptionsReport();

    // Returns the record, which the transform owns from now on.
    Parameter *addOption(std::unique_ptr<Parameter> parameter);
    // For new items: gives the parameter the kind's remembered value, if any,
    // and marks it so that later edits are remembered. Secrets are left alone.
    void applyDefault(bool apply, Parameter *parameter) const;
    // Remembers the parameter's value for new items of this kind; never a secret.
    void saveDefault(const Parameter *parameter) const;

    void clearMessages();
    QStringList warnings() const { return m_warnings; }
    QStringList information() const { return m_information; }
    bool hasWarnings() const { return !m_warnings.isEmpty(); }
    bool hasInformation() const { return !m_information.isEmpty(); }
    QString resultText() const { return m_resultText; }

    // How many of the words begin one of the keywords.
    int keywordMatchCount(const QStringList &words) const;

    // How each listed column whose leading cells all read as dates with one
    // of the user's formats reads its cells (Dataset::guessColumnDateFormat);
    // conditions compare the other columns as numbers or text. With
    // textWarnings, the columns whose cells are still compared as text are
    // named there (dateTextCellsWarning), in column order.
    static ColumnDateFormats conditionDateFormats(const Dataset &dataset, const QSet<int> &columns,
                                                  QStringList *textWarnings = nullptr);

    // Key-column reports and suggestion of the kinds that match rows by a key
    // column (keyreports.cpp). Each report adds its lines and one empty line,
    // or nothing when it finds nothing; label names the column in headings.
    void duplicateKeysReport(const QString &label, const Dataset &dataset, DataIndex keyColumn,
                             bool caseSensitive);
    void whitespaceKeysReport(const QString &label, const Dataset &dataset, DataIndex keyColumn);
    // Returns the number of rows whose key is not among otherKeys.
    int missingKeysReport(const QString &label, const Dataset &dataset, DataIndex keyColumn,
                          const QSet<QString> &otherKeys, bool caseSensitive);
    // Sets both single-column parameters to the likeliest pair of key columns
    // of their sources; false, changing nothing, when no pair is likely enough.
    bool suggestKeyColumns(Parameter *top, Parameter *bottom, bool strict);
    // The distinct texts of the column's first maximumRows rows; when more
    // than maximumValues, the lowest maximumValues of them.
    static QSet<QString> distinctValueSample(const Dataset &dataset, DataIndex column,
                                             int maximumRows, int maximumValues);
    static int countCommon(const QSet<QString> &a, const QSet<QString> &b, bool includeEmpty);
    // The texts' keys where case does not matter (caseKey).
    static QSet<QString> caseKeySet(const QSet<QString> &texts);

signals:
    // Progress of execute, 0 to 1.
    void processed(double fraction);

protected:
    void addWarning(const QString &text) { m_warnings.append(text); }
    void addInformation(const QString &text) { m_information.append(text); }
    void setResultText(const QString &text) { m_resultText = text; }
    void addWarnings(const QStringList &lines) { m_warnings += lines; }
    // Each non-empty line that the item does not show yet.
    void addWarningsOnce(const QStringList &lines);
    // conditionDateFormats, warning once of each column whose cells are
    // still compared as text.
    ColumnDateFormats warnedConditionDateFormats(const Dataset &dataset, const QSet<int> &columns);

    // Called for every row r of a loop over rowCount rows: reports at the first
    // row and every 1000 rows, never at the end. A pass of a multi-pass kind
    // covers the share [passStart, passStart + passShare) of the whole run.
    // A stop for lack of memory, recorded by the item's progress handler,
    // unwinds from here rather than through the signal delivery.
    void reportRowProgress(int row, int rowCount, double passStart = 0.0, double passShare = 1.0)
    {
        if (row % 1000 == 0 && rowCount > 0)
            reportProgress(passStart + passShare * row / rowCount);
    }
    // Reports a fraction at once, for kinds that count their work in other
    // steps than rows (columns, or the volume of text they produce).
    void reportProgress(double fraction)
    {
        emit processed(fraction);
        ItemStop::throwIfRecorded();
    }
    // The keepGoing callback of long Dataset work: reports the share done as
    // progress of the pass; a stop unwinds from it as from reportProgress.
    std::function<bool(double)> progressCallback(double passStart = 0.0, double passShare = 1.0)
    {
        return [this, passStart, passShare](double done) {
            reportProgress(passStart + passShare * done);
            return true;
        };
    }

    // Asked before a result of rows x columns is built from a parameter: false,
    // with a warning, when it would not fit under the memory ceiling. The kind
    // then sets the error flag and builds nothing. textsShared: its cells name
    // the texts of its sources; workBytesPerRow: what its work holds beside
    // it (see MemoryCeiling::allowsDataset).
    bool resultFitsInMemory(qint64 rows, qint64 columns, bool textsShared = false, double workBytesPerRow = 0.0);

    // For clone: a new object of the kind, made with the given constructor
    // arguments, holding copies of these parameters in place of its own.
    template <typename Kind, typename... Arguments>
    std::unique_ptr<Kind> cloneAs(Arguments &&...arguments) const
    {
        auto copy = std::make_unique<Kind>(std::forward<Arguments>(arguments)...);
        copy->takeCopiesOfOptions(*this);
        return copy;
    }

private:
    void takeCopiesOfOptions(const Transform &original);

    std::vector<std::unique_ptr<Parameter>> m_options;
    QStringList m_warnings;
    QStringList m_information;
    QString m_resultText;
};

// "&Merge" with the accelerator (menus and tabs), "Merge" without; "&All" for 0
// and "&Other" for any unknown number.
QString transformCategoryName(int category, bool withAccelerator);
