/*
 * Lets the user pick one column from a combo box, or from a text box that takes its place while
 * the filter button is checked. The combo box holds the actual choice, and what is picked in the
 * filter box counts once onCompleterFinished copies it over. Opening goes through onToggled;
 * closing by the button, by Escape or by the box itself ends in onCompleterFinished, which
 * restores the combo box and the button. setColumns fills both lists in the same order, and
 * m_placeholder tells whether their indexes differ by one.
 */
#include "ui/parameters/singlecolumnfilteredwidget.h"

#include "core/signalblockerlist.h"
#include "core/theme.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/completercombobox.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

SingleColumnFilteredWidget::SingleColumnFilteredWidget(QWidget *parent, bool compact) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(1, 1, 1, 1);

    m_filterButton = new QToolButton(this);
    m_filterButton->setCheckable(true);
    m_filterButton->setToolTip(QStringLiteral("Click this button and start typing to filter by column name."));
    m_filterButton->setIcon(themedIcon(QStringLiteral("filter@2x.png")));
    setFocusProxy(m_filterButton);

    m_comboBox = new ColumnComboBox(this);
    if (compact)
        m_comboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    m_filterBox = new CompleterComboBox(this);
    m_filterBox->setToolTip(
        QStringLiteral("Type to see filtered columns, select the desired column and press Return."));
    m_filterBox->hide();
    m_filterBox->installEventFilter(this);

    layout->addWidget(m_filterButton);
    layout->addWidget(m_comboBox, 1);
    layout->addWidget(m_filterBox, 1);

    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SingleColumnFilteredWidget::currentIndexChanged);
    connect(m_filterButton, &QToolButton::toggled, this, &SingleColumnFilteredWidget::onToggled);
    connect(m_filterButton, &QToolButton::released, this, &SingleColumnFilteredWidget::onButtonReleased);
    connect(m_filterBox, &CompleterComboBox::finished, this, &SingleColumnFilteredWidget::onCompleterFinished);
}

void SingleColumnFilteredWidget::setColumns(const QStringList &names, const QStringList &samples, int index)
{
    SignalBlockerList blockers;
    // currentIndexChanged is passed on from the combo box by this widget, so blocking this widget
    // is enough to keep the refill quiet.
    blockers.add(this);
    blockers.add(m_filterBox);
    // With the names None, A, B and the samples 1, 2 there are 3 names to 2 samples: the first
    // name is the empty choice, and the blank sample put in front lines A up with 1 and B with 2.
    m_placeholder = names.size() == samples.size() + 1;
    QStringList allSamples = samples;
    if (m_placeholder)
        allSamples.prepend(QString());
    m_comboBox->setItems(names, allSamples, index);

    m_filterBox->clear();
    for (int i = m_placeholder ? 1 : 0; i < names.size(); ++i)
        m_filterBox->addItem(names.at(i), allSamples.value(i));
    // A combo box selects its first item when it is filled from empty. Without this reset, closing
    // the filter with nothing picked would choose that column.
    m_filterBox->setCurrentIndex(-1);
    m_filterBox->hide();
}

int SingleColumnFilteredWidget::currentIndex() const
{
    return m_comboBox->currentIndex();
}

void SingleColumnFilteredWidget::setCurrentIndex(int index)
{
    if (index < m_comboBox->count())
        m_comboBox->setCurrentIndex(index);
    else if (m_comboBox->count() > 0)
        m_comboBox->setCurrentIndex(0);
}

QString SingleColumnFilteredWidget::itemText(int index) const
{
    return m_comboBox->itemText(index);
}

int SingleColumnFilteredWidget::count() const
{
    return m_comboBox->count();
}

void SingleColumnFilteredWidget::setHighlight(bool on)
{
    m_comboBox->setHighlight(on);
}

void SingleColumnFilteredWidget::setToolTip(const QString &text)
{
    m_comboBox->setToolTip(text);
}

void SingleColumnFilteredWidget::setHorizontalStretch(int stretch)
{
    QSizePolicy policy = m_comboBox->sizePolicy();
    policy.setHorizontalStretch(stretch);
    m_comboBox->setSizePolicy(policy);
}

void SingleColumnFilteredWidget::updateIcons()
{
    m_filterButton->setIcon(themedIcon(QStringLiteral("filter@2x.png")));
}

bool SingleColumnFilteredWidget::isInteracting() const
{
    return m_filterButton->isChecked() || isPopupVisible();
}

bool SingleColumnFilteredWidget::isPopupVisible() const
{
    return m_comboBox->view() && m_comboBox->view()->isVisible();
}

bool SingleColumnFilteredWidget::isFilterOpen() const
{
    return m_filterButton->isChecked();
}

void SingleColumnFilteredWidget::onToggled(bool on)
{
    if (!on) {
        onCompleterFinished();
        return;
    }
    m_comboBox->hide();
    // The text of the empty choice is no column name, so the box starts blank instead of filtering
    // by it.
    const bool noChoice = m_placeholder && m_comboBox->currentIndex() == 0;
    m_filterBox->setEditText(noChoice ? QString() : m_comboBox->currentText());
    // With the current name selected, the first key typed replaces it.
    if (!m_filterBox->currentText().isEmpty())
        m_filterBox->lineEdit()->selectAll();
    m_filterBox->show();
    m_filterBox->setFocus();
}

void SingleColumnFilteredWidget::onCompleterFinished()
{
    // The flag is cleared before the timer is set, so the delayed call goes past this branch and
    // closes the box.
    if (m_focusTakenByMouse) {
        m_focusTakenByMouse = false;
        // The press reaches its widget after the focus has moved (to the button
        // or to whatever holds it): a press on the filter button leaves the box
        // to the click that follows, which closes it.
        QTimer::singleShot(0, this, [this] {
            if (!m_filterButton->isDown())
                onCompleterFinished();
        });
        return;
    }
    // Reached twice when closing by the button: the box loses the focus too.
    if (!m_filterBox->isVisible() && !m_filterButton->isChecked())
        return;
    const int picked = m_filterBox->currentIndex();
    // The filter list lacks the empty choice: with a placeholder, its item 2 is item 3 of the
    // combo box. An index of -1 means no pick and leaves the combo box alone.
    if (picked >= 0)
        m_comboBox->setCurrentIndex(m_placeholder ? picked + 1 : picked);
    m_filterBox->hide();
    m_comboBox->show();
    m_comboBox->setFocus();
    // Unchecking would emit toggled, and onToggled would call this method again.
    QSignalBlocker blocker(m_filterButton);
    m_filterButton->setChecked(false);
}

bool SingleColumnFilteredWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_filterBox)
        return QWidget::eventFilter(watched, event);
    // Seen before the box settles and reports that it is finished.
    if (event->type() == QEvent::FocusOut)
        m_focusTakenByMouse = static_cast<const QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
    // Escape in the open box closes the box alone, never the window around it;
    // a shortcut of the window must not take the key first either.
    const bool escape = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
                        && static_cast<const QKeyEvent *>(event)->key() == Qt::Key_Escape
                        && static_cast<const QKeyEvent *>(event)->modifiers() == Qt::NoModifier;
    if (escape && m_filterButton->isChecked()) {
        // Accepting the ShortcutOverride makes Qt deliver Escape as a normal key press, which
        // comes through here next and does the closing.
        event->accept();
        if (event->type() == QEvent::KeyPress)
            cancelFilter();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SingleColumnFilteredWidget::cancelFilter()
{
    // Nothing typed counts: the column chosen before stays.
    m_filterBox->setCurrentIndex(-1);
    m_filterBox->setEditText(QString());
    onCompleterFinished();
}

// A click emits toggled before released, so after a click that closes the box the button is
// already unchecked here and the focus stays on the combo box.
void SingleColumnFilteredWidget::onButtonReleased()
{
    // Released off the button: no click, the box stays open for typing.
    if (m_filterButton->isChecked() && m_filterBox->isVisible())
        m_filterBox->setFocus();
}
