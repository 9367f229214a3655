#pragma once

#include "core/columnid.h"
#include "transform/columnoption.h"
#include "transform/filterterms.h"
#include "transform/ifrules.h"
#include "transform/renameentry.h"
#include "transform/replaceterm.h"
#include "transform/sortlevel.h"
#include "transform/splitrowssettings.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

class SourceItem;
class VerifyRules;

// The kind of a parameter fixes the shape of its value, its editor and its
// text form in documents. The numbers are stored in documents.
enum class ParameterKind : int {
    SingleColumn = 0,
    MultipleColumns = 1,
    SortColumns = 2,
    FilterColumns = 3,
    ReorderColumns = 4,
    Bool = 5,
    Selection = 6,
    Text = 7,
    Int = 8,
    Char = 9,
    IfRules = 10,
    RemoveColumns = 11,
    Script = 12,
    RenameColumns = 13,
    SplitRows = 14,
    ColumnOptions = 15,
    ReplaceTerms = 16,
    Real = 17,
    LongText = 18,
    VerifyRules = 19,
    Label = 20,
    Date = 21,
    PivotColumns = 22,
    Locale = 23
};

// One named option of a transform: its value, what its editor needs, and the
// upstream item whose columns the value names.
class Parameter
{
public:
    Parameter(ParameterKind kind, const QString &name, const QString &label,
              const QVariant &value = QVariant(), const QVariant &options = QVariant());
    // For the kinds whose value names columns of the source.
    Parameter(ParameterKind kind, const QString &name, const QString &label, SourceItem *source);

    Parameter *clone() const;

    ParameterKind kind() const { return m_kind; }
    QString name() const { return m_name; }
    QString label() const { return m_label; }

    int pendingVersion() const { return m_pendingVersion; }
    int pendingValue() const { return m_pendingValue; }
    QString pendingText() const { return m_pendingText; }
    // The document reader keeps the stored text until the source is up to date.
    void setPendingText(const QString &text, int version);
    void clearPendingText();

    // The value text of documents, in parametertext.cpp: elements joined with
    // U+001F, texts percent-encoded one by one, columns as 1-based numbers in
    // the source's dataset. readValue and setPendingText take the text as it
    // is stored, so each element is decoded only after splitting.
    QString writeValue() const;
    void readValue(const QString &text, int version);
    // Reads the pending text once the source is up to date. A value that names
    // source columns stays pending while there is no source to read it against.
    void resolvePendingText();

    QVariant value() const { return m_value; }
    void setValue(const QVariant &value) { m_value = value; }
    QVariant options() const { return m_options; }

    int minimum() const { return m_minimum; }
    void setMinimum(int minimum) { m_minimum = minimum; }
    QString specialValueText() const { return m_specialValueText; }
    void setSpecialValueText(const QString &text) { m_specialValueText = text; }
    int maximum() const { return m_maximum; }
    void setMaximum(int maximum) { m_maximum = maximum; }
    double minimumReal() const { return m_minimumReal; }
    void setMinimumReal(double minimum) { m_minimumReal = minimum; }
    double maximumReal() const { return m_maximumReal; }
    void setMaximumReal(double maximum) { m_maximumReal = maximum; }
    QString suffix() const { return m_suffix; }
    void setSuffix(const QString &suffix) { m_suffix = suffix; }
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString &toolTip) { m_toolTip = toolTip; }
    QString placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString &text) { m_placeholderText = text; }

    bool highlightWhenChecked() const { return m_highlightWhenChecked; }
    void setHighlightWhenChecked(bool on) { m_highlightWhenChecked = on; }
    bool highlightText() const { return m_highlightText; }
    void setHighlightText(bool on) { m_highlightText = on; }
    bool highlightZero() const { return m_highlightZero; }
    void setHighlightZero(bool on) { m_highlightZero = on; }
    bool highlightNoColumn() const { return m_highlightNoColumn; }
    void setHighlightNoColumn(bool on) { m_highlightNoColumn = on; }
    bool highlightNoLevels() const { return m_highlightNoLevels; }
    void setHighlightNoLevels(bool on) { m_highlightNoLevels = on; }
    bool highlightSelection() const { return m_highlightSelection; }
    void setHighlightSelection(bool on) { m_highlightSelection = on; }
    bool remembersDefault() const { return m_remembersDefault; }
    void setRemembersDefault(bool on) { m_remembersDefault = on; }
    // A secret (a hash key) is never remembered as a default and never shown.
    bool isSecret() const { return m_secret; }
    void setSecret(bool on) { m_secret = on; }

    SourceItem *source() const { return m_source; }
    void setSource(SourceItem *source, bool resetValue);
    void clearSource() { m_source = nullptr; }

    // 0: label beside the editor, 1: the label is the editor's text,
    // 4: the editor carries its own headings.
    int typeCategory() const;
    bool usesSourceColumns() const;
    bool hasSummary() const { return m_kind != ParameterKind::Label; }

    // Typed readings of the value.
    bool toBool() const { return m_value.toBool(); }
    int toInt() const { return m_value.toInt(); }
    double toReal() const { return m_value.toDouble(); }
    QString toString() const { return m_value.toString(); }
    QChar toChar() const { return m_value.toChar(); }
    QDate toDate() const;
    QLocale toLocale() const;
    QString toSelection() const;
    int selectedIndex() const;
    ColumnId columnId() const { return ColumnId::fromVariant(m_value); }
    int toColumnIndex() const;
    QList<ColumnId> toColumnIds() const { return ColumnId::listFromVariant(m_value); }
    QList<int> toColumnIndexes(bool sorted) const;
    QList<SortLevel> toSortLevels() const { return sortLevelsFromVariant(m_value); }
    FilterTerms toFilterTerms() const { return filterTermsFromVariant(m_value); }
    IfRules toIfRules() const { return ifRulesFromVariant(m_value); }
    QList<RenameEntry> toRenameColumns() const { return renameEntriesFromVariant(m_value); }
    QStringList renamedColumnNames() const;
    QList<ReplaceTerm> toReplaceTerms() const { return replaceTermsFromVariant(m_value); }
    SplitRowsSettings toSplitRowsSettings() const { return splitRowsSettingsFromVariant(m_value); }
    QList<ColumnOption> toColumnOptions() const { return columnOptionsFromVariant(m_value); }
    VerifyRules toVerifyRules() const;

    // Column numbers are 1-based positions in the source's dataset; 0 is none.
    ColumnId columnIdForNumber(int number) const;
    QVariant valueForColumnNumber(int number) const;
    int columnNumber(ColumnId column) const;
    QHash<ColumnId, int> sourceColumnIndexes() const;
    QVariant columnNumbersToVariant(const QList<int> &numbers) const;

    void setDefaultFromSource();
    void fillColumnsFromSource();
    void selectOnlyColumn();

    // Whole-value views, in parametersummary.cpp.
    QString summaryText() const;
    bool isValueMissing() const;
    // Moves the column identities made by the items in the map's keys to the
    // mapped items; the value is left exactly as it was when nothing moves.
    void remapColumnIds(const QHash<int, int> &itemIds);

private:
    ParameterKind m_kind;
    QString m_name;
    QString m_label;
    int m_pendingVersion = -1;
    int m_pendingValue = 0;
    QString m_pendingText;
    QVariant m_value;
    QVariant m_options;
    int m_minimum = 0;
    QString m_specialValueText;
    int m_maximum = 999999999;
    double m_minimumReal = 0.0;
    double m_maximumReal = 100.0;
    QString m_suffix;
    SourceItem *m_source = nullptr;
    QString m_toolTip;
    bool m_highlightWhenChecked = false;
    bool m_highlightText = true;
    bool m_highlightZero = false;
    QString m_placeholderText = QStringLiteral("<None selected>");
    bool m_highlightNoColumn = true;
    bool m_highlightNoLevels = true;
    bool m_highlightSelection = false;
    bool m_remembersDefault = false;
    bool m_secret = false;
};

// Free readers shared with the editors.
QLocale localeFromVariant(const QVariant &variant);
QString selectionFromVariant(const QVariant &variant, const QStringList &options);
