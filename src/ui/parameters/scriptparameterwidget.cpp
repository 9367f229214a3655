/*
 * Edits a script parameter and offers the source's columns as references to insert. Each change of
 * the text is committed at once and marks the script as pending, without starting a run. The
 * button or hiding the editor leads to evaluate(), which clears the mark, commits and emits
 * processNow. Refreshing loads the stored script with signals blocked, so loading never marks it
 * as pending.
 */
#include "ui/parameters/scriptparameterwidget.h"

#include "core/columnvariables.h"
#include "core/signalblockerlist.h"
#include "core/theme.h"
#include "transform/parameter.h"
#include "ui/parameters/sourcecolumns.h"
#include "ui/widgets/attentioncolor.h"
#include "ui_scriptwidget.h"

#include <QSet>

namespace {

// Sits at index 0 of the chooser, and onColumnValueChanged relies on that to tell it from a
// column.
const QString placeholder = QStringLiteral("<select>");

// One reference per column: its name, or its number where an earlier column
// has the name already (the name binds the leftmost one). Where some column
// is named like that number too, no reference reaches the column.
QStringList columnReferences(const QStringList &names)
{
    // Holds all the names, later ones too, since a column further right can also be named like a
    // number.
    const QSet<QString> allNames(names.cbegin(), names.cend());
    QStringList tokens;
    QSet<QString> offered;
    for (int i = 0; i < names.size(); ++i) {
        QString token = variableToken(names.at(i));
        if (offered.contains(token)) {
            // Column numbers count from 1. For A, A, B the second column is offered by number 2;
            // for A, A, 2 that number is also a name, so the ambiguous marker is offered in its
            // place.
            const QString number = QString::number(i + 1);
            token = allNames.contains(number) ? variableToken(QStringLiteral("<ambiguous column name>"))
                                              : columnNumberToken(DataIndex(i));
        }
        offered.insert(token);
        // Exactly one token per name, so the list lines up with the sample texts.
        tokens.append(token);
    }
    return tokens;
}

} // namespace

ScriptParameterWidget::ScriptParameterWidget(QWidget *parent, Parameter *parameter)
    : ScriptWidget(parent), ParameterWidget(parameter)
{
    m_ui->m_columnValueComboBox->setHighlight(false);
    // Comes before the connections, so the first load is not taken for typing.
    refresh();
    connect(m_ui->m_scriptEdit, &QPlainTextEdit::textChanged, this, &ScriptParameterWidget::onScriptChange);
    connect(m_ui->m_evalButton, &QPushButton::clicked, this, &ScriptParameterWidget::onEval);
    connect(m_ui->m_columnValueComboBox, &SingleColumnFilteredWidget::currentIndexChanged, this,
            &ScriptParameterWidget::onColumnValueChanged);
}

void ScriptParameterWidget::setEvaluateVisible(bool visible)
{
    m_ui->m_evalButton->setVisible(visible);
}

void ScriptParameterWidget::setEvaluationPending(bool pending)
{
    m_evaluationPending = pending;
    showAttentionText(m_ui->m_evalButton, QStringLiteral("QPushButton"), pending);
}

void ScriptParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    blockers.add(m_ui->m_columnValueComboBox);
    // setPlainText emits textChanged; unblocked, it would run onScriptChange and mark a freshly
    // loaded script as pending.
    blockers.add(m_ui->m_scriptEdit);
    m_ui->m_label->setText(QStringLiteral("%1:").arg(parameter()->label()));
    const SourceItem *source = parameter()->source();
    // Until the source has run, the chooser keeps the columns it offered.
    if (isSourceProcessed(source)) {
        const SourceColumns columns = sourceColumns(source);
        m_ui->m_columnValueComboBox->setColumns(QStringList{placeholder} + columnReferences(columns.names),
                                                columns.samples, 0);
    }
    // Replaces the whole document, which also clears the undo history and moves the cursor to the
    // start.
    m_ui->m_scriptEdit->setPlainText(parameter()->toString());
}

bool ScriptParameterWidget::isPopupOpen() const
{
    return m_ui->m_columnValueComboBox->isInteracting();
}

void ScriptParameterWidget::updateIcons()
{
    m_ui->m_expandToolButton->setIcon(themedIcon(QStringLiteral("expand@2x.png")));
    m_ui->m_columnValueComboBox->updateIcons();
}

QVariant ScriptParameterWidget::value() const
{
    return m_ui->m_scriptEdit->toPlainText();
}

void ScriptParameterWidget::onColumnValueChanged()
{
    SingleColumnFilteredWidget *chooser = m_ui->m_columnValueComboBox;
    // Index 0 is the placeholder and a negative index means no choice, so neither inserts
    // anything.
    if (chooser->currentIndex() <= 0)
        return;
    const QSignalBlocker blocker(chooser);
    // Replaces the selected text, if there is some, or inserts at the cursor. This emits
    // textChanged, so onScriptChange commits the result.
    m_ui->m_scriptEdit->insertPlainText(chooser->itemText(chooser->currentIndex()));
    m_ui->m_scriptEdit->setFocus();
    // Back to the placeholder, so picking the same column again is a change of index and inserts
    // it once more.
    chooser->setCurrentIndex(0);
}

void ScriptParameterWidget::onScriptChange()
{
    setEvaluationPending(true);
    commitValue();
    // False keeps the processing delay from starting: a half-typed script should not run.
    emit parameterValueChanged(false);
}

void ScriptParameterWidget::onEval()
{
    evaluate();
}

void ScriptParameterWidget::hideEvent(QHideEvent *event)
{
    ScriptWidget::hideEvent(event);
    // A script changed but not yet run runs when it goes out of sight.
    if (m_evaluationPending)
        evaluate();
}

void ScriptParameterWidget::evaluate()
{
    // The mark is cleared before processNow goes out, so hiding the editor during the run it
    // starts does not start another.
    setEvaluationPending(false);
    commitValue();
    emit processNow();
}
