/*
 * Offers three ways to split rows, chosen by radio button, and enables the controls that belong to
 * the chosen one. settings reads the controls into one struct and setSettings writes one back,
 * translating the start column between its identity and its place in the list. The start column
 * list is filled by the owner, which has to do so before it calls setSettings. Edits are reported
 * through changed, and setSettings emits it as well.
 */
#include "ui/parameters/splitrowswidget.h"

#include "core/enums.h"
#include "core/enumtexts.h"
#include "core/windowutils.h"
#include "transform/condition.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/widgets/operatorcomboboxdelegate.h"
#include "ui_splitrowswidget.h"

#include <QFontMetrics>

SplitRowsWidget::SplitRowsWidget(QWidget *parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::SplitRowsWidget>())
{
    m_ui->setupUi(this);
    installMouseWheelFilter(m_ui->m_timesSpinBox);
    installMouseWheelFilter(m_ui->m_everySpinBox);
    installMouseWheelFilter(m_ui->m_matchOperationComboBox);
    m_ui->m_matchingColNameRadioButton->setChecked(true);

    // The place in this list doubles as the operator's number, here and in settings and
    // setSettings, so conditionOperators has to return the operators in the order of the enum.
    for (int op : conditionOperators(false))
        m_ui->m_matchOperationComboBox->addItem(comparisonOperatorText(op, true));
    m_ui->m_matchOperationComboBox->setCurrentIndex(int(ComparisonOperator::EqualTo));
    m_ui->m_matchOperationComboBox->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("xxxxxxx")));
    OperatorComboBoxDelegate::install(m_ui->m_matchOperationComboBox);

    layout()->setContentsMargins(1, 1, 1, 1);
    updateControls();

    for (QRadioButton *button : {m_ui->m_matchingColNameRadioButton, m_ui->m_everyNColsRadioButton,
                                 m_ui->m_autoByColNameRadioButton})
        connect(button, &QRadioButton::toggled, this, &SplitRowsWidget::onRadioSelectionChanged);
    connect(m_ui->m_timesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SplitRowsWidget::onTimesChanged);
    connect(m_ui->m_everySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &SplitRowsWidget::onSpacingChanged);
    connect(m_ui->m_matchOperationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SplitRowsWidget::onOperatorChanged);
    // Qt runs slots in the order of connection, so suffixes and enabled states are updated before
    // changed is emitted.
    connect(m_ui->m_timesSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SplitRowsWidget::changed);
    connect(m_ui->m_everySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this, &SplitRowsWidget::changed);
    connect(m_ui->m_startColComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SplitRowsWidget::changed);
    connect(m_ui->m_matchOperationComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SplitRowsWidget::changed);
    // textEdited fires for typing alone, so setText in setSettings does not emit changed.
    connect(m_ui->m_matchValueEdit, &QLineEdit::textEdited, this, &SplitRowsWidget::changed);
}

// Defined here because deleting the form needs the complete type Ui::SplitRowsWidget.
SplitRowsWidget::~SplitRowsWidget() = default;

int SplitRowsWidget::mode() const
{
    if (m_ui->m_autoByColNameRadioButton->isChecked())
        return SplitRowsSettings::RepeatedColumnNames;
    if (m_ui->m_everyNColsRadioButton->isChecked())
        return SplitRowsSettings::EveryNColumns;
    return SplitRowsSettings::MatchingColumnName;
}

ColumnId SplitRowsWidget::startColumn() const
{
    const int index = m_ui->m_startColComboBox->currentIndex();
    // A missing start column is the last entry. With None, A, B, missing the count is 4, and index
    // 3 gives the stored identity back; index 1 gives A from the table, and index 0 gives a null
    // identity.
    if (!m_missingStartColumn.isNull() && index == m_ui->m_startColComboBox->count() - 1)
        return m_missingStartColumn;
    return index >= 1 && index < m_columnsByNumber.size() ? m_columnsByNumber.at(index) : ColumnId();
}

SplitRowsSettings SplitRowsWidget::settings() const
{
    SplitRowsSettings settings;
    settings.mode = mode();
    settings.times = m_ui->m_timesSpinBox->value();
    settings.every = m_ui->m_everySpinBox->value();
    settings.startColumn = startColumn();
    settings.matchOperator = int(toComparisonOperator(m_ui->m_matchOperationComboBox->currentIndex()));
    settings.matchValue = m_ui->m_matchValueEdit->text();
    return settings;
}

void SplitRowsWidget::setSettings(const SplitRowsSettings &settings, const QHash<ColumnId, int> &columnNumbers)
{
    m_columnNumbers = columnNumbers;
    // Slot 0 stays null, so the 1-based number can be the index: two columns make three slots,
    // used from 1 to 2. A number outside that range is skipped.
    m_columnsByNumber = QVector<ColumnId>(columnNumbers.size() + 1);
    for (auto it = columnNumbers.constBegin(); it != columnNumbers.constEnd(); ++it) {
        if (it.value() > 0 && it.value() < m_columnsByNumber.size())
            m_columnsByNumber[it.value()] = it.key();
    }

    // Setting the controls below can emit changed while some still hold old values, so
    // SplitRowsParameterWidget::refresh blocks this widget's signals around the call.
    switch (settings.mode) {
    case SplitRowsSettings::RepeatedColumnNames:
        m_ui->m_autoByColNameRadioButton->setChecked(true);
        break;
    case SplitRowsSettings::EveryNColumns:
        m_ui->m_everyNColsRadioButton->setChecked(true);
        break;
    default:
        m_ui->m_matchingColNameRadioButton->setChecked(true);
        break;
    }
    m_ui->m_timesSpinBox->setValue(settings.times);
    m_ui->m_everySpinBox->setValue(settings.every);

    const bool missing = !settings.startColumn.isNull() && !columnNumbers.contains(settings.startColumn);
    m_missingStartColumn = missing ? settings.startColumn : ColumnId();
    if (missing) {
        // The entry is appended on each call that finds the column missing, so the owner refills
        // the list beforehand, as refresh does by calling setItems.
        m_ui->m_startColComboBox->addItem(missingColumnName(), missingColumnSamples());
        m_ui->m_startColComboBox->setCurrentIndex(m_ui->m_startColComboBox->count() - 1);
    } else {
        // A null start column finds no number and falls back to 0, the entry for no column.
        m_ui->m_startColComboBox->setCurrentIndex(columnNumbers.value(settings.startColumn, 0));
    }

    // A number outside the list leaves the operator as it was.
    if (settings.matchOperator >= 0 && settings.matchOperator < m_ui->m_matchOperationComboBox->count())
        m_ui->m_matchOperationComboBox->setCurrentIndex(settings.matchOperator);
    m_ui->m_matchValueEdit->setText(settings.matchValue);
    updateControls();
}

void SplitRowsWidget::updateEnabled()
{
    const int current = mode();
    const bool matching = current == SplitRowsSettings::MatchingColumnName;
    const bool spaced = current == SplitRowsSettings::EveryNColumns;
    m_ui->m_matchOperationComboBox->setEnabled(matching);
    // An operator that tests for emptiness compares with no value.
    m_ui->m_matchValueEdit->setEnabled(matching
                                       && !isEmptinessOperator(m_ui->m_matchOperationComboBox->currentIndex()));
    m_ui->m_timesSpinBox->setEnabled(spaced);
    m_ui->m_startColComboBox->setEnabled(spaced);
    // A single split has no distance to a next one.
    m_ui->m_everySpinBox->setEnabled(spaced && m_ui->m_timesSpinBox->value() > 1);
}

void SplitRowsWidget::updateHighlights()
{
    m_ui->m_matchValueEdit->setHighlightWhenEmpty(mode() == SplitRowsSettings::MatchingColumnName);
    m_ui->m_startColComboBox->setHighlight(mode() == SplitRowsSettings::EveryNColumns);
}

void SplitRowsWidget::onRadioSelectionChanged(bool checked)
{
    // A switch unchecks one button and checks another: one change, not two.
    if (!checked)
        return;
    updateHighlights();
    updateEnabled();
    emit changed();
}

void SplitRowsWidget::onTimesChanged()
{
    const bool once = m_ui->m_timesSpinBox->value() == 1;
    // For 1 the controls read "1 time" and "before", for 3 "3 times" and "starting before".
    m_ui->m_timesSpinBox->setSuffix(once ? QStringLiteral(" time") : QStringLiteral(" times"));
    m_ui->m_startingLabel->setText(once ? QStringLiteral("before") : QStringLiteral("starting before"));
    updateEnabled();
}

void SplitRowsWidget::onSpacingChanged()
{
    m_ui->m_everySpinBox->setSuffix(m_ui->m_everySpinBox->value() == 1 ? QStringLiteral(" column")
                                                                       : QStringLiteral(" columns"));
}

void SplitRowsWidget::updateSuffixes()
{
    // A spin box set to the value it already has emits no valueChanged, so the texts are set by
    // calling the slots directly.
    onTimesChanged();
    onSpacingChanged();
}

void SplitRowsWidget::updateControls()
{
    updateHighlights();
    updateEnabled();
    emit changed();
    updateSuffixes();
}
