#pragma once

#include "app/transformusagehistory.h"
#include "transform/transform.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

class ActionButton;
class CollapsibleHeaderLabel;
class Connection;
class DelayedFilterEdit;
class HighlightUncheckedCheckBox;
class Node;

class TransformButton;

class QComboBox;
class QScrollArea;
class QVBoxLayout;

// The content of the left pane: the buttons that add inputs, transforms and
// outputs, and the controls that narrow the transform buttons down by
// category, by the user's usage history and by keywords.
class ActionPaneWidgets : public QWidget
{
    Q_OBJECT

public:
    // Category combo data of the usage entries: last used, then most used.
    static constexpr int firstLastUsedEntry = -1;
    static constexpr int lastMostUsedEntry = -10;

    explicit ActionPaneWidgets(QWidget *parent = nullptr);
    ~ActionPaneWidgets() override;

    // Built in this order, once.
    void createInputSection();
    void createTransformSection(const QList<Transform *> &transforms);
    void createOutputSection();
    void addBottomStretch();

    void applyFilter();
    void resetFilter();
    void setItems(const QList<Node *> &nodes);
    // Someone with data and no transform yet is shown how transforms are added, once.
    bool wantsTransformHint() const;
    void showTransformHint();
    void updateSelection(const QList<Node *> &nodes, const QList<Connection *> &connections);
    void focusFilter();
    // The first tip of a new user, at the From File button.
    void showInputTip();
    void updateColors();
    void updateIcons();

    // The usage history.
    void recordTransformAdded(const QString &typeName);
    void updateUsageEntries();
    bool updateUsageSets();
    // The number of kinds a usage entry shows; 0 for any other entry.
    static int usageEntrySize(int data);
    const TransformUsageHistory &usageHistory() const { return m_usageHistory; }
    QSet<QString> lastUsedSet() const { return m_lastUsedSet; }
    QSet<QString> mostUsedSet() const { return m_mostUsedSet; }

    bool isShowAdvancedChecked() const;
    QString showAdvancedText() const;
    // The keyword field's text as the filter reads it: without case (the one rule's folding, which
    // is lower case for the keywords' letters), words apart by single spaces or
    // runs of them, everything but letters, digits and spaces dropped.
    static QString keywordText(const QString &typed);

    ActionButton *fromFileButton() const { return m_fromFileButton; }
    ActionButton *fromClipboardButton() const { return m_fromClipboardButton; }
    ActionButton *toFileButton() const { return m_toFileButton; }
    CollapsibleHeaderLabel *inputHeader() const { return m_inputHeader; }
    CollapsibleHeaderLabel *transformHeader() const { return m_transformHeader; }
    CollapsibleHeaderLabel *outputHeader() const { return m_outputHeader; }
    QComboBox *categoryCombo() const { return m_categoryCombo; }
    HighlightUncheckedCheckBox *showAdvancedCheckBox() const { return m_showAdvancedCheckBox; }
    DelayedFilterEdit *keywordFilter() const { return m_keywordFilter; }
    QList<TransformButton *> transformButtons() const { return m_transformButtons; }
    int inputItemCount() const { return m_inputItemCount; }
    int transformItemCount() const { return m_transformItemCount; }

signals:
    void inputFileClicked();
    void inputClipboardClicked();
    void addedTransform(Transform *transform);
    void outputFileClicked();
    void highlightTransformNodes(bool on, int transformType);

public slots:
    void onTransformButtonClicked();
    void onCategoryChanged();
    void onAdvancedChanged();
    void onMatchTextChanged();
    void onHoverStatusChange(bool on);

private:
    void createCategoryCombo();
    void createKeywordFilter();
    int selectedEntryData() const;
    static bool isCategoryEntry(int data) { return data >= 0 && data <= 6; }
    static bool isUsageEntry(int data) { return data >= lastMostUsedEntry && data <= firstLastUsedEntry; }
    bool isVisibleForEntry(const Transform *transform, int data) const;
    QScrollArea *scrollArea() const;
    bool showPaletteTip(QWidget *anchor, const QString &key, const QString &title, const QString &message);
    void showSelectionTips(int inputs, int transforms);

    QVBoxLayout *m_mainLayout = nullptr;
    CollapsibleHeaderLabel *m_inputHeader = nullptr;
    ActionButton *m_fromFileButton = nullptr;
    ActionButton *m_fromClipboardButton = nullptr;
    CollapsibleHeaderLabel *m_transformHeader = nullptr;
    QVBoxLayout *m_controlsLayout = nullptr;
    QComboBox *m_categoryCombo = nullptr;
    HighlightUncheckedCheckBox *m_showAdvancedCheckBox = nullptr;
    DelayedFilterEdit *m_keywordFilter = nullptr;
    QList<TransformButton *> m_transformButtons;
    CollapsibleHeaderLabel *m_outputHeader = nullptr;
    ActionButton *m_toFileButton = nullptr;
    int m_inputItemCount = 0;
    int m_transformItemCount = 0;

    TransformUsageHistory m_usageHistory;
    QSet<QString> m_lastUsedSet;
    QSet<QString> m_mostUsedSet;
};
