/*
 * Builds the panel of one transform node: editors for its options, a data view with its buttons,
 * and compare, verification and explore controls where the transform supports them. An edit
 * travels from the editor's signal through onParameterChange() to parameterChanged(), which
 * re-applies enabled states, marks the node as needing an update and, with auto-run on, asks for
 * the timer by signal. processChanges() carries out the run. Name lookups, state updates and icon
 * refreshes walk the shared list m_parameterWidgets, so they do nothing until it is filled.
 * Accepted explore choices are written back through the same editors.
 */
#include "ui/panels/transformitemwidget.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/enums.h"
#include "core/messagebox.h"
#include "core/numbertext.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/updateblocker.h"
#include "graph/transformnode.h"
#include "graph/undocheckpoint.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "ui/panels/panelviews.h"
#include "ui/panels/parametereditorfactory.h"
#include "ui/panels/parametersummarywidget.h"
#include "ui/parameters/boolparameterwidget.h"
#include "ui/parameters/intparameterwidget.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/scriptparameterwidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredparameterwidget.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/tips.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int tipDelayMs = 1000;
constexpr int tipDurationMs = 20000;

// An editor inherits both a widget class and ParameterWidget, so this casts across from one base
// to the other. It gives null for a null widget and for one without that interface, and callers
// test for both at once.
ParameterWidget *editorInterface(QWidget *widget)
{
    return dynamic_cast<ParameterWidget *>(widget);
}

// The editor named so when it is of the expected class; null otherwise.
template<typename Editor>
Editor *editorOfClass(const TransformItemWidget *panel, const QString &name)
{
    return name.isEmpty() ? nullptr : qobject_cast<Editor *>(panel->parameterWidgetByName(name));
}

} // namespace

TransformItemWidget::TransformItemWidget(QWidget *parent, TransformNode *node)
    : ItemWidget(parent, node), m_transformNode(node)
{
    createTabs();
    auto *tools = new QHBoxLayout;
    addRunButton(tools);
    m_exportButton = addToolButton(tools, QStringLiteral("document-corner-arrow-right-circle@2x.png"),
                                   QStringLiteral("Export the dataset to a file.\nNot affected by filtering of "
                                                  "the data table."));
    connect(m_exportButton, &QToolButton::clicked, this, &TransformItemWidget::onClickedExport);
    addClipboardButton(tools);
    m_editButton = addToolButton(tools, QStringLiteral("edit@2x.png"),
                                 QStringLiteral("Open the whole dataset as a temporary .csv file in a local "
                                                "editor.\nChanges made in the editor will not change the dataset "
                                                "in %1.\nNot affected by filtering of the data table.")
                                     .arg(QStringLiteral("Dartfold")));
    connect(m_editButton, &QToolButton::clicked, this, &ItemWidget::onClickedEditTemp);
    addDataViewButtons(tools);
    dataTabLayout()->addLayout(tools);
    // No editors exist yet, so this settles only the Run button; createParameterWidgets() sets up
    // the script editors itself once they are there.
    updateRunButton();

    createParameterWidgets();
    // The data view has to exist before the compare and verification controls, which read their
    // starting colors from it and connect to it.
    createDataView(node);
    Transform *transform = node->transform();
    if (transform->supportsCompareChanges())
        createCompareControls();
    if (transform->hasVerifyResults())
        createVerifyColorControls();
    updateHeaderColors();
}

// Creates one editor per option, in the transform's own order, which is also the order of the rows
// and of m_parameterWidgets. How a row is labelled depends on the kind of parameter: a check box
// carries its own text, simple editors and summaries get a label with a colon, and the rest get
// none.
void TransformItemWidget::createParameterWidgets()
{
    const BusyCursor busy;
    const UpdateBlocker blocker(this);
    Transform *transform = m_transformNode->transform();
    createExploreButton();
    for (Parameter *parameter : transform->options()) {
        QWidget *editor = createParameterEditor(this, parameter);
        // An option for which the factory returns no editor gets no row and is absent from
        // m_parameterWidgets, so a later lookup by its name finds nothing.
        if (!editor)
            continue;
        const QString label = parameter->label();
        if (parameter->kind() == ParameterKind::Bool) {
            if (auto *checkBox = qobject_cast<QCheckBox *>(editor))
                checkBox->setText(label);
            // The label is already on the check box, so the row's own label is just a space.
            addOptionRow(QStringLiteral(" "), editor);
        } else if (parameter->typeCategory() == 0 || qobject_cast<ParameterSummaryWidget *>(editor)) {
            // A summary stands alone: it needs the label that an editor's own headings would give.
            addOptionRow(label.isEmpty() ? QString() : QStringLiteral("%1:").arg(label), editor);
        } else {
            addOptionRow(QString(), editor);
        }
        // The flag is tested last because the test also sets it: asked earlier, it would be used
        // up by a transform or a locale that needs no warning, and the warning would not appear
        // where it matters.
        if (parameter->kind() == ParameterKind::Script && decimalPoint() != QLatin1Char('.')
            && transform->typeName() == QLatin1String("Javascript")
            && !settings()->testAndSetFlag(QStringLiteral("warn_javascript_decimal"))) {
            // The busy cursor of this method is still in force, so an arrow is laid over it while
            // the message box waits for the user. Override cursors stack, and the single restore
            // below brings the busy one back.
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            warningBox(this, QStringLiteral("Note that the Javascript language expects '.' (Dot) as a decimal "
                                            "separator, regardless of your locale."));
            QApplication::restoreOverrideCursor();
        }
        // The editors' signals are declared by each class, so they are reached by name.
        connect(editor, SIGNAL(processNow()), this, SLOT(onProcessNow()));
        // Connections by name are checked only at run time: if an editor's signal had another
        // signature, such as no bool, this would fail with no more than a warning and edits would
        // go unnoticed.
        connect(editor, SIGNAL(parameterValueChanged(bool)), this, SLOT(onParameterChange(bool)));
        connect(editor, SIGNAL(userInteraction()), this, SLOT(onParameterInteraction()));
        if (ParameterWidget *interface = editorInterface(editor))
            interface->updateIcons();
        m_parameterWidgets.append(editor);
    }
    // These calls wait until the loop is over because the first two walk m_parameterWidgets and
    // need every editor in it.
    updateScriptButtons();
    applyDependentParameterStates();
    updateFormRows(transform->hasDependentParameters());
}

void TransformItemWidget::createExploreButton()
{
    const Transform *transform = m_transformNode->transform();
    // Keys win when a transform supports both kinds of exploring: a panel has at most one explore
    // button.
    const bool keys = transform->supportsExploreKeys();
    if (!keys && !transform->supportsExploreDuplicates())
        return;
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    m_exploreButton = new QPushButton(keys ? QStringLiteral("Explore Keys...") : QStringLiteral("Explore Duplicates..."),
                                      row);
    layout->addWidget(m_exploreButton);
    layout->addStretch();
    if (keys) {
        m_exploreButton->setToolTip(QStringLiteral("Click to compare keys between the 2 input datasets."));
        connect(m_exploreButton, &QPushButton::clicked, this, &TransformItemWidget::onExploreKeys);
        // The timer is bound to this panel, so a panel deleted before the delay is over gets no
        // call.
        QTimer::singleShot(tipDelayMs, this, &TransformItemWidget::onShowExploreKeysTip);
    } else {
        m_exploreButton->setToolTip(QStringLiteral("Click to explorer duplicates in the dataset.\nMay be slow for "
                                                   "large datasets, especially for fuzzy match."));
        connect(m_exploreButton, &QPushButton::clicked, this, &TransformItemWidget::onExploreDuplicates);
        QTimer::singleShot(tipDelayMs, this, &TransformItemWidget::onShowDuplicatesKeyTip);
    }
    // Without its window installed the button would do nothing: the row is left out.
    const PanelViews &views = PanelViews::installed();
    if (keys ? bool(views.exploreKeys) : bool(views.exploreDuplicates))
        addOptionRow(QString(), row);
    else
        row->hide();
}

// Returns the first editor whose parameter has this name, so names should be unique within a
// transform. Null means that no editor carries the name, and callers have to expect it.
QWidget *TransformItemWidget::parameterWidgetByName(const QString &name) const
{
    for (QWidget *editor : m_parameterWidgets) {
        if (const ParameterWidget *interface = editorInterface(editor)) {
            if (interface->parameterName() == name)
                return editor;
        }
    }
    return nullptr;
}

// Recomputes the optional mark, the enabled state and the tooltip of every editor from the
// transform's present answers. One edit may affect several other options, so everything is redone
// rather than only the editor that changed.
void TransformItemWidget::applyDependentParameterStates()
{
    const ParameterStates states = m_transformNode->transform()->parameterStates();
    const QStringList optional = m_transformNode->transform()->optionalOptions();
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        ParameterWidget *interface = editorInterface(editor);
        if (!interface)
            continue;
        interface->setValueOptional(optional.contains(interface->parameterName()));
        // A parameter missing from the states stays enabled; if it is listed more than once, the
        // first entry counts.
        bool enabled = true;
        for (const auto &state : states) {
            if (state.first == interface->parameterName()) {
                enabled = state.second;
                break;
            }
        }
        editor->setEnabled(enabled);
        editor->setToolTip(interface->toolTip());
    }
}

void TransformItemWidget::onParameterChange(bool startTimer)
{
    // The editor is found through sender(), so this works only as a slot. Called directly, there
    // is no sender, both pointers are null and no default is saved, but the change is still passed
    // on.
    const ParameterWidget *interface = editorInterface(qobject_cast<QWidget *>(sender()));
    const Parameter *parameter = interface ? interface->parameter() : nullptr;
    if (parameter && parameter->remembersDefault())
        m_transformNode->transform()->saveDefault(parameter);
    parameterChanged(startTimer);
}

// The common path for a changed value, whether it came from an editor's signal or from
// commitEditorValue(). The new value must already be in the parameter, because the dependent
// states are worked out from it.
void TransformItemWidget::parameterChanged(bool startTimer)
{
    // Pending events are handled first. These may include further edits, so this method can be
    // entered again before the rest of it has run.
    if (app())
        app()->processEvents();
    applyDependentParameterStates();
    // Without auto-run no timer is requested: the node is only marked below and waits for an
    // explicit run.
    if (startTimer && isAutoRunChecked())
        emit restartTimer();
    // Marked before the signals go out, so listeners that ask for the node's status see the new
    // one.
    markNeedsUpdating(true);
    emit nodeStatusChanged();
    emit changeNeedsSave();
    // Rows need another look only if options depend on each other; for other transforms the layout
    // stays as it was built.
    if (m_transformNode->transform()->hasDependentParameters())
        updateFormRows(true);
}

void TransformItemWidget::onProcessNow()
{
    // An editor's request to process at once counts only under auto-run. Otherwise the user
    // decides when to run, and the request is dropped.
    if (isAutoRunChecked())
        emit flushTimer();
}

void TransformItemWidget::onParameterInteraction()
{
    // Interaction is not a change: nothing is marked as needing an update, and the signal is a
    // different one from the restartTimer() that a changed value emits.
    if (isAutoRunChecked())
        emit restartTimerIfActive();
}

// Everything after the run depends on its success: if runPendingChanges() returns false, the
// script editors keep their pending state and the results tip is not offered.
void TransformItemWidget::processChanges()
{
    if (!runPendingChanges())
        return;
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        if (auto *script = qobject_cast<ScriptParameterWidget *>(editor))
            script->setEvaluationPending(false);
    }
    if (dataView()) {
        showTipOnce(dataView(), nullptr, TipKeys::dataTransform, QStringLiteral("Transform results"),
                    QStringLiteral("Transforms are carried out automatically with 'Run>Auto Run' selected.\nThe "
                                   "results are shown here."),
                    QString(), tipDurationMs);
    }
}

// Runs on request, even if nothing was edited: marking the node first makes it count as out of
// date. The timer is stopped beforehand so that a waiting automatic run does not follow this one.
void TransformItemWidget::processSelected()
{
    if (isAutoRunChecked())
        emit stopTimer();
    markNeedsUpdating(true);
    emit nodeStatusChanged();
    processChanges();
}

// The Run button and the script editors' evaluate control are opposites: with auto-run on the
// first is hidden and the second shown, with it off the reverse. Both have to be set again
// whenever the auto-run setting changes.
void TransformItemWidget::updateRunButton()
{
    if (!runButton())
        return;
    const bool autoRun = isAutoRunChecked();
    runButton()->setToolTip(autoRun ? QStringLiteral("Transform data.") : QStringLiteral("Transform this data."));
    runButton()->setVisible(!autoRun);
    updateScriptButtons();
}

void TransformItemWidget::updateScriptButtons()
{
    const bool autoRun = isAutoRunChecked();
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        if (auto *script = qobject_cast<ScriptParameterWidget *>(editor))
            script->setEvaluateVisible(autoRun);
    }
}

void TransformItemWidget::updateDataButtons()
{
    enableResultButtons({m_exportButton, clipboardButton(), m_editButton, showWhitespaceButton(), filterButton()});
}

// The node passed in is ignored. Only summaries are refreshed here, because they have no editing
// of their own and can change only from outside; the other editors keep what they show.
void TransformItemWidget::nodeChanged(Node *)
{
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        if (auto *summary = qobject_cast<ParameterSummaryWidget *>(editor))
            summary->refresh();
    }
}

void TransformItemWidget::updateHeaderColors()
{
    ItemWidget::updateHeaderColors();
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        if (ParameterWidget *interface = editorInterface(editor))
            interface->updateIcons();
    }
}

void TransformItemWidget::showEvent(QShowEvent *event)
{
    ItemWidget::showEvent(event);
    if (m_transformNode->transform()->options().isEmpty())
        return;
    // The tip should point at something the user can work with, so disabled and hidden editors are
    // passed over. If none is left, no tip is shown at all.
    QWidget *first = nullptr;
    for (QWidget *editor : qAsConst(m_parameterWidgets)) {
        if (editor->isEnabled() && editor->isVisible()) {
            first = editor;
            break;
        }
    }
    if (!first || !helpButton())
        return;
    // The help tip is tried only when the options tip was not shown, so showing the panel brings
    // up one tip at most.
    if (!showTipOnce(first, nullptr, TipKeys::editTransform, QStringLiteral("Transform options"),
                     QStringLiteral("Change the transform options."), QString(), tipDurationMs)) {
        showTipOnce(helpButton(), nullptr, TipKeys::helpTransform, QStringLiteral("Transform help"),
                    QStringLiteral("Click for help documentation on this transform."), QString(), tipDurationMs);
    }
}

void TransformItemWidget::onClickedExport()
{
    Settings *store = settings();
    const QString extension = store->defaultExportExtension();
    // The name is appended directly, so the folder has to end in a separator: "out/" with the
    // extension "csv" proposes "out/export.csv". Without a stored extension the proposal is plain
    // "out/export".
    QString proposal = app()->outputFolder() + QStringLiteral("export");
    if (!extension.isEmpty())
        proposal += QLatin1Char('.') + extension;
    const QString filters = store->outputFileDialogFilter();
    // Preselects the file type that matches the proposed extension.
    QString filter = fileFilterForPath(proposal, filters);
    const QString path = getSaveFileNameWithSuffix(this, QStringLiteral("Output"), proposal, filters, &filter);
    // An empty path means the dialog was cancelled; neither the folder nor the extension is
    // remembered then.
    if (path.isEmpty())
        return;
    if (store->isOutputExtensionBlocked(path)) {
        warningBox(this,
                   QStringLiteral("The extension for this file is blocked in 'Preferences>Output Extensions':\n%1")
                       .arg(path));
        return;
    }
    // Folder and extension are stored before the file is written, so the next export proposes them
    // even if this write fails. A blocked extension has already returned above and is not stored.
    app()->setOutputFolder(path);
    store->setDefaultExportExtension(fileSuffixLower(path));
    QString reason;
    if (!writeDataToFile(path, &reason))
        showWriteFailure(path, reason);
}

// Compare changes and verification colours.

void TransformItemWidget::createCompareControls()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_compareCheckBox = new QCheckBox(QStringLiteral("compare changes"), this);
    m_compareCheckBox->setToolTip(QStringLiteral("Highlight changes made by the transform. Click or hover over cell "
                                                 "to see details of the change.\nCan be slow for large datasets."));
    connect(m_compareCheckBox, &QCheckBox::toggled, this, &TransformItemWidget::onCompareToggled);
    row->addWidget(m_compareCheckBox);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    // These buttons act on the data view, which does the searching; this panel only passes the
    // clicks on and shows the messages that come back through onChangeMessage().
    m_nextChangeButton = addToolButton(buttons, QStringLiteral("arrow-down@2x.png"),
                                       QStringLiteral("Next change. Skips changes hidden by data table filtering."));
    connect(m_nextChangeButton, &QToolButton::clicked, this, &TransformItemWidget::onNextChange);
    m_prevChangeButton = addToolButton(
        buttons, QStringLiteral("arrow-up@2x.png"), QStringLiteral("Previous change. Skips changes hidden by data table filtering."));
    connect(m_prevChangeButton, &QToolButton::clicked, this, &TransformItemWidget::onPrevChange);
    row->addLayout(buttons);
    m_changeMessage = new QLabel(this);
    row->addWidget(m_changeMessage);
    row->addStretch();
    m_changeColorLabel = new QLabel(QStringLiteral("Changes color:"), this);
    row->addWidget(m_changeColorLabel);
    // The button starts from the view's present color, and onChangeColorChanged() sends a new
    // choice back, so the color is held by the view and not by this panel.
    m_changeColorButton = new ColorButton(this, dataView()->changedColor());
    m_changeColorButton->setMaximumHeight(m_nextChangeButton->sizeHint().height());
    m_changeColorButton->setToolTip(QStringLiteral("The color to show differences in."));
    connect(m_changeColorButton, &ColorButton::colorChanged, this, &TransformItemWidget::onChangeColorChanged);
    row->addWidget(m_changeColorButton);
    connect(dataView(), &DataTableView::changeMessage, this, &TransformItemWidget::onChangeMessage);
    dataTabLayout()->addLayout(row);
    // A new check box emits no toggled signal, so the slot is called once by hand; it hides the
    // change controls and switches highlighting off in the view. It touches all of these widgets,
    // so it must come last.
    onCompareToggled();
}

void TransformItemWidget::onCompareToggled()
{
    const bool on = m_compareCheckBox->isChecked();
    dataView()->setHighlightChanges(on);
    for (QWidget *widget : {static_cast<QWidget *>(m_nextChangeButton), static_cast<QWidget *>(m_prevChangeButton),
                            static_cast<QWidget *>(m_changeMessage), static_cast<QWidget *>(m_changeColorLabel),
                            static_cast<QWidget *>(m_changeColorButton)})
        widget->setVisible(on);
    // Drops the text about the last change, which would otherwise reappear when comparing is
    // switched on again.
    if (!on)
        m_changeMessage->clear();
}

void TransformItemWidget::onNextChange()
{
    dataView()->goToNextChange();
}

void TransformItemWidget::onPrevChange()
{
    dataView()->goToPrevChange();
}

void TransformItemWidget::onChangeMessage(const QString &message)
{
    if (m_changeMessage)
        m_changeMessage->setText(message);
}

void TransformItemWidget::onChangeColorChanged(const QColor &color)
{
    dataView()->setChangedColor(color);
}

void TransformItemWidget::createVerifyColorControls()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch();
    // One entry describes one severity, so a single loop can build all three label and button
    // pairs alike.
    struct Severity
    {
        const char *label;
        QColor color;
        const char *tip;
        // The slot differs per entry, so it is held as a member pointer and passed to connect() in
        // the loop.
        void (TransformItemWidget::*slot)(const QColor &);
        // The address of the panel's own member, through which the loop stores the button it has
        // created.
        ColorButton **button;
    };
    const QList<Severity> severities{
        {"Error:", dataView()->verifyFailErrorColor(), "The color for verification error fails.",
         &TransformItemWidget::onVerifyFailErrorColorChanged, &m_verifyErrorButton},
        {"Warning:", dataView()->verifyFailWarningColor(), "The color for verification warning fails.",
         &TransformItemWidget::onVerifyFailWarningColorChanged, &m_verifyWarningButton},
        {"Info:", dataView()->verifyFailInfoColor(), "The color for verification information fails.",
         &TransformItemWidget::onVerifyFailInfoColorChanged, &m_verifyInfoButton},
    };
    for (const Severity &severity : severities) {
        auto *label = new QLabel(QLatin1String(severity.label), this);
        row->addWidget(label);
        auto *button = new ColorButton(this, severity.color);
        // Keeps the color button no taller than the label beside it.
        button->setMaximumHeight(label->sizeHint().height());
        button->setToolTip(QLatin1String(severity.tip));
        connect(button, &ColorButton::colorChanged, this, severity.slot);
        row->addWidget(button);
        *severity.button = button;
    }
    dataTabLayout()->addLayout(row);
    // Verification has no check box as comparing does: the view shows it as soon as these controls
    // exist.
    dataView()->setShowVerification(true);
}

void TransformItemWidget::onVerifyFailErrorColorChanged(const QColor &color)
{
    dataView()->setVerifyFailErrorColor(color);
}

void TransformItemWidget::onVerifyFailWarningColorChanged(const QColor &color)
{
    dataView()->setVerifyFailWarningColor(color);
}

void TransformItemWidget::onVerifyFailInfoColorChanged(const QColor &color)
{
    dataView()->setVerifyFailInfoColor(color);
}

// The explore dialogs.

void TransformItemWidget::commitEditorValue(QWidget *editor, const QVariant &value)
{
    // Sets a value that comes from outside the editor and then repeats what an edit by the user
    // leads to: show it, save the default if the parameter remembers one, and report the change.
    // An editor without a parameter is left alone.
    ParameterWidget *interface = editorInterface(editor);
    Parameter *parameter = interface ? interface->parameter() : nullptr;
    if (!parameter)
        return;
    {
        // The inner block limits the checkpoint to the change of value: it is destroyed before the
        // refresh and the follow-up work. A parameter labelled Columns gives the undo text
        // "'Columns' change", one without a label gives an empty text.
        const QString label = parameter->label();
        UndoCheckpoint checkpoint(label.isEmpty() ? QString() : QStringLiteral("'%1' change").arg(label));
        parameter->setValue(value);
    }
    interface->refresh();
    // onParameterChange() would do this for an edit made in the editor, but parameterChanged() is
    // called directly here and does not.
    if (parameter->remembersDefault())
        m_transformNode->transform()->saveDefault(parameter);
    parameterChanged(true);
}

void TransformItemWidget::onExploreDuplicates()
{
    const PanelViews &views = PanelViews::installed();
    // Exactly one input is required; none and several are both refused with the same message.
    const QList<Node *> upstream = m_transformNode->upstreamNodes(true);
    if (upstream.size() != 1) {
        warningBox(this, QStringLiteral("An input is required to explore duplicates."));
        return;
    }
    const Dataset &dataset = upstream.first()->dataset();
    // Columns are checked before rows, so a dataset with neither is reported as empty rather than
    // as having no rows.
    if (dataset.hasNoColumns()) {
        warningBox(this, QStringLiteral("Input dataset is empty."));
        return;
    }
    if (!dataset.hasRows()) {
        warningBox(this, QStringLiteral("Input dataset has no rows."));
        return;
    }
    const Transform *transform = m_transformNode->transform();
    // The transform names the parameters that play each part, and the editors are found by those
    // names. All of them are needed: if one is missing or has an unexpected class, the method
    // returns below without opening anything.
    QWidget *columnsEditor = parameterWidgetByName(transform->columnsParameterName());
    auto *matchType = editorOfClass<SelectionParameterWidget>(this, transform->matchTypeParameterName());
    auto *fuzziness = editorOfClass<IntParameterWidget>(this, transform->fuzzinessParameterName());
    auto *caseSensitive = editorOfClass<BoolParameterWidget>(this, transform->caseSensitiveParameterName());
    auto *ignoreSpaces = editorOfClass<BoolParameterWidget>(this, transform->ignoreSpacesParameterName());
    auto *ignorePunctuation = editorOfClass<BoolParameterWidget>(this, transform->ignorePunctuationParameterName());
    const ParameterWidget *columnsInterface = editorInterface(columnsEditor);
    if (!columnsInterface || !columnsInterface->parameter() || !matchType || !fuzziness || !caseSensitive
        || !ignoreSpaces || !ignorePunctuation || !views.exploreDuplicates)
        return;

    const Parameter *columnsParameter = columnsInterface->parameter();
    DuplicatesChoice choice;
    // Parameters count columns from 1 and the dialog counts from 0: columns 1 and 3 are passed as
    // 0 and 2, and turned back when the choice is accepted.
    for (int number : columnsParameter->toColumnIndexes(false))
        choice.columns.append(number - 1);
    choice.matchType = matchType->currentIndex();
    // For match type 0 the closeness is 100 whatever the spin box holds. The qualified call picks
    // the spin box's int, because the editor also has a value() from ParameterWidget that returns
    // a QVariant.
    choice.closeness = choice.matchType == 0 ? 100 : fuzziness->QSpinBox::value();
    choice.caseSensitive = caseSensitive->isChecked();
    choice.ignoreSpaces = ignoreSpaces->isChecked();
    choice.ignorePunctuation = ignorePunctuation->isChecked();
    // The dialog edits choice in place, so this copy is what tells afterwards which fields it
    // changed.
    const DuplicatesChoice before = choice;
    // Kept apart from before.closeness, which may be the fixed 100. With match type 0, a spin box
    // at 80 and an accepted closeness of 100, the comparison with 80 below sets the box to 100.
    const int fuzzinessBefore = fuzziness->QSpinBox::value();
    if (!views.exploreDuplicates(this, dataset, choice))
        return;

    if (choice.columns != before.columns) {
        QList<int> numbers;
        for (int column : qAsConst(choice.columns))
            numbers.append(column + 1);
        // The columns editor is known only as a QWidget here, not by its class, so its value goes
        // through the parameter. The other editors have known classes and are set directly.
        commitEditorValue(columnsEditor, columnsParameter->columnNumbersToVariant(numbers));
    }
    if (choice.matchType != before.matchType)
        matchType->setCurrentIndex(choice.matchType);
    if (choice.closeness != fuzzinessBefore)
        fuzziness->setValue(choice.closeness);
    if (choice.caseSensitive != before.caseSensitive)
        caseSensitive->setChecked(choice.caseSensitive);
    if (choice.ignoreSpaces != before.ignoreSpaces)
        ignoreSpaces->setChecked(choice.ignoreSpaces);
    if (choice.ignorePunctuation != before.ignorePunctuation)
        ignorePunctuation->setChecked(choice.ignorePunctuation);
}

void TransformItemWidget::onExploreKeys()
{
    const QList<Node *> upstream = m_transformNode->upstreamNodes(true);
    // Exactly two inputs are needed; they are handed to the dialog in upstream order, the first
    // one first.
    if (upstream.size() != 2) {
        warningBox(this, QStringLiteral("2 inputs are required to explore keys."));
        return;
    }
    const Transform *transform = m_transformNode->transform();
    auto *top = editorOfClass<SingleColumnFilteredParameterWidget>(this, transform->topKeyParameterName());
    auto *bottom = editorOfClass<SingleColumnFilteredParameterWidget>(this, transform->bottomKeyParameterName());
    auto *caseSensitive = editorOfClass<BoolParameterWidget>(this, transform->caseSensitiveParameterName());
    const PanelViews &views = PanelViews::installed();
    if (!top || !bottom || !caseSensitive || !views.exploreKeys)
        return;
    KeysChoice choice;
    // Key columns travel as positions in the editors' lists, both into the dialog and back out, so
    // the dialog has to number the columns the same way as these editors do.
    choice.topKeyColumn = top->currentIndex();
    choice.bottomKeyColumn = bottom->currentIndex();
    choice.caseSensitive = caseSensitive->isChecked();
    const KeysChoice before = choice;
    if (!views.exploreKeys(this, upstream.at(0), upstream.at(1), choice))
        return;
    // Only fields that differ are written back, so accepting the dialog without a change leaves
    // all three editors untouched.
    if (choice.topKeyColumn != before.topKeyColumn)
        top->setCurrentIndex(choice.topKeyColumn);
    if (choice.bottomKeyColumn != before.bottomKeyColumn)
        bottom->setCurrentIndex(choice.bottomKeyColumn);
    if (choice.caseSensitive != before.caseSensitive)
        caseSensitive->setChecked(choice.caseSensitive);
}

void TransformItemWidget::showExploreTip(const QString &key, const QString &title, const QString &text)
{
    // This may run from a timer some time after the panel was built, so the button is checked at
    // this moment: a disabled one gets no tip, since the text asks the user to click it.
    if (m_exploreButton && m_exploreButton->isEnabled())
        showTipOnce(m_exploreButton, nullptr, key, title, text, QString(), tipDurationMs);
}

void TransformItemWidget::onShowExploreKeysTip()
{
    showExploreTip(TipKeys::exploreKeys, QStringLiteral("Explore Keys"),
                   QStringLiteral("Click to explore keys in the two datasets."));
}

void TransformItemWidget::onShowDuplicatesKeyTip()
{
    showExploreTip(TipKeys::exploreDuplicates, QStringLiteral("Explore Duplicates"),
                   QStringLiteral("Click to explore duplicate rows in the dataset."));
}
