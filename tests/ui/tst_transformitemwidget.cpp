// The transform panel: one row per parameter with the label its kind asks
// for, an edit as one named undo step that marks the item and what lies
// downstream, remembered defaults, dependent parameters, the run after the
// delay, and the duplicates explorer's round trip.
#include <QtTest>

#include "../core/testapplication.h"
#include "panelfixtures.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "ui/panels/panelviews.h"
#include "ui/panels/parametersummarywidget.h"
#include "ui/panels/transformitemwidget.h"
#include "ui/parameters/boolparameterwidget.h"
#include "ui/parameters/intparameterwidget.h"
#include "ui/parameters/selectionparameterwidget.h"
#include "testwaits.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Parameters are found by name, so createParameters, parameterStates and the tests have to use the
// same spelling.
const QString matchName = QStringLiteral("Match");
const QString closenessName = QStringLiteral("Closeness");

// Parameters of several kinds and the explore-duplicates names of a Dedupe-like kind.
class PanelKindsTransform : public TestStackTransform
{
public:
    PanelKindsTransform() : TestStackTransform(info()) {}

    // Static, because the constructor needs it for the base class before the object exists. The
    // tests also take the type name from here to reach the remembered defaults.
    static TestKindInfo info()
    {
        TestKindInfo kind;
        kind.displayName = QStringLiteral("Panel Kinds");
        kind.typeName = QStringLiteral("Panel_Kinds");
        kind.typeId = 950;
        return kind;
    }
    void createParameters(const QList<SourceItem *> &inputs, bool applyDefaults) override
    {
        Transform::createParameters(inputs, applyDefaults);
        // QList::value returns a null pointer for an empty list, so the parameters can also be
        // created without any input.
        SourceItem *input = inputs.value(0);
        addOption(std::make_unique<Parameter>(ParameterKind::MultipleColumns, QStringLiteral("Columns"),
                                              QStringLiteral("Columns"), input));
        // The order matters: the first entry is the default, and parameterStates takes index 0 for
        // exact matching.
        const QStringList matches{QStringLiteral("Exact"), QStringLiteral("Fuzzy")};
        addOption(std::make_unique<Parameter>(ParameterKind::Selection, matchName, QStringLiteral("Matching"),
                                              matches.first(), matches));
        // addOption takes over the parameter and returns a plain pointer to it, through which the
        // range is set afterwards. The default of 80 lies within 40 to 100.
        Parameter *closeness = addOption(
            std::make_unique<Parameter>(ParameterKind::Int, closenessName, QStringLiteral("Closeness"), 80));
        closeness->setMinimum(40);
        closeness->setMaximum(100);
        Parameter *caseSensitive = addOption(std::make_unique<Parameter>(
            ParameterKind::Bool, QStringLiteral("Case"), QStringLiteral("case sensitive"), true));
        // Case is the one option handed to applyDefault, so a remembered value can replace its
        // true here. onlyRememberedParametersSetDefaults compares it with Spaces, which is left
        // out.
        applyDefault(applyDefaults, caseSensitive);
        addOption(std::make_unique<Parameter>(ParameterKind::Bool, QStringLiteral("Spaces"),
                                              QStringLiteral("ignore whitespace"), false));
        addOption(std::make_unique<Parameter>(ParameterKind::Bool, QStringLiteral("Punctuation"),
                                              QStringLiteral("ignore punctuation"), false));
        // The empty label is deliberate: rowLabels expects such a parameter to have no row label.
        addOption(std::make_unique<Parameter>(ParameterKind::Text, QStringLiteral("Unlabelled"), QString(),
                                              QStringLiteral("t")));
        addOption(std::make_unique<Parameter>(ParameterKind::SortColumns, QStringLiteral("Levels"),
                                              QStringLiteral("Sorting"), input));
        addOption(std::make_unique<Parameter>(ParameterKind::Script, QStringLiteral("Script"),
                                              QStringLiteral("Script"), QStringLiteral("1 + 1")));
    }
    std::unique_ptr<Transform> clone() const override { return cloneAs<PanelKindsTransform>(); }
    // Pairs a parameter's name with whether it applies. "Exact" is index 0 and gives false, so the
    // closeness has no row in the form; "Fuzzy" is index 1 and gives true. Before the parameters
    // exist the match is null, which also gives false.
    ParameterStates parameterStates() const override
    {
        const Parameter *match = optionByName(matchName);
        return {qMakePair(closenessName, match && match->selectedIndex() != 0)};
    }
    // This and the names below tell the panel which parameter fills which field of a
    // DuplicatesChoice. Each must equal a name used in createParameters.
    bool supportsExploreDuplicates() const override { return true; }
    QString columnsParameterName() const override { return QStringLiteral("Columns"); }
    QString matchTypeParameterName() const override { return matchName; }
    QString fuzzinessParameterName() const override { return closenessName; }
    QString caseSensitiveParameterName() const override { return QStringLiteral("Case"); }
    QString ignoreSpacesParameterName() const override { return QStringLiteral("Spaces"); }
    QString ignorePunctuationParameterName() const override { return QStringLiteral("Punctuation"); }
};

// The label text of the form row that holds the widget: "" for a row without
// label, "-" when the widget is not in the form.
QString rowLabel(const TransformItemWidget &panel, QWidget *widget)
{
    // For a widget outside the form Qt sets the row to -1 and leaves the role unset, so the row
    // has to be checked before the role is read.
    int row = -1;
    QFormLayout::ItemRole role;
    panel.optionForm()->getWidgetPosition(widget, &row, &role);
    if (row < 0)
        return QStringLiteral("-");
    if (role == QFormLayout::SpanningRole)
        return QString();
    // There is no label item when the row was added without one. That gives the same empty text as
    // a spanning row, so the tests cannot tell these two apart.
    QLayoutItem *label = panel.optionForm()->itemAt(row, QFormLayout::LabelRole);
    return label ? qobject_cast<QLabel *>(label->widget())->text() : QString();
}

} // namespace

class TestTransformItemWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rowLabels_data();
    void rowLabels();
    void editIsOneNamedUndoStep_data();
    void editIsOneNamedUndoStep();
    void onlyRememberedParametersSetDefaults();
    void dependentParameterHidesAndShows();
    void openPopupPostponesTheRun();
    void runReprocessesTheItemAndDownstream();
    void exploreButtonNeedsItsWindow();
    void exploreDuplicatesNeedsOneInput();
    void exploreDuplicatesWritesBackTheChoice();

private:
    // The panel has no parent and belongs to the caller. Declare it after its flow, so that it is
    // destroyed before the node it shows.
    std::unique_ptr<TransformItemWidget> makePanel(PanelFlow &flow);

    TestApplication m_application;
    // Made anew for every test and data row, so the auto run box and the list of prepared undo
    // steps start fresh.
    std::unique_ptr<PanelTestWindow> m_window;
};

// Runs before each data row too. Settings, messages and the installed views outlive a single test
// and have to be put back by hand, while the window is simply replaced.
void TestTransformItemWidget::init()
{
    m_window = std::make_unique<PanelTestWindow>();
    m_window->autoRun->setChecked(true);
    m_application.messages.clear();
    // Leaves no function installed, so the panel has no duplicates window unless a test supplies
    // one.
    PanelViews::installed() = PanelViews();
    // Each test starts from the kind's own default, whatever an earlier edit remembered.
    settings()->setTransformDefault(PanelKindsTransform::info().typeName, QStringLiteral("Case"), true);
}

void TestTransformItemWidget::cleanup()
{
    // The functions installed by the explore tests refer to local variables of those tests. They
    // must not stay installed once the test has returned.
    PanelViews::installed() = PanelViews();
    m_window.reset();
}

std::unique_ptr<TransformItemWidget> TestTransformItemWidget::makePanel(PanelFlow &flow)
{
    auto panel = std::make_unique<TransformItemWidget>(nullptr, flow.transformNode);
    panel->resize(700, 600);
    return panel;
}

void TestTransformItemWidget::rowLabels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    // A single space and an empty text differ here: the check box row does have a label, only a
    // blank one, while the rows expecting "" have none.
    QTest::newRow("bool: check box text, blank label") << "Case" << " ";
    QTest::newRow("int") << closenessName << "Closeness:";
    QTest::newRow("selection") << matchName << "Matching:";
    QTest::newRow("empty label: no row label") << "Unlabelled" << "";
    QTest::newRow("sort levels: the editor's own headings") << "Levels" << "";
    QTest::newRow("script: the editor's own label") << "Script" << "";
}

void TestTransformItemWidget::rowLabels()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    PanelFlow flow(std::make_unique<PanelKindsTransform>());
    // Must come before the panel is built. With "Exact" the closeness has no row in the form, and
    // its label would be read as "-".
    flow.transformNode->transform()->optionByName(matchName)->setValue(QStringLiteral("Fuzzy"));
    auto panel = makePanel(flow);
    QWidget *editor = panel->parameterWidgetByName(name);
    QVERIFY(editor);
    QCOMPARE(rowLabel(*panel, editor), label);
    // Case is the only check box in the table. Its label text is on the box itself, which is why
    // the row label is blank.
    if (auto *checkBox = qobject_cast<QCheckBox *>(editor))
        QCOMPARE(checkBox->text(), QStringLiteral("case sensitive"));
    if (auto *summary = qobject_cast<ParameterSummaryWidget *>(editor))
        QCOMPARE(summary->text(), flow.transformNode->transform()->optionByName(name)->summaryText());
}

void TestTransformItemWidget::editIsOneNamedUndoStep_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::newRow("auto run on") << true;
    QTest::newRow("auto run off") << false;
}

void TestTransformItemWidget::editIsOneNamedUndoStep()
{
    QFETCH(bool, autoRun);
    m_window->autoRun->setChecked(autoRun);
    PanelFlow flow(std::make_unique<PanelKindsTransform>());
    auto panel = makePanel(flow);
    // The spies are created after the panel, so signals sent while it is built are not counted.
    QSignalSpy restart(panel.get(), &ItemWidget::restartTimer);
    QSignalSpy needsSave(panel.get(), &ItemWidget::changeNeedsSave);
    QSignalSpy status(panel.get(), &ItemWidget::nodeStatusChanged);
    m_window->prepared.clear();
    // A click goes the way of a user's edit, through the widget and the panel, whereas setValue on
    // the parameter would bypass both. The box starts checked, since init stored true as the
    // default, so the click gives false.
    qobject_cast<QCheckBox *>(panel->parameterWidgetByName(QStringLiteral("Case")))->click();
    // The step is named after the parameter's label, "case sensitive", not after its name "Case".
    QCOMPARE(m_window->prepared, QStringList{QStringLiteral("'case sensitive' change")});
    QCOMPARE(flow.transformNode->transform()->optionByName(QStringLiteral("Case"))->toBool(), false);
    // The change marks the edited item and the output behind it. The input lies upstream and stays
    // up to date.
    QCOMPARE(flow.transformNode->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(flow.output->state(), int(ItemStatus::NeedsUpdating));
    QCOMPARE(flow.input->state(), int(ItemStatus::UpToDate));
    // Auto run decides only whether the delay starts. The marks above and the two signals below
    // are the same in both rows.
    QCOMPARE(restart.size(), autoRun ? 1 : 0);
    // One signal of each kind for one edit, although two nodes changed their state.
    QCOMPARE(needsSave.size(), 1);
    QCOMPARE(status.size(), 1);
}

void TestTransformItemWidget::onlyRememberedParametersSetDefaults()
{
    PanelFlow flow(std::make_unique<PanelKindsTransform>());
    auto panel = makePanel(flow);
    const QString kind = PanelKindsTransform::info().typeName;
    qobject_cast<QCheckBox *>(panel->parameterWidgetByName(QStringLiteral("Case")))->click();
    qobject_cast<QCheckBox *>(panel->parameterWidgetByName(QStringLiteral("Spaces")))->click();
    // init has already stored true for Case, so it is the false on the next line that shows the
    // click was remembered.
    QVERIFY(settings()->hasTransformDefault(kind, QStringLiteral("Case")));
    QCOMPARE(settings()->transformDefault(kind, QStringLiteral("Case")).toBool(), false);
    // Spaces was clicked just the same, yet its value stays with this item and does not become a
    // default for the kind.
    QVERIFY(!settings()->hasTransformDefault(kind, QStringLiteral("Spaces")));
}

void TestTransformItemWidget::dependentParameterHidesAndShows()
{
    PanelFlow flow(std::make_unique<PanelKindsTransform>());
    auto panel = makePanel(flow);
    // The editor exists even while its row is missing. The same pointer is used to the end, so the
    // panel has to keep the widget and only take it out of the form and put it back.
    QWidget *closeness = panel->parameterWidgetByName(closenessName);
    auto *match = qobject_cast<QComboBox *>(panel->parameterWidgetByName(matchName));
    QCOMPARE(rowLabel(*panel, closeness), QStringLiteral("-"));
    // Index 1 is "Fuzzy", for which parameterStates reports true.
    match->setCurrentIndex(1);
    QCOMPARE(rowLabel(*panel, closeness), QStringLiteral("Closeness:"));
    match->setCurrentIndex(0);
    QCOMPARE(rowLabel(*panel, closeness), QStringLiteral("-"));
}

void TestTransformItemWidget::openPopupPostponesTheRun()
{
    PanelFlow flow(std::make_unique<PanelKindsTransform>());
    auto panel = makePanel(flow);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get(), testWaitMs));
    // Marks the item directly instead of editing it, so that there is work to do but no edit has
    // asked for the timer.
    flow.transformNode->setState(int(ItemStatus::NeedsUpdating), true);
    const int writes = flow.output->writes;
    auto *match = qobject_cast<QComboBox *>(panel->parameterWidgetByName(matchName));
    match->showPopup();
    QVERIFY(panel->isPopupOpen());
    QSignalSpy restart(panel.get(), &ItemWidget::restartTimer);
    // Called by hand in place of the timer. With a popup open the run would pull the list away
    // from under the user, so the panel asks for another delay and the output is not written.
    panel->processChanges();
    QCOMPARE(restart.size(), 1);
    QCOMPARE(flow.output->writes, writes);
    match->hidePopup();
    // The popup may take a moment to close, so its end is waited for before the second attempt.
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isPopupOpen(), testWaitMs);
    panel->processChanges();
    // Exactly one more write: the postponed run is made up for once, not once for each attempt.
    QCOMPARE(flow.output->writes, writes + 1);
}

void TestTransformItemWidget::runReprocessesTheItemAndDownstream()
{
    PanelFlow flow;
    auto panel = makePanel(flow);
    // Both counts are taken after the panel is built, so only what processChanges causes is
    // compared.
    const int reads = flow.input->reads;
    const int writes = flow.output->writes;
    QSignalSpy stop(panel.get(), &ItemWidget::stopTimer);
    auto *value = qobject_cast<QLineEdit *>(panel->parameterWidgetByName(QStringLiteral("Value")));
    // With the old text selected the typed letter replaces it. Without this the value would be the
    // old text and "y" together.
    value->selectAll();
    QTest::keyClicks(value, QStringLiteral("y"));
    QCOMPARE(flow.transformNode->transform()->optionByName(QStringLiteral("Value"))->toString(),
             QStringLiteral("y"));
    panel->processChanges();
    QCOMPARE(stop.size(), 1);
    // The run starts at the edited item: the input is not read again, while the output is written
    // once more.
    QCOMPARE(flow.input->reads, reads);
    QCOMPARE(flow.output->writes, writes + 1);
    QCOMPARE(flow.transformNode->state(), int(ItemStatus::UpToDate));
}

void TestTransformItemWidget::exploreButtonNeedsItsWindow()
{
    PanelFlow flow(std::make_unique<PanelKindsTransform>());
    auto hidden = makePanel(flow);
    QVERIFY(hidden->exploreButton());
    // The button is created in any case, but without an installed window its row is left out. It
    // sits inside a container, and that parent is what the form holds.
    QCOMPARE(rowLabel(*hidden, hidden->exploreButton()->parentWidget()), QStringLiteral("-"));
    // Has to be installed before the second panel is made, as the form is looked at right after it
    // is built. The function is not called here, so its result does not matter.
    PanelViews::installed().exploreDuplicates = [](QWidget *, const Dataset &, DuplicatesChoice &) { return false; };
    auto shown = makePanel(flow);
    QCOMPARE(rowLabel(*shown, shown->exploreButton()->parentWidget()), QString());
    QCOMPARE(shown->exploreButton()->text(), QStringLiteral("Explore Duplicates..."));
}

void TestTransformItemWidget::exploreDuplicatesNeedsOneInput()
{
    PanelFlow flow(std::make_unique<PanelKindsTransform>());
    // A second linked input makes the choice of data ambiguous, so the explorer must not open and
    // the user gets a message instead.
    FakeInputNode *second = flow.scene.placeInput({0, 150}, QStringLiteral("/data/second.csv"));
    flow.scene.link(second, flow.transformNode);
    bool opened = false;
    PanelViews::installed().exploreDuplicates = [&](QWidget *, const Dataset &, DuplicatesChoice &) {
        opened = true;
        return false;
    };
    auto panel = makePanel(flow);
    panel->onExploreDuplicates();
    QVERIFY(!opened);
    QCOMPARE(m_application.messages.last().text, QStringLiteral("An input is required to explore duplicates."));
}

void TestTransformItemWidget::exploreDuplicatesWritesBackTheChoice()
{
    PanelFlow flow(std::make_unique<PanelKindsTransform>());
    DuplicatesChoice seen;
    PanelViews::installed().exploreDuplicates = [&](QWidget *, const Dataset &, DuplicatesChoice &choice) {
        // Copied before the changes below, so that it keeps what the panel handed over rather than
        // what the dialog made of it.
        seen = choice;
        choice.columns = {1};
        choice.caseSensitive = false;
        // True stands for an accepted dialog; only then is the choice written back.
        return true;
    };
    // Differs from the 100 that the explorer gets, so writing the choice back is a real change of
    // this parameter.
    flow.transformNode->transform()->optionByName(closenessName)->setValue(70);
    auto panel = makePanel(flow);
    m_window->prepared.clear();
    panel->onExploreDuplicates();
    // Exact matching hands the closeness 100; the dialog's unchanged 100 is written back.
    QCOMPARE(seen.closeness, 100);
    QVERIFY(seen.caseSensitive);
    const Transform *transform = flow.transformNode->transform();
    QCOMPARE(transform->optionByName(closenessName)->toInt(), 100);
    // Column 1 of the choice comes back as 2 here, so the choice counts from 0 and the parameter
    // from 1.
    QCOMPARE(transform->optionByName(QStringLiteral("Columns"))->toColumnIndexes(false), QList<int>{2});
    QCOMPARE(transform->optionByName(QStringLiteral("Case"))->toBool(), false);
    // One undo step for each value that differs: the columns, 70 to 100, and true to false. Spaces
    // and punctuation were not changed and add no step.
    QCOMPARE(m_window->prepared, QStringList({QStringLiteral("'Columns' change"), QStringLiteral("'Closeness' change"),
                                              QStringLiteral("'case sensitive' change")}));
}

DARTFOLD_TEST_APPLESS_MAIN(TestTransformItemWidget)
#include "tst_transformitemwidget.moc"
