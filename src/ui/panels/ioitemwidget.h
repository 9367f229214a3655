#pragma once

#include "ui/panels/itemwidget.h"
#include "ui/panels/optionwidgets.h"

#include <QList>

#include <functional>
#include <type_traits>

class DelayedEditLineEdit;
class DelimWidget;
class IONode;
class QCheckBox;
class QComboBox;

// What the panels of input and output items share: the Data tab's tool row,
// the item's file opened in an editor or in its folder, and the run that
// reads or writes it.
class IOItemWidget : public ItemWidget
{
    Q_OBJECT

public:
    IOItemWidget(QWidget *parent, IONode *node);

    void processChanges() override;
    void processSelected() override;
    void updateDataButtons() override;

    IONode *ioNode() const { return m_ioNode; }
    QToolButton *editFileButton() const { return m_editButton; }
    QToolButton *folderButton() const { return m_folderButton; }

public slots:
    void onClickedEditFile();
    void onClickedShowFolder();

protected:
    // The tabs, the tool row and the data view; the edit and folder buttons
    // only for an item with a file.
    void createDataPane(const QString &editTip, const QString &folderTip);
    // The file the edit and folder buttons open.
    virtual QString filePath() const;
    // Buttons of the item's own that follow the run button.
    virtual void addSourceButtons(QBoxLayout *) {}
    // The re-run request of an edit; propagate: mark the items downstream too.
    void requestRun(bool startTimer, bool propagate);
    // Option rows: a check box named by its own text, a combo that does not
    // widen the form.
    QCheckBox *addCheckBoxRow(const QString &text, bool checked, const QString &toolTip);
    QComboBox *addComboRow(const QString &label, const QString &toolTip);
    static QString fileTypeToolTip(const QList<int> &formats);
    // Selects the entry whose data is the type, without reporting it.
    static void selectFileType(QComboBox *combo, int fileType);
    // Selects the entry whose data is the value; none found keeps the entry.
    static void selectData(QComboBox *combo, int value);

    // How an option edit ends: the item is read or written again, or, for an
    // option that changes no data, the document is only marked as changed.
    enum class OptionEffect { Rerun, SaveOnly };
    // A value remembered for new items of the item's kind, read from the item.
    struct RememberedOption
    {
        const char *key;
        std::function<QVariant()> value;
    };

    // Binds a row whose widget shows one setting of the item: each edit is
    // one undo step named after the row, the widget's value handed to the
    // setter and, with a default key, remembered for new items of the same
    // mode, file type and extension; then the effect.
    template<typename Widget, typename Item, typename Setting, typename Value>
    void bindOption(Widget *widget, Item *item, void (Setting::*setter)(Value), const char *defaultKey = nullptr,
                    OptionEffect effect = OptionEffect::Rerun)
    {
        using Stored = std::decay_t<Value>;
        OptionWidgets::onEdited(widget, this, [=] {
            const Stored value = OptionWidgets::value(widget).template value<Stored>();
            QList<RememberedOption> remembered;
            if (defaultKey)
                remembered.append({defaultKey, [value] { return QVariant::fromValue(value); }});
            editOption(optionChangeText(widget), [=] { (item->*setter)(value); }, remembered, effect);
        });
    }
    // Binds a row whose edit stores more than one value or does more than
    // store; a fixed undo name replaces the row's.
    template<typename Widget, typename Signal>
    void bindOptionEdit(Widget *widget, Signal edited, const std::function<void()> &store,
                        const QList<RememberedOption> &remembered = {}, const QString &undoName = QString())
    {
        connect(widget, edited, this, [=] {
            editOption(undoName.isEmpty() ? optionChangeText(widget) : undoName, store, remembered,
                       OptionEffect::Rerun);
        });
    }
    // What every option edit does, in this order: the undo step, the store,
    // the remembered defaults, the effect.
    void editOption(const QString &undoName, const std::function<void()> &store,
                    const QList<RememberedOption> &remembered = {}, OptionEffect effect = OptionEffect::Rerun);
    // Stores the default for new items of the item's mode, file type and extension.
    virtual void rememberDefault(const QString &key, const QVariant &value) = 0;

    // The rows both kinds of item have, made and bound.
    DelimWidget *addDelimiterRow(bool withAutomatic);
    DelayedEditLineEdit *addAliasRow();

private:
    IONode *m_ioNode;
    QToolButton *m_editButton = nullptr;
    QToolButton *m_folderButton = nullptr;
};
