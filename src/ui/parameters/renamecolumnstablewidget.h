#pragma once

#include "ui/widgets/columnstablewidget.h"

class QLineEdit;

// One row per source column: its old name and an editable new name, with
// tools that change every new name at once and a filter that hides rows.
class RenameColumnsTableWidget : public ColumnsTableWidget
{
    Q_OBJECT

public:
    // Match types of replaceInNames.
    enum MatchType { Text = 0, ExactText = 1, Regex = 2 };

    explicit RenameColumnsTableWidget(QWidget *parent = nullptr);
    ~RenameColumnsTableWidget() override;

    // A new name that is missing or the no-rename marker shows the old name.
    // Emits nothing.
    void setNames(const QStringList &oldNames, const QStringList &newNames);
    // One per row; the no-rename marker where the name is unchanged.
    QStringList newNames() const;
    // Hides rows whose old and new names lack the text (case ignored) for the
    // time being; the tools still act on every row.
    void setFilter(const QString &text);

    // With apply, changes the names; either way returns how many would
    // change, and example tells the first change as "old"->"new".
    int addPrefixSuffix(bool asPrefix, const QString &text, bool ignoreIfAlreadyAdded, bool apply,
                        QString &example);
    int replaceInNames(int matchType, const QString &text, const QString &with, bool caseSensitive, bool apply,
                       QString &example);

public slots:
    void onUpper();
    void onLower();
    void onTitle();
    void onUnderscore();
    void onReplace();
    void onPrefixSuffix();
    void onUnique();
    void onReset();
    void onPaste();
    void onCopy();
    void onItemChanged();

private:
    QString oldName(int row) const;
    QLineEdit *newNameEdit(int row) const;
    // Sets every row's new name to convert(new name, old name), then the
    // common ending.
    template<typename Convert>
    void convertAll(Convert convert);
    // Applies change to every row's new name; counts and, with apply, sets
    // the names that change.
    template<typename Change>
    int changeNames(Change change, bool apply, QString &example);
    // After names changed: fonts, filter, one contentChanged().
    void finishChange();
    void updateFonts();
    void applyFilter();

    QString m_filter; // as typed: names match it without case, by the one rule
};
