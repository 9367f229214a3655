// Every registered transform kind opens its panel on a small processed
// dataset, and every one of its parameters gets a row: an editor of its kind,
// or the read-only summary while its kind has no editor, never a blank; and
// only the parameters listed below still show that summary. The panel's
// explore buttons open the windows they name.
#include <QtTest>

#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/panels/parametersummarywidget.h"
#include "ui/panels/transformitemwidget.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/views/panelwindows.h"

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "../ui/modalwatcher.h"

#include <QFormLayout>
#include <QToolButton>

namespace {

// The editor class of each parameter kind.
QString editorClassOf(ParameterKind kind)
{
    // The names are compared as text with the class name in the widget's meta-object, so renaming
    // a widget class needs a change here too. Some kinds share an editor, as SortColumns and
    // PivotColumns do.
    switch (kind) {
    case ParameterKind::SingleColumn:
        return QStringLiteral("SingleColumnFilteredParameterWidget");
    case ParameterKind::MultipleColumns:
    case ParameterKind::RemoveColumns:
        return QStringLiteral("MultipleColumnsParameterWidget");
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns:
        return QStringLiteral("SortColumnsParameterWidget");
    case ParameterKind::FilterColumns:
        return QStringLiteral("FilterColumnsParameterWidget");
    case ParameterKind::ReorderColumns:
        return QStringLiteral("ReorderColumnsParameterWidget");
    case ParameterKind::Bool:
        return QStringLiteral("BoolParameterWidget");
    case ParameterKind::Selection:
        return QStringLiteral("SelectionParameterWidget");
    case ParameterKind::Text:
        return QStringLiteral("TextParameterWidget");
    case ParameterKind::Int:
        return QStringLiteral("IntParameterWidget");
    case ParameterKind::Char:
        return QStringLiteral("CharParameterWidget");
    case ParameterKind::IfRules:
        return QStringLiteral("IfParameterWidget");
    case ParameterKind::Script:
        return QStringLiteral("ScriptParameterWidget");
    case ParameterKind::RenameColumns:
        return QStringLiteral("RenameColumnsParameterWidget");
    case ParameterKind::SplitRows:
        return QStringLiteral("SplitRowsParameterWidget");
    case ParameterKind::ColumnOptions:
        return QStringLiteral("UniqueParameterWidget");
    case ParameterKind::ReplaceTerms:
        return QStringLiteral("ReplaceTermsParameterWidget");
    case ParameterKind::Real:
        return QStringLiteral("RealParameterWidget");
    case ParameterKind::LongText:
        return QStringLiteral("LongTextParameterWidget");
    case ParameterKind::VerifyRules:
        return QStringLiteral("VerifyRulesParameterWidget");
    case ParameterKind::Label:
        return QStringLiteral("LabelParameterWidget");
    case ParameterKind::Date:
        return QStringLiteral("DateParameterWidget");
    case ParameterKind::Locale:
        return QStringLiteral("LocaleParameterWidget");
    }
    // A kind without a case gives an empty name. No widget class matches that, so
    // everyParameterHasItsEditor() lists the parameter as wrong.
    return QString();
}



// A processed node of the kind, fed by as many small inputs as it takes (at most 2).
TransformNode *placeKind(TestScene &scene, const Transform *prototype)
{
    QList<SourceItem *> sources;
    // The number follows the minimum, held between 1 and 2: a minimum of 1 and a maximum of 5 give
    // min(1, 2) = 1, a minimum of 2 and a maximum of 2 give 2, and a minimum of 3 is cut to 2.
    const int inputs = qMin(qMax(prototype->minimumInputs(), 1), qMin(prototype->maximumInputs(), 2));
    // The node gets a clone, because the prototype is shared by all tests and must keep its own
    // state.
    auto *node = scene.place(new TransformNode(prototype->clone()), {300, 0});
    for (int i = 0; i < inputs; ++i) {
        FakeInputNode *input = scene.placeInput({0, 150.0 * i}, QStringLiteral("/data/in%1.csv").arg(i));
        // All inputs carry the same header and rows, so with two of them the values of one are
        // found in the other.
        input->source = Dataset();
        input->source.setColumnCount(3);
        input->source.setHeader({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("date")});
        input->source.setHasHeader(true);
        input->source.appendRow({QStringLiteral("1"), QStringLiteral("Ann"), QStringLiteral("2024-01-31")}, true);
        input->source.appendRow({QStringLiteral("2"), QStringLiteral("Bob"), QStringLiteral("2024-02-29")}, true);
        scene.link(input, node);
        sources.append(input);
    }
    // The parameters are made from the sources, so the inputs have to be filled and linked by now.
    // The run comes last and uses these parameters.
    node->transform()->createParameters(sources, true);
    scene.run(GraphScene::Everything, true);
    return node;
}

} // namespace

// The tests need the node in different states: placeKind() hands out a processed one, while
// everyParameterHasItsEditor() only links an input and creates the parameters.
class TestTransformPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyParameterHasARow_data();
    void everyParameterHasARow();
    void everyParameterHasItsEditor();
    void exploreButtonsOpenTheirWindows_data();
    void exploreButtonsOpenTheirWindows();

private:
    TestApplication m_application;
};

// The registry is gone when this returns. The tests reach the prototypes through
// transformPrototypes() and transformByTypeName(), not through the registry.
void TestTransformPanels::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

void TestTransformPanels::everyParameterHasARow_data()
{
    QTest::addColumn<QString>("typeName");
    const QList<Transform *> prototypes = transformPrototypes();
    // A new or dropped kind has to be counted here. If the number differs, the function returns
    // before it adds any row.
    QCOMPARE(prototypes.size(), 72);
    for (const Transform *prototype : prototypes)
        QTest::newRow(qPrintable(prototype->typeName())) << prototype->typeName();
}

void TestTransformPanels::everyParameterHasARow()
{
    QFETCH(QString, typeName);
    const Transform *prototype = transformByTypeName(typeName);
    TestScene scene;
    TransformNode *node = placeKind(scene, prototype);

    // Declared after the scene, so it is destroyed first, while the node it shows still exists.
    TransformItemWidget panel(nullptr, node);
    const ParameterStates states = node->transform()->parameterStates();
    for (const Parameter *parameter : node->transform()->options()) {
        QWidget *editor = panel.parameterWidgetByName(parameter->name());
        QVERIFY2(editor, qPrintable(parameter->name()));
        // Pointers are compared: the editor must work on this very parameter of the node, not on
        // one that merely has the same name.
        QCOMPARE(dynamic_cast<ParameterWidget *>(editor)->parameter(), parameter);
        // getWidgetPosition() sets the row to -1 when the widget is not in the form, which is how
        // a parameter left out is told from one shown.
        int row = -1;
        QFormLayout::ItemRole role;
        panel.optionForm()->getWidgetPosition(editor, &row, &role);
        // A parameter without an entry in the states counts as enabled; with an entry, the first
        // one of its name decides.
        bool enabled = true;
        for (const auto &state : states) {
            if (state.first == parameter->name()) {
                enabled = state.second;
                break;
            }
        }
        // A parameter that others switch off is left out of the form, and only then.
        QVERIFY2((row >= 0) == (enabled || !node->transform()->hasDependentParameters()),
                 qPrintable(parameter->name()));
        // A summary with no text would look like a blank row, so its text is checked as well.
        if (auto *summary = qobject_cast<ParameterSummaryWidget *>(editor))
            QVERIFY2(!summary->text().isEmpty(), qPrintable(parameter->name()));
    }
}

// Collects the names over all kinds and compares only at the end, so that one failure shows the
// whole list and not just the first parameter.
void TestTransformPanels::everyParameterHasItsEditor()
{
    QStringList summaries;
    QStringList wrong;
    for (const Transform *prototype : transformPrototypes()) {
        TestScene scene;
        auto *node = scene.place(new TransformNode(prototype->clone()), {300, 0});
        // One input is enough here whatever the kind asks for, since nothing is run and only the
        // editors are looked at.
        FakeInputNode *input = scene.placeInput({0, 0});
        scene.link(input, node);
        node->transform()->createParameters({input}, true);
        TransformItemWidget panel(nullptr, node);
        for (const Parameter *parameter : node->transform()->options()) {
            const QString name = prototype->typeName() + QLatin1Char('/') + parameter->name();
            const QWidget *editor = panel.parameterWidgetByName(parameter->name());
            // The summary is tested for first, otherwise it would land in the list of wrong
            // classes. The class name must be equal, so a subclass of the expected editor counts
            // as wrong.
            if (qobject_cast<const ParameterSummaryWidget *>(editor))
                summaries.append(name);
            else if (QLatin1String(editor->metaObject()->className()) != editorClassOf(parameter->kind()))
                wrong.append(name + QLatin1Char(' ') + QLatin1String(editor->metaObject()->className()));
        }
    }
    QCOMPARE(wrong, QStringList());
    // Every parameter has an editor of its own: none is left as a read-only summary.
    QCOMPARE(summaries, QStringList());
}

void TestTransformPanels::exploreButtonsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("window");
    for (const Transform *prototype : transformPrototypes()) {
        // A kind gets one row at most: if it supports both windows, the one for keys is expected.
        // Kinds that support neither get no row.
        if (prototype->supportsExploreKeys())
            QTest::newRow(qPrintable(prototype->typeName())) << prototype->typeName() << "ExploreKeysDialog";
        else if (prototype->supportsExploreDuplicates())
            QTest::newRow(qPrintable(prototype->typeName())) << prototype->typeName() << "ExploreDuplicatesDialog";
    }
    // The column values button is tried on one kind only; the window name tells the test which
    // button to press.
    QTest::newRow("column values") << QStringLiteral("Sort") << "ColFrequenciesDialog";
}

// With the windows installed as at start-up, every explore button shows and opens its window.
void TestTransformPanels::exploreButtonsOpenTheirWindows()
{
    QFETCH(QString, typeName);
    QFETCH(QString, window);
    installPanelWindows();
    TestScene scene;
    TransformNode *node = placeKind(scene, transformByTypeName(typeName));
    TransformItemWidget panel(nullptr, node);
    // isVisible() is false for a child of a hidden window, so the panel must be shown before its
    // buttons are checked.
    panel.show();
    QAbstractButton *button = panel.columnValuesButton();
    if (window != QLatin1String("ColFrequenciesDialog"))
        button = panel.exploreButton();
    QVERIFY(button);
    QVERIFY(button->isVisible());
    // The watcher has to be in place before the click, as the window opens while click() is still
    // running.
    ModalWatcher watcher;
    button->click();
    // The list must hold exactly one name, so a second window or another one fails the test.
    QCOMPARE(watcher.opened, QStringList(window));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformPanels)
#include "tst_transformpanels.moc"
