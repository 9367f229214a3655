#pragma once

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>

class CharsWidget;
class DataTableView;
class DelayedEditPlainTextEdit;
class DelayedFilterEdit;
class HeaderLabel;
class HelpButton;
class LabelWithEllipsis;
class Node;
class QBoxLayout;
class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;

// The base of the right-pane panels: a header in the item's colours with the
// view buttons, the item's options as a form of rows, and below them the tabs
// with the item's dataset and messages. The panel shows one item, which it
// never owns, and drives the item pane's processing delay through signals.
//
// The frame, form and timer protocol live in itemwidget.cpp, the data pane and
// the message tabs in itemwidgetdata.cpp, copying and exporting the dataset in
// itemwidgetexport.cpp.
class ItemWidget : public QFrame
{
    Q_OBJECT

public:
    // The tabs, in their order.
    enum Tab { DataTab = 0, CharsTab, WarningsTab, InfoTab, CommentTab, DetailsTab };

    ItemWidget(QWidget *parent, Node *node);
    ~ItemWidget() override;

    Node *node() const { return m_node; }

    // Adds a row, shown from the next updateFormRows; an empty label makes the widget span the row.
    void addOptionRow(const QString &label, QWidget *widget);
    // onlyEnabled: rows whose widget is disabled are left out of the form.
    void updateFormRows(bool onlyEnabled);
    // "'<row label>' change", the undo name of an edit in the row of the widget.
    QString optionChangeText(const QWidget *widget) const;
    void focusFirstOption();
    // The user is in a pop-up list or a modal window: processing must wait.
    bool isPopupOpen() const;
    void showHelp();
    void updateHeaderFromNode();
    static QWidget *topLevelAncestor(QWidget *widget);

    // The data pane, for the item pane.
    void setCurrentTab(int index);
    void setDataFont(const QFont &font);
    void fitDataColumns();
    QString selectionSummary() const;

    // Takes over pending edits and runs the flow.
    virtual void processChanges() = 0;
    // Refreshes the data pane, the status and the message tabs from the item.
    virtual void updateStatus();
    virtual void nodeChanged(Node *node);
    virtual void updateHeaderColors();
    virtual void updateRunButton() = 0;
    // Marks the item for processing and runs it now.
    virtual void processSelected() = 0;
    virtual void onRunButton();
    virtual void parameterChanged(bool startTimer) = 0;
    virtual void updateDataButtons() = 0;

    // Writes the whole dataset in the format of the path's extension; false
    // when nothing was written, with the system's reason, when there is one,
    // in reason. A file already at the path stays as it was unless the
    // write succeeds.
    bool writeDataToFile(const QString &path, QString *reason = nullptr);
    // "Unable to write to '%1'." in a critical box, followed by the reason.
    void showWriteFailure(const QString &path, const QString &reason);
    static void openFileInEditor(QWidget *parent, const QString &path);
    static void openFolder(QWidget *parent, const QString &path);

    HeaderLabel *header() const { return m_header; }
    QWidget *optionsArea() const { return m_optionsArea; }
    QFormLayout *optionForm() const { return m_optionForm; }
    QTabWidget *tabWidget() const { return m_tabWidget; }
    DataTableView *dataView() const { return m_dataView; }
    CharsWidget *charsWidget() const { return m_charsWidget; }
    QToolButton *runButton() const { return m_runButton; }
    QToolButton *clipboardButton() const { return m_clipboardButton; }
    QToolButton *showWhitespaceButton() const { return m_showWhitespaceButton; }
    QToolButton *rowValuesButton() const { return m_rowValuesButton; }
    QToolButton *columnValuesButton() const { return m_columnValuesButton; }
    QToolButton *filterButton() const { return m_filterButton; }
    DelayedFilterEdit *filterEdit() const { return m_filterEdit; }
    QComboBox *filterModeCombo() const { return m_filterModeCombo; }
    QLabel *statusTextLabel() const { return m_statusTextLabel; }
    QLabel *statusIconLabel() const { return m_statusIconLabel; }
    QPlainTextEdit *warningsPane() const { return m_warningsPane; }
    QPlainTextEdit *infoPane() const { return m_infoPane; }
    DelayedEditPlainTextEdit *commentEdit() const { return m_commentEdit; }
    QToolButton *optionsAndDataButton() const { return m_optionsAndDataButton; }
    QToolButton *optionsButton() const { return m_optionsButton; }
    QToolButton *dataButton() const { return m_dataButton; }
    HelpButton *helpButton() const { return m_helpButton; }
    QToolButton *fullScreenButton() const { return m_fullScreenButton; }
    bool isFullScreenShown() const { return isFullScreen() && !parentWidget(); }

signals:
    void fullScreenReleased(ItemWidget *widget);
    void nodeStatusChanged();
    void nodeCommentChanged(Node *node);
    void warnOverwritingOutputMoreThanOnce();
    void flushTimer();
    void restartTimer();
    void stopTimer();
    void restartTimerIfActive();
    void selectedDataCellsChanged();
    void changeNeedsSave();
    void currentTabChanged(int index);

public slots:
    void showFullscreen(bool on);
    void onClickedFullscreen(bool on);
    void onClickedShowOptionsAndData();
    void onClickedShowOptions();
    void onClickedShowData();
    void onProcessChanges();
    void onProcessSelected();
    void onClickedRunButton();

    // The data pane.
    void onClickedShowWhitespace();
    void onToggledDataFilterButton();
    void onDataFilterTextChanged();
    void onDataFilterComboChanged();
    void onFilterRowColContains(const QString &value, bool row);
    void onScrollXLeft();
    void onScrollLeft();
    void onScrollRight();
    void onScrollXRight();
    void onScrollTop();
    void onScrollUp();
    void onScrollDown();
    void onScrollBottom();
    void onUpdateDataScrollButtons();
    void onShowSelectedRowData();
    void onShowSelectedColData();
    void onUpdateRowValuesButtonStatus();
    void onUpdateColFrequencyButtonStatus();
    void onCommentChanged();

    // Copying and exporting.
    void onClickedClipboard();
    void onClickedEditTemp();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

    // A tool button with a themed icon, registered to follow theme changes.
    QToolButton *addToolButton(QBoxLayout *layout, const QString &iconFile, const QString &toolTip);
    void setButtonIcon(QWidget *button, const QString &iconFile);

    // Builders of the data pane, called by the subclasses' constructors.
    void createTabs();
    void createStatusRow();
    void createDataView(Node *node);
    void addRunButton(QBoxLayout *layout);
    void addClipboardButton(QBoxLayout *layout);
    void addShowWhitespaceButton(QBoxLayout *layout);
    void addColumnValuesButton(QBoxLayout *layout);
    void addRowValuesButton(QBoxLayout *layout);
    void addDataFilter(QBoxLayout *layout);
    void addScrollButtons(QBoxLayout *layout);
    // The end of every panel's tool row: whitespace, column and row values,
    // the filter, a stretch and the scroll buttons.
    void addDataViewButtons(QBoxLayout *layout);
    QVBoxLayout *dataTabLayout() const { return m_dataLayout; }

    void updateStatusText();
    void updateResultText();
    void updateWarningsTab();
    void updateInfoTab();
    void updateDetails();
    // Details, Warnings and Info, with the tab icons.
    void updateMessageTabs();
    void updateCommentTabTitle();
    void updateEnabled();
    // The data buttons that every panel enables alike: with a result that has columns.
    void enableResultButtons(const QList<QWidget *> &buttons);

    // The run of processChanges shared by the panels: waits while a pop-up is
    // open (false), else runs the scene for the pending changes and puts the
    // focus back where it was.
    bool runPendingChanges();
    // Marks the item and everything downstream for processing and refreshes.
    void markNeedsUpdating(bool propagate);

private:
    enum class ScrollStep { ToStart, PageBack, PageForward, ToEnd };
    void scrollData(Qt::Orientation orientation, ScrollStep step);
    void exitFullscreen();
    void adjustOptionsStretch();
    // The options area's size policy, shown alone or beside the tabs.
    static QSizePolicy optionsAreaPolicy(bool alone);
    void setTabText(int tab, QPlainTextEdit *pane, const QString &text, const QString &iconFile);
    void setFilterControlsShown(bool filterShown);
    void reapplyDataFilter();
    QList<QToolButton *> scrollButtons() const;

    QToolButton *m_optionsAndDataButton = nullptr;
    QToolButton *m_optionsButton = nullptr;
    QToolButton *m_dataButton = nullptr;
    HeaderLabel *m_header = nullptr;
    QWidget *m_optionsArea = nullptr;
    QVBoxLayout *m_optionsLayout = nullptr;

    // The data pane.
    QToolButton *m_showWhitespaceButton = nullptr;
    QToolButton *m_runButton = nullptr;
    QToolButton *m_clipboardButton = nullptr;
    QToolButton *m_rowValuesButton = nullptr;
    QToolButton *m_columnValuesButton = nullptr;
    QToolButton *m_filterButton = nullptr;
    QToolButton *m_scrollXLeftButton = nullptr;
    QToolButton *m_scrollLeftButton = nullptr;
    QToolButton *m_scrollRightButton = nullptr;
    QToolButton *m_scrollXRightButton = nullptr;
    QToolButton *m_scrollTopButton = nullptr;
    QToolButton *m_scrollUpButton = nullptr;
    QToolButton *m_scrollDownButton = nullptr;
    QToolButton *m_scrollBottomButton = nullptr;
    DelayedFilterEdit *m_filterEdit = nullptr;
    QComboBox *m_filterModeCombo = nullptr;
    DataTableView *m_dataView = nullptr;
    QTextEdit *m_detailsPane = nullptr;
    CharsWidget *m_charsWidget = nullptr;
    QPlainTextEdit *m_warningsPane = nullptr;
    QPlainTextEdit *m_infoPane = nullptr;
    DelayedEditPlainTextEdit *m_commentEdit = nullptr;
    QLabel *m_resultLabel = nullptr;
    QLabel *m_statusIconLabel = nullptr;
    QLabel *m_statusTextLabel = nullptr;
    QTabWidget *m_tabWidget = nullptr;
    QVBoxLayout *m_dataLayout = nullptr;

    QVBoxLayout *m_mainLayout = nullptr;
    QHBoxLayout *m_headerRow = nullptr;
    QFormLayout *m_optionForm = nullptr;
    QList<QPair<QLabel *, QWidget *>> m_optionRows;
    QHash<QWidget *, QString> m_icons;
    QPointer<QWidget> m_focusWidget;
    // A long data filter lets timers run: a run must wait until it ends.
    bool m_filtering = false;
    Node *m_node;
    QWidget *m_constructionParent;
    QToolButton *m_fullScreenButton = nullptr;
    HelpButton *m_helpButton = nullptr;
    LabelWithEllipsis *m_descriptionLabel = nullptr;
};
