// The main window's View options: centre-pane drawing toggles, snapping,
// items by status, the screens and the light or dark theme.
#include <QtTest>

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "core/theme.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "graph/undocheckpoint.h"
#include "io/autorecovery.h"
#include "io/inputnode.h"
#include "ui/panels/itemwidget.h"
#include "ui/widgets/balloontip.h"
#include "ui/widgets/logpane.h"
#include "ui/widgets/statusbar.h"
#include "ui/widgets/tips.h"

#include "../core/testapplication.h"
#include "../transform/testtransforms.h"

#include <QLabel>
#include <QSplitter>
#include <QTemporaryDir>

namespace {

// Finds the action by object name, for the Edit actions used here as well as the View ones. Null
// comes back for an unknown name, and callers do not check for it.
QAction *viewAction(MainWindow &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

// Whether the style sheet is among the application's resources depends on the build, so the theme
// tests ask here and adapt.
bool darkStyleSheetBuiltIn()
{
    return QFile::exists(QStringLiteral(":qdarkstyle/style.qss"));
}

// Applying the dark theme without its style sheet leaves a line in the debug log.
void expectDarkStyleSheetWarning()
{
    // Has to run before the theme is applied, once for each expected warning: Qt Test also fails a
    // test when an announced message never arrives.
    if (!darkStyleSheetBuiltIn())
        QTest::ignoreMessage(QtWarningMsg, "Unable to set dark stylesheet, file not found");
}

// A kind whose warnings the test sets.
class WarningTransform : public TestStackTransform
{
public:
    using TestStackTransform::addWarning;
};

} // namespace

// The window's options are driven through its actions or its slots, then compared with the
// settings, the items and the applied theme. Settings, style sheet and desktop probe are shared by
// the whole process, so init and cleanup put them into a known state around each test. The
// desktop's mode is simulated: the probe answers with m_desktopDark, which a test may change while
// its window is open.
class TestMainWindowView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void toolTipLevels_data();
    void toolTipLevels();
    void drawingTogglesAreStored();
    void showWarningsMovesStatusCounts_data();
    void showWarningsMovesStatusCounts();
    void showWarningsRepaintsTransformItems();
    void snapToGridOnlyOnChange();
    void selectIconsOfType_data();
    void selectIconsOfType();
    void logPaneComesBackAtUsableHeight();
    void twoScreenModeNeedsTwoScreens();
    void themeFollowsSetting_data();
    void themeFollowsSetting();
    void toggleThemeStoresOpposite();
    void missingDarkStyleSheetKeepsStyle();
    void themeCheckWaitsForModalDialog();

private:
    std::unique_ptr<MainWindow> makeWindow();
    InputNode *addInput(MainWindow &window, int rows, bool warnings, int state);

    TestApplication m_application;
    QTemporaryDir m_dir;
    bool m_desktopDark = false;
};

void TestMainWindowView::init()
{
    m_desktopDark = false;
    // The lambda reads m_desktopDark anew on each call and holds a pointer to this object, so
    // cleanup replaces it with the regular probe.
    Settings::setDesktopDarkModeProbe([this] { return m_desktopDark; });
    // Automatic theme over a light desktop: a window made without further set-up starts light.
    settings()->setUiTheme(int(UiTheme::Automatic));
    settings()->setShowWarnings(true);
    m_application.messages.clear();
    removeAutoRecoveryFile();
}

void TestMainWindowView::cleanup()
{
    Settings::setDesktopDarkModeProbe(&paletteIsDark);
    // The style sheet belongs to the application and not to the window, so a dark one would carry
    // over into the next test.
    qApp->setStyleSheet(QString());
    m_application.recordMessages();
}

std::unique_ptr<MainWindow> TestMainWindowView::makeWindow()
{
    return std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
}

// Builds an input without loading a file: rows, warning and state are set by hand, and together
// they decide its status icon. The checkpoint object lives until the function returns, so it spans
// the whole set-up. The scene owns the item once it is added.
InputNode *TestMainWindowView::addInput(MainWindow &window, int rows, bool warnings, int state)
{
    UndoCheckpoint checkpoint(QStringLiteral("add input"));
    auto *input = new InputNode(0, m_dir.filePath(QStringLiteral("none.csv")), QString(), QString());
    window.scene()->addItem(input);
    input->connectToScene(window.scene());
    for (int row = 0; row < rows; ++row)
        input->dataset().appendRow({QStringLiteral("x")}, true);
    if (warnings)
        input->addWarning(QStringLiteral("odd value"));
    input->setState(state, false);
    return input;
}

void TestMainWindowView::toolTipLevels_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<int>("level");
    QTest::newRow("off") << "m_viewToolTipsOff" << 0;
    QTest::newRow("brief") << "m_viewToolTipsBrief" << 1;
    QTest::newRow("detailed") << "m_viewToolTipsDetailed" << 2;
}

void TestMainWindowView::toolTipLevels()
{
    QFETCH(QString, actionName);
    QFETCH(int, level);
    // Starts from a level other than the one to be chosen, or the action would already be checked
    // and triggering it would prove nothing. Level 2 starts from 0, levels 0 and 1 start from 2.
    settings()->setShowCenterPaneTips(level == 2 ? 0 : 2);
    auto window = makeWindow();
    // The byte array is a temporary, but it lives until the end of this statement, so the pointer
    // is good for the lookup.
    QAction *chosen = viewAction(*window, actionName.toLatin1().constData());
    QVERIFY(!chosen->isChecked());
    chosen->trigger();
    QVERIFY(chosen->isChecked());
    QCOMPARE(settings()->showCenterPaneTips(), level);
    // The three are one exclusive group.
    int checked = 0;
    for (const char *name : {"m_viewToolTipsOff", "m_viewToolTipsBrief", "m_viewToolTipsDetailed"})
        checked += viewAction(*window, name)->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    // A new window starts from the stored level.
    window.reset();
    window = makeWindow();
    QVERIFY(viewAction(*window, actionName.toLatin1().constData())->isChecked());
}

void TestMainWindowView::drawingTogglesAreStored()
{
    auto window = makeWindow();
    Settings *store = settings();
    // Set to the opposite of the stored value, so the action really changes and reports it. The
    // toggles further down cover the other direction.
    viewAction(*window, "m_viewCommentsAction")->setChecked(!store->showComments());
    viewAction(*window, "m_viewChangesAction")->setChecked(!store->showChanges());
    QCOMPARE(store->showComments(), viewAction(*window, "m_viewCommentsAction")->isChecked());
    QCOMPARE(store->showChanges(), viewAction(*window, "m_viewChangesAction")->isChecked());
    viewAction(*window, "m_viewCommentsAction")->toggle();
    viewAction(*window, "m_viewChangesAction")->toggle();
    QCOMPARE(store->showComments(), viewAction(*window, "m_viewCommentsAction")->isChecked());
    QCOMPARE(store->showChanges(), viewAction(*window, "m_viewChangesAction")->isChecked());
}

void TestMainWindowView::showWarningsMovesStatusCounts_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("countWithout");
    QTest::newRow("with rows") << 2 << "upToDate";
    QTest::newRow("no rows") << 0 << "empty";
}

void TestMainWindowView::showWarningsMovesStatusCounts()
{
    QFETCH(int, rows);
    QFETCH(QString, countWithout);
    auto window = makeWindow();
    InputNode *input = addInput(*window, rows, true, int(ItemStatus::UpToDate));
    // A warning outranks the up-to-date state, so the icon is 3 whether or not there are rows.
    QCOMPARE(input->statusIcon(), 3);
    viewAction(*window, "m_viewWarningsAction")->setChecked(false);
    QVERIFY(!settings()->showWarnings());
    // With warnings hidden, the same item falls back to what it would be without them: 2 for the
    // row with two rows of data, 0 for the row with none.
    QCOMPARE(input->statusIcon(), countWithout == QLatin1String("empty") ? 0 : 2);
    // The window chooses the items by the icon the status bar now counts them under.
    window->onSelectIconsOfType(input->statusIcon());
    QVERIFY(input->isSelected());
    // Nothing counts as a warning now, so choosing that icon also has to drop the selection made
    // just before.
    window->onSelectIconsOfType(3);
    QVERIFY(!input->isSelected());
    viewAction(*window, "m_viewWarningsAction")->setChecked(true);
    QCOMPARE(input->statusIcon(), 3);
}

// A transform item's warnings live in its transform, as the real kinds keep theirs.
void TestMainWindowView::showWarningsRepaintsTransformItems()
{
    auto window = makeWindow();
    GraphScene *scene = window->scene();
    auto warning = std::make_unique<WarningTransform>();
    warning->createParameters({}, false);
    // Added before the transform is moved into its node, since the local pointer is empty after
    // that.
    warning->addWarning(QStringLiteral("odd value"));
    auto *transform = new TransformNode(std::move(warning));
    scene->addItem(transform);
    transform->setCentre({2000, 2000});
    transform->connectToScene(scene);
    transform->setState(int(ItemStatus::UpToDate), false);
    // The item's own list is empty while its icon is the warning one, so the icon must come from
    // the transform's list.
    QVERIFY(transform->warnings().isEmpty());
    QCOMPARE(transform->statusIcon(), 3);
    // Selecting the item brings up its panel, whose icon label is read next. The image is copied
    // now, to compare with after the switch.
    transform->setSelected(true);
    QLabel *panelIcon = window->itemPane()->panel()->statusIconLabel();
    const QImage warningIcon = panelIcon->pixmap(Qt::ReturnByValue).toImage();

    // The scene reports changes from the event loop and not at once, so events must be processed
    // before the spy is read.
    QSignalSpy repainted(scene, &QGraphicsScene::changed);
    // The repaints of the set-up are reported first.
    for (int round = 0; round < 10; ++round) {
        // Cleared ahead of each pass, so an empty spy afterwards means that a whole pass brought
        // no repaint. Ten passes are the limit, and a scene still busy then fails below.
        repainted.clear();
        QCoreApplication::processEvents();
        if (repainted.isEmpty())
            break;
    }
    QVERIFY(repainted.isEmpty());
    viewAction(*window, "m_viewWarningsAction")->setChecked(false);
    // Icon 0 is the one that selectIconsOfType_data calls empty.
    QCOMPARE(transform->statusIcon(), 0);
    QCoreApplication::processEvents();
    bool itemRepainted = false;
    // Each signal carries a list of changed areas in scene coordinates. One that meets the item's
    // rectangle is enough, however Qt divides or merges them.
    for (const QList<QVariant> &signal : qAsConst(repainted)) {
        for (const QRectF &rect : signal.first().value<QList<QRectF>>())
            itemRepainted = itemRepainted || rect.intersects(transform->sceneBoundingRect());
    }
    QVERIFY(itemRepainted);
    // The panel's status icon is the same badge.
    QVERIFY(panelIcon->pixmap(Qt::ReturnByValue).toImage() != warningIcon);
    viewAction(*window, "m_viewWarningsAction")->setChecked(true);
}

void TestMainWindowView::snapToGridOnlyOnChange()
{
    auto window = makeWindow();
    addInput(*window, 1, false, int(ItemStatus::UpToDate));
    GraphScene *scene = window->scene();
    QAction *snap = viewAction(*window, "m_editSnapToGridAction");
    const bool initially = scene->snapToGrid();
    {
        // The action catching up with the scene's own flag is no edit.
        const QSignalBlocker blocker(snap);
        // With its signals blocked, the action changes without the window hearing of it, so action
        // and scene now disagree.
        snap->setChecked(!initially);
    }
    window->setWindowModified(false);
    const int steps = window->undoCount();
    // The scene already has this value, so the call must leave both the undo count and the
    // modified mark alone.
    window->onSnapToGridToggled(initially);
    QCOMPARE(window->undoCount(), steps);
    QVERIFY(!window->isWindowModified());

    window->onSnapToGridToggled(!initially);
    QCOMPARE(scene->snapToGrid(), !initially);
    // A real change of the flag is one undo step and marks the document as modified.
    QCOMPARE(window->undoCount(), steps + 1);
    QVERIFY(window->isWindowModified());

    // Switching it on puts the items back on the grid.
    window->onSnapToGridToggled(false);
    InputNode *input = addInput(*window, 1, false, int(ItemStatus::UpToDate));
    // The fractions keep the point off the grid. While snapping is off, setPos must leave it as
    // given, or the later move would prove nothing.
    const QPointF offGrid(1013.7, 1021.3);
    input->setPos(offGrid);
    QCOMPARE(input->pos(), offGrid);
    window->onSnapToGridToggled(true);
    QVERIFY(scene->snapToGrid());
    QVERIFY(input->pos() != offGrid);
}

void TestMainWindowView::selectIconsOfType_data()
{
    // The numbers are status icons, the same that statusIcon() returns and onSelectIconsOfType()
    // takes.
    QTest::addColumn<int>("icon");
    QTest::newRow("empty") << 0;
    QTest::newRow("up to date") << 2;
    QTest::newRow("warnings") << 3;
    QTest::newRow("error") << 4;
    QTest::newRow("needs update") << 5;
}

void TestMainWindowView::selectIconsOfType()
{
    QFETCH(int, icon);
    auto window = makeWindow();
    // The five inputs have five different icons, in the order of the data rows: 0, 2, 3, 4 and 5.
    // The last has no rows either, but needing an update outranks being empty.
    const QList<InputNode *> inputs{
        addInput(*window, 0, false, int(ItemStatus::UpToDate)),
        addInput(*window, 3, false, int(ItemStatus::UpToDate)),
        addInput(*window, 3, true, int(ItemStatus::UpToDate)),
        addInput(*window, 3, false, int(ItemStatus::Error)),
        addInput(*window, 0, false, int(ItemStatus::NeedsUpdating)),
    };
    // Selected beforehand to show that the choice replaces the selection: for icon 2 this input
    // must end up unselected.
    inputs.last()->setSelected(true);
    window->onSelectIconsOfType(icon);
    for (InputNode *input : inputs)
        QCOMPARE(input->isSelected(), input->statusIcon() == icon);
    // One match per icon, which also rules out that other items of the scene were selected.
    QCOMPARE(window->scene()->nodes(true).size(), 1);
}

void TestMainWindowView::logPaneComesBackAtUsableHeight()
{
    auto window = makeWindow();
    QAction *logAction = viewAction(*window, "m_viewLogAction");
    auto *pane = window->findChild<LogPane *>();
    // The pane is shown first, so that its parent is the splitter that holds it and the splitter
    // gives it a size.
    logAction->setChecked(true);
    auto *splitter = qobject_cast<QSplitter *>(pane->parentWidget());
    // Its buttons would keep it taller than a user with a small screen may drag it.
    pane->setMinimumHeight(1);
    // Sizes leave out the handle, so their sum stays the same however the space is divided.
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    splitter->setSizes({total - 50, 50});
    QCOMPARE(pane->height(), 50);
    logAction->setChecked(false);
    logAction->setChecked(true);
    // A height of 50 is not brought back as it was: the pane returns at 200 and the part above
    // gives up the difference. With a total of 700, {650, 50} becomes {500, 200}.
    QCOMPARE(pane->height(), 200);
    QCOMPARE(splitter->sizes().value(0) + splitter->sizes().value(1), total);
}

void TestMainWindowView::twoScreenModeNeedsTwoScreens()
{
    auto window = makeWindow();
    QAction *twoScreens = window->viewTwoScreensAction();
    const bool several = QGuiApplication::screens().size() >= 2;
    QCOMPARE(twoScreens->isEnabled(), several);
    if (several)
        QSKIP("the check needs a single screen");
    // Enabled and checked by hand, as if a second screen had just gone away. The slot must then
    // undo both.
    twoScreens->setEnabled(true);
    twoScreens->setChecked(true);
    window->onEnableTwoScreenMode();
    QVERIFY(!twoScreens->isChecked());
    QVERIFY(!twoScreens->isEnabled());
}

// Each row gives the stored setting, the mode the desktop changes to, and the theme in force after
// the check. The desktop matters in the Automatic rows alone.
void TestMainWindowView::themeFollowsSetting_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<bool>("desktopDark");
    QTest::addColumn<int>("applied");
    QTest::newRow("follow light desktop") << int(UiTheme::Automatic) << false << int(UiTheme::Light);
    QTest::newRow("follow dark desktop") << int(UiTheme::Automatic) << true << int(UiTheme::Dark);
    QTest::newRow("light over dark desktop") << int(UiTheme::Light) << true << int(UiTheme::Light);
    QTest::newRow("dark over light desktop") << int(UiTheme::Dark) << false << int(UiTheme::Dark);
}

void TestMainWindowView::themeFollowsSetting()
{
    QFETCH(int, setting);
    QFETCH(bool, desktopDark);
    QFETCH(int, applied);
    settings()->setUiTheme(setting);
    // The window is made while the simulated desktop is still light, so Automatic starts light and
    // a fixed setting starts as itself.
    const int before = setting == int(UiTheme::Automatic) ? int(UiTheme::Light) : setting;
    // One announcement is enough for either dark row: the fixed setting applies the theme while
    // the window is made, the Automatic one during the later check.
    if (applied == int(UiTheme::Dark))
        expectDarkStyleSheetWarning();
    auto window = makeWindow();
    QCOMPARE(window->appliedUiTheme(), before);
    // The desktop changes its mode; the periodic check follows it only when the setting says so.
    m_desktopDark = desktopDark;
    window->onUpdateUITheme();
    QCOMPARE(window->appliedUiTheme(), applied);
    // Following the desktop changes the applied theme but must not overwrite the setting:
    // Automatic stays Automatic.
    QCOMPARE(settings()->uiTheme(), setting);
}

void TestMainWindowView::toggleThemeStoresOpposite()
{
    settings()->setUiTheme(int(UiTheme::Dark));
    expectDarkStyleSheetWarning();
    auto window = makeWindow();
    QCOMPARE(window->appliedUiTheme(), int(UiTheme::Dark));
    window->viewToggleThemeAction()->trigger();
    QCOMPARE(settings()->uiTheme(), int(UiTheme::Light));
    QCOMPARE(window->appliedUiTheme(), int(UiTheme::Light));
    // Going back to light empties the application's style sheet, whether or not the dark one could
    // be loaded.
    QVERIFY(qApp->styleSheet().isEmpty());
    // Where to change the centre pane's colours is told once.
    QVERIFY(settings()->value(TipKeys::centerPaneColors).toBool());
    QVERIFY(BalloonTip::isBalloonVisible());
    // The dark theme is applied a second time, and the first announcement was used up when the
    // window was made.
    expectDarkStyleSheetWarning();
    window->viewToggleThemeAction()->trigger();
    // A balloon in the old theme closes, and the tip does not come again.
    QVERIFY(!BalloonTip::isBalloonVisible());
    QCOMPARE(settings()->uiTheme(), int(UiTheme::Dark));
    QCOMPARE(window->appliedUiTheme(), int(UiTheme::Dark));
    // The desktop's light mode no longer counts.
    window->onUpdateUITheme();
    // Toggling stored a fixed theme in place of Automatic, so the check leaves it dark although
    // m_desktopDark is still false.
    QCOMPARE(window->appliedUiTheme(), int(UiTheme::Dark));
}

void TestMainWindowView::missingDarkStyleSheetKeepsStyle()
{
    if (darkStyleSheetBuiltIn())
        QSKIP("the dark style sheet is built in");
    const QString sheet = QStringLiteral("QWidget { margin: 1px; }");
    // A sheet of the test's own serves as a marker: if the failed load cleared or replaced it, the
    // comparison below would show it.
    qApp->setStyleSheet(sheet);
    settings()->setUiTheme(int(UiTheme::Dark));
    expectDarkStyleSheetWarning();
    auto window = makeWindow();
    QCOMPARE(qApp->styleSheet(), sheet);
    // The theme still counts as dark without its sheet, and the failure shows in the debug log but
    // in no message box.
    QCOMPARE(window->appliedUiTheme(), int(UiTheme::Dark));
    // Nothing is shown to the user.
    QVERIFY(m_application.messages.isEmpty());
}

void TestMainWindowView::themeCheckWaitsForModalDialog()
{
    auto window = makeWindow();
    QCOMPARE(window->appliedUiTheme(), int(UiTheme::Light));
    m_desktopDark = true;
    QDialog dialog(window.get());
    dialog.setModal(true);
    // show() returns at once, unlike exec(), so the test can go on while the dialog is the active
    // modal widget.
    dialog.show();
    QVERIFY(QApplication::activeModalWidget());
    window->onUpdateUITheme();
    // The desktop is dark by now, but the change is put off while the dialog is open.
    QCOMPARE(window->appliedUiTheme(), int(UiTheme::Light));
    dialog.hide();
    // Announced only now, because no dark theme was to be applied during the first check. With the
    // dialog hidden, the next check makes up for it.
    expectDarkStyleSheetWarning();
    window->onUpdateUITheme();
    QCOMPARE(window->appliedUiTheme(), int(UiTheme::Dark));
}

DARTFOLD_TEST_APPLESS_MAIN(TestMainWindowView)
#include "tst_mainwindowview.moc"
