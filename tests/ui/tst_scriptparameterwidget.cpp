// The script editor: the column references it offers and inserts, each edit
// as one undo step that marks the script as not yet run, and Evaluate, which
// runs the item at once: a good script's values appear in the data pane, an
// endless one is stopped by the script time limit with a message.
#include <QtTest>

#include "../core/testapplication.h"
#include "panelfixtures.h"
#include "parameterfixtures.h"

#include "core/windowutils.h"
#include "graph/transformnode.h"
#include "transform/parameter.h"
#include "transforms/other/transformjavascript.h"
#include "ui/panels/transformitemwidget.h"
#include "ui/parameters/scriptparameterwidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"
#include "ui/views/datatableview.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// These helpers find the editor's parts by object name. A part renamed in the form still compiles
// here, but the lookup then returns null.
QPlainTextEdit *scriptEdit(const QWidget *editor)
{
    return editor->findChild<QPlainTextEdit *>(QStringLiteral("m_scriptEdit"));
}

QPushButton *evalButton(const QWidget *editor)
{
    return editor->findChild<QPushButton *>(QStringLiteral("m_evalButton"));
}

SingleColumnFilteredWidget *chooser(const QWidget *editor)
{
    return editor->findChild<SingleColumnFilteredWidget *>(QStringLiteral("m_columnValueComboBox"));
}

QStringList chooserItems(const QWidget *editor)
{
    QStringList items;
    for (int i = 0; i < chooser(editor)->count(); ++i)
        items.append(chooser(editor)->itemText(i));
    return items;
}

// An editor of a script over the source's columns, under the test's main window.
struct ScriptEditor
{
    // Builds from the inside out: the parameter needs the source's address and the editor the
    // parameter's. The default state gives a processed source, whose columns can be offered at
    // once.
    explicit ScriptEditor(const QStringList &columns, int state = int(ItemStatus::UpToDate))
        : source(columns, state),
          parameter(ParameterKind::Script, QStringLiteral("Script"), QStringLiteral("Javascript"), &source)
    {
        // Stored before the editor exists, so the script is what the editor finds and not an edit
        // the spies would count.
        parameter.setValue(QStringLiteral("return $(A)"));
        editor = std::make_unique<ScriptParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &ScriptParameterWidget::parameterValueChanged);
        runs = std::make_unique<QSignalSpy>(editor.get(), &ScriptParameterWidget::processNow);
        editor->resize(400, 200);
        editor->show();
        // Typed keys and inserted references go in at the cursor. From the end, an asterisk makes
        // "return $(A)*" and Backspace removes the closing bracket.
        scriptEdit(editor.get())->moveCursor(QTextCursor::End);
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // spies and the editor go before the parameter, and the parameter before the source it points
    // to.
    StateSource source;
    Parameter parameter;
    std::unique_ptr<ScriptParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
    std::unique_ptr<QSignalSpy> runs;
};

enum class Edit { Type, Return, Backspace, InsertVariable };

// The Javascript transform fed by Price and Qty, processed, in its panel
// under the test's main window; the item pane's part (processing at a flush,
// refreshing the panel) is played here.
struct JavascriptPanel
{
    // Places and links the nodes, creates the parameters and runs the scene before the panel is
    // built, so the panel opens on a finished result. The default script has then already filled
    // the third column.
    JavascriptPanel()
    {
        input = scene.placeInput({0, 0});
        input->source = Dataset();
        input->source.setColumnCount(2);
        input->source.setHeader({QStringLiteral("Price"), QStringLiteral("Qty")});
        input->source.setHasHeader(true);
        for (const auto &row : {QStringList{"2.5", "4"}, QStringList{"3", "7"}, QStringList{"10", "0.5"}})
            input->source.appendRow(row, true);
        node = scene.place(new TransformNode(std::make_unique<TransformJavascript>()), {250, 0});
        scene.link(input, node);
        node->transform()->createParameters({input}, true);
        scene.run(GraphScene::Everything, true);
        panel = std::make_unique<TransformItemWidget>(nullptr, node);
        panel->resize(700, 700);
        panel->show();
        // The handler captures this, so the fixture has to stay where it was built. With the panel
        // as context, the connection ends when the panel is destroyed. An up-to-date node is not
        // run again, but the status is refreshed on each signal.
        QObject::connect(panel.get(), &ItemWidget::flushTimer, panel.get(), [this] {
            if (node->state() == int(ItemStatus::NeedsUpdating))
                panel->processChanges();
            panel->updateStatus();
        });
        // The panel owns this editor, so the pointer is good for as long as the panel lives. It is
        // null if the panel has no such editor, which evaluateShowsTheValuesOfTheRows() checks
        // first.
        editor = qobject_cast<ScriptParameterWidget *>(panel->parameterWidgetByName(QStringLiteral("Script")));
    }

    // Types the script over the old one, as the user would.
    void typeScript(const QString &text) const
    {
        // With all the text selected, the first key replaces the old script and the rest are added
        // to it.
        scriptEdit(editor)->selectAll();
        QTest::keyClicks(scriptEdit(editor), text);
    }
    QString cell(int row, int column) const
    {
        // The model is asked for on each call, so a run that gives the view another model leaves
        // no stale pointer here. Rows and columns count from 0: the script's values are in column
        // 2, after Price and Qty.
        const QAbstractItemModel *model = panel->dataView()->model();
        return model->index(row, column).data().toString();
    }

    // Declared before the panel and therefore destroyed after it, so the node is still there while
    // the panel is torn down.
    TestScene scene;
    FakeInputNode *input = nullptr;
    TransformNode *node = nullptr;
    std::unique_ptr<TransformItemWidget> panel;
    ScriptParameterWidget *editor = nullptr;
};

} // namespace
// Needed to hold the enum in a test column, and outside the anonymous namespace because the macro
// specializes a global template.
Q_DECLARE_METATYPE(Edit)

class TestScriptParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void offersOneReferencePerColumn_data();
    void offersOneReferencePerColumn();
    void unprocessedSourceKeepsTheOfferedColumns();
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();
    void evaluateAndHideRunAPendingScript_data();
    void evaluateAndHideRunAPendingScript();
    void expandTakesTheScreenHeight();
    void evaluateShowsTheValuesOfTheRows();
    void evaluateFollowsAutoRun();
    void endlessScriptIsStoppedWithAMessage();

private:
    TestApplication m_application;
    std::unique_ptr<PanelTestWindow> m_window;
};

void TestScriptParameterWidget::init()
{
    // A new window for each test drops the undo steps recorded by the last one. It must exist
    // before any editor is built.
    m_window = std::make_unique<PanelTestWindow>();
    // Evaluate is hidden while automatic running is off, so the tests start with it on;
    // evaluateFollowsAutoRun() switches it off itself.
    m_window->autoRun->setChecked(true);
}

void TestScriptParameterWidget::cleanup()
{
    // The limit is static and would outlast the test that set it, leaving later scripts only 100
    // milliseconds. Clearing it here works even when that test stops early at a failed check.
    TransformJavascript::setCallTimeLimitForTesting(0);
    m_window.reset();
}

void TestScriptParameterWidget::offersOneReferencePerColumn_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("offered");
    // Spaces around a column name are dropped in the reference, while the one inside stays. The
    // first entry is a prompt and no column, so column n of the source is at index n, counting
    // from 1.
    QTest::newRow("names") << QStringList{"A", " Unit price "} << QStringList{"<select>", "$(A)", "$(Unit price)"};
    // The name binds the leftmost column: the repeat is reached by its number.
    QTest::newRow("repeated name") << QStringList{"A", "B", "A"} << QStringList{"<select>", "$(A)", "$(B)", "$(3)"};
    // Its number is a column's name, so nothing reaches the repeat.
    QTest::newRow("repeated name, number taken")
        << QStringList{"A", "3", "A"} << QStringList{"<select>", "$(A)", "$(3)", "$(<ambiguous column name>)"};
}

void TestScriptParameterWidget::offersOneReferencePerColumn()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, offered);
    ScriptEditor fixture(columns);
    QCOMPARE(chooserItems(fixture.editor.get()), offered);
    QCOMPARE(chooser(fixture.editor.get())->currentIndex(), 0);
    QCOMPARE(fixture.editor->findChild<QLabel *>(QStringLiteral("m_label"))->text(), QStringLiteral("Javascript:"));
    QCOMPARE(scriptEdit(fixture.editor.get())->toPlainText(), QStringLiteral("return $(A)"));
    // Showing the stored script is no edit.
    QVERIFY(!fixture.editor->isEvaluationPending());
    // The window existed before the editor, so this also catches an undo step opened during
    // construction, which the later spy on changes would miss.
    QCOMPARE(m_window->prepared, QStringList());
    QCOMPARE(fixture.changes->count(), 0);
}

// The offered columns follow the source only while it is processed. A source that was never ready
// offers nothing, not even the prompt. One that goes out of date keeps its last list, so the
// choices do not vanish while a run is awaited.
void TestScriptParameterWidget::unprocessedSourceKeepsTheOfferedColumns()
{
    ScriptEditor fixture({QStringLiteral("A")}, int(ItemStatus::NeedsUpdating));
    QCOMPARE(chooserItems(fixture.editor.get()), QStringList());
    fixture.source.setState(int(ItemStatus::UpToDate));
    fixture.editor->refresh();
    QCOMPARE(chooserItems(fixture.editor.get()), (QStringList{"<select>", "$(A)"}));
    // The source now has column B instead of A, but it is waiting to be processed, so the refresh
    // below must still offer A.
    reshapeSource(fixture.source, {QStringLiteral("B")}, {ColumnId(90, 1)});
    fixture.source.setState(int(ItemStatus::NeedsUpdating));
    fixture.editor->refresh();
    QCOMPARE(chooserItems(fixture.editor.get()), (QStringList{"<select>", "$(A)"}));
}

// "document" is the form in which the parameter is written, with special characters
// percent-encoded: "return $(A)*" becomes "return%20%24%28A%29%2A", and the new line is %0A.
void TestScriptParameterWidget::editIsOneUndoStep_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("document");
    QTest::newRow("type") << Edit::Type << "return%20%24%28A%29%2A";
    QTest::newRow("Return key: a new line") << Edit::Return << "return%20%24%28A%29%0A";
    QTest::newRow("Backspace key") << Edit::Backspace << "return%20%24%28A";
    QTest::newRow("insert a variable") << Edit::InsertVariable << "return%20%24%28A%29%24%28B%29";
}

void TestScriptParameterWidget::editIsOneUndoStep()
{
    QFETCH(Edit, edit);
    QFETCH(QString, document);
    ScriptEditor fixture({QStringLiteral("A"), QStringLiteral("B")});
    QPlainTextEdit *script = scriptEdit(fixture.editor.get());
    switch (edit) {
    case Edit::Type:
        QTest::keyClick(script, Qt::Key_Asterisk);
        break;
    case Edit::Return:
        QTest::keyClick(script, Qt::Key_Return);
        break;
    case Edit::Backspace:
        QTest::keyClick(script, Qt::Key_Backspace);
        break;
    case Edit::InsertVariable:
        // Index 2 is $(B), after the prompt and $(A). Going back to the prompt lets the same
        // column be picked twice in a row, since choosing the current index again signals no
        // change.
        chooser(fixture.editor.get())->setCurrentIndex(2);
        // The chooser is ready for the next variable.
        QCOMPARE(chooser(fixture.editor.get())->currentIndex(), 0);
        break;
    }
    QCOMPARE(m_window->prepared, QStringList{QStringLiteral("'Javascript' change")});
    QCOMPARE(m_window->finished, 1);
    QCOMPARE(fixture.parameter.writeValue(), document);
    // Stored, but not yet run: no processing delay, Evaluate in red.
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.changes->first().first().toBool(), false);
    QCOMPARE(fixture.runs->count(), 0);
    QVERIFY(fixture.editor->isEvaluationPending());
    QVERIFY(showsAttentionText(evalButton(fixture.editor.get())));
}

// Evaluate runs the script whether it was edited or not. Hiding runs it only if an edit is
// waiting, so leaving the panel neither loses an edit nor repeats a finished run.
void TestScriptParameterWidget::evaluateAndHideRunAPendingScript_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("hide");
    QTest::addColumn<int>("runs");
    QTest::newRow("Evaluate an edited script") << true << false << 1;
    QTest::newRow("Evaluate an evaluated script") << false << false << 1;
    QTest::newRow("hide an edited script") << true << true << 1;
    QTest::newRow("hide an evaluated script") << false << true << 0;
}

void TestScriptParameterWidget::evaluateAndHideRunAPendingScript()
{
    QFETCH(bool, edited);
    QFETCH(bool, hide);
    QFETCH(int, runs);
    ScriptEditor fixture({QStringLiteral("A")});
    if (edited)
        QTest::keyClick(scriptEdit(fixture.editor.get()), Qt::Key_Semicolon);
    if (hide)
        fixture.editor->hide();
    else
        evalButton(fixture.editor.get())->click();
    QCOMPARE(fixture.runs->count(), runs);
    // Either way nothing may be left waiting afterwards, and the button's red text has to go with
    // it.
    QVERIFY(!fixture.editor->isEvaluationPending());
    QVERIFY(!showsAttentionText(evalButton(fixture.editor.get())));
    QCOMPARE(fixture.parameter.toString(), edited ? QStringLiteral("return $(A);") : QStringLiteral("return $(A)"));
    // A run stores nothing new: only the typing was an undo step.
    QCOMPARE(fixture.changes->count(), edited ? 1 : 0);
}

void TestScriptParameterWidget::expandTakesTheScreenHeight()
{
    ScriptEditor fixture({QStringLiteral("A")});
    const QSize formHint = fixture.editor->sizeHint();
    auto *expand = fixture.editor->findChild<QToolButton *>(QStringLiteral("m_expandToolButton"));
    expand->click();
    // Guards the comparison below: with a height of 0, a failed lookup of the screen could look
    // like a match.
    QVERIFY(availableScreenHeight(fixture.editor.get()) > 0);
    QCOMPARE(fixture.editor->sizeHint().height(), availableScreenHeight(fixture.editor.get()));
    expand->click();
    // The second click must restore the exact hint taken before the first, width included.
    QCOMPARE(fixture.editor->sizeHint(), formHint);
}

void TestScriptParameterWidget::evaluateShowsTheValuesOfTheRows()
{
    JavascriptPanel flow;
    QVERIFY(flow.editor);
    // The default script returns this text, so the first run is known to have reached the data
    // pane before the script is replaced.
    QCOMPARE(flow.cell(1, 2), QStringLiteral("Hello world!"));
    flow.typeScript(QStringLiteral("return "));
    chooser(flow.editor)->setCurrentIndex(1);
    // Inserting a reference leaves the cursor behind it, so typing goes on from there and the
    // pieces join to "return $(Price) * $(Qty)".
    QTest::keyClicks(scriptEdit(flow.editor), QStringLiteral(" * "));
    chooser(flow.editor)->setCurrentIndex(2);
    QCOMPARE(flow.node->transform()->optionByName(QStringLiteral("Script"))->toString(),
             QStringLiteral("return $(Price) * $(Qty)"));
    // Typing alone does not run the script.
    QCOMPARE(flow.node->state(), int(ItemStatus::NeedsUpdating));
    QVERIFY(flow.editor->isEvaluationPending());

    // The run is over when click() returns; the state is compared without waiting for events.
    evalButton(flow.editor)->click();
    QCOMPARE(flow.node->state(), int(ItemStatus::UpToDate));
    QVERIFY(!flow.editor->isEvaluationPending());
    QCOMPARE(flow.panel->dataView()->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Javascript"));
    // Price times Qty, row by row: 2.5 * 4 = 10, 3 * 7 = 21 and 10 * 0.5 = 5.
    QCOMPARE(flow.cell(0, 2), QStringLiteral("10"));
    QCOMPARE(flow.cell(1, 2), QStringLiteral("21"));
    QCOMPARE(flow.cell(2, 2), QStringLiteral("5"));
}

void TestScriptParameterWidget::evaluateFollowsAutoRun()
{
    m_window->autoRun->setChecked(false);
    JavascriptPanel flow;
    // isHidden() reports the button's own state, whereas isVisible() would also depend on the
    // windows around it.
    QVERIFY(evalButton(flow.editor)->isHidden());
    m_window->autoRun->setChecked(true);
    flow.panel->updateRunButton();
    QVERIFY(!evalButton(flow.editor)->isHidden());
    // A run of the panel counts as an evaluation.
    flow.typeScript(QStringLiteral("return 1;"));
    QVERIFY(flow.editor->isEvaluationPending());
    // Processed through the panel and not by Evaluate: the editor has to notice that its script
    // was run and stop asking for it.
    flow.panel->processChanges();
    QVERIFY(!flow.editor->isEvaluationPending());
    QCOMPARE(flow.cell(0, 2), QStringLiteral("1"));
}

void TestScriptParameterWidget::endlessScriptIsStoppedWithAMessage()
{
    // In milliseconds, as the 0.1 seconds in the message show. It is set before the panel is
    // built, so it holds for the default script's run as well.
    TransformJavascript::setCallTimeLimitForTesting(100);
    JavascriptPanel flow;
    flow.typeScript(QStringLiteral("while (true) {}"));
    // The loop never returns by itself, so this click blocks until the time limit ends the call.
    evalButton(flow.editor)->click();
    QCOMPARE(flow.node->state(), int(ItemStatus::Error));
    // Rows are counted from 1 in the message, so this is the first one: the run ends there and
    // does not spend the limit on each row in turn.
    QCOMPARE(flow.node->transform()->warnings().value(0),
             QStringLiteral("Javascript stopped: dataset row 1 ran for more than 0.1 seconds."));
    QVERIFY(flow.panel->warningsPane()->toPlainText().contains(QStringLiteral("Javascript stopped")));
    // The editor works on: a good script runs again.
    flow.typeScript(QStringLiteral("return $(Qty);"));
    // The error must not stick: the next run clears the state and fills the rows again, the last
    // with its Qty of 0.5.
    evalButton(flow.editor)->click();
    QCOMPARE(flow.node->state(), int(ItemStatus::UpToDate));
    QCOMPARE(flow.cell(2, 2), QStringLiteral("0.5"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestScriptParameterWidget)
#include "tst_scriptparameterwidget.moc"
