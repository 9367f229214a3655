// Undo through the window: the flow it puts back keeps every option of every
// item, so that a document saved before the flow runs again reopens and runs
// as before; Undo and Redo leave nothing selected; the status bar counts the
// states of the items shown, whatever changed them.
#include <QtTest>

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/timingbar.h"
#include "graph/transformnode.h"
#include "io/autorecovery.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "ui/panels/itemwidget.h"
#include "ui/panels/transformitemwidget.h"
#include "ui/widgets/nodestatuswidget.h"

#include "../core/filesizelimit.h"
#include "../core/testapplication.h"
#include "ordersexample.h"
#include "programrun.h"
#include "windowfixture.h"
#include "testwaits.h"

#include <QCheckBox>
#include <QRegularExpression>

namespace {

QString joined(const QStringList &elements)
{
    return elements.join(QChar(0x1F));
}

// A stored text for each kind of column option, naming columns of id,name,amount.
QString columnOptionText(ParameterKind kind)
{
    switch (kind) {
    case ParameterKind::SingleColumn:
        return QStringLiteral("2");
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns:
        return joined({QStringLiteral("3"), QStringLiteral("1")});
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns:
        return joined({QStringLiteral("-2"), QStringLiteral("3")});
    case ParameterKind::FilterColumns:
        return joined({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("6"),
                       QStringLiteral("5")});
    case ParameterKind::IfRules:
        return joined({QStringLiteral("*StartIf*"), QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("5"),
                       QStringLiteral("*EndIf*"), QStringLiteral("big"), QStringLiteral("small")});
    case ParameterKind::RenameColumns:
        return joined({QStringLiteral("*NORENAME*"), QStringLiteral("Person")});
    case ParameterKind::SplitRows:
        return joined({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("1"), QStringLiteral("v")});
    case ParameterKind::ColumnOptions:
        return joined({QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2")});
    case ParameterKind::VerifyRules:
        // No dataset rule; column 2 as text with one rule: no empty values, a warning, enabled.
        return joined({QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"),
                       QStringLiteral("4"), QStringLiteral("7"), QString(), QStringLiteral("1"),
                       QStringLiteral("1")});
    default:
        return QString();
    }
}

// The lines of a document that describe its items: all but the meta data
// of the saving session. (Read as text: stored lists hold U+001F, which an
// XML reader refuses.)
QStringList documentItems(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("unreadable")};
    QString text = QString::fromUtf8(file.readAll());
    text.remove(QRegularExpression(QStringLiteral("<meta>.*</meta>"),
                                   QRegularExpression::DotMatchesEverythingOption));
    return text.split(QLatin1Char('\n'));
}

} // namespace

class TestUndoSnapshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void savedAfterUndoRunsAsBefore_data();
    void savedAfterUndoRunsAsBefore();
    void everyOptionOfEveryKindSurvivesUndo_data();
    void everyOptionOfEveryKindSurvivesUndo();
    void undoAndRedoClearTheSelection();
    void statusCountsFollowItemStates();
    void failedRecoveryWriteKeepsTheSnapshot();

private:
    // The README's example copied beside its data, with auto run off, open in the window.
    QString openExample();
    void showWindow();
    QAction *action(const char *name) const;
    void press(const QKeySequence &keys);
    // A click on the item in the centre pane, as a person selects it.
    void click(Node *node);
    // The item dragged by the mouse to a free spot below the flow.
    void drag(Node *node);
    TransformNode *transformNamed(const QString &typeName) const;
    QCheckBox *checkBoxOfPanel(const QString &text) const;
    // The first line of the status counts' tool tip ("Item status: 3 ok."); empty while none shows.
    QString statusCounts() const;

    TestApplication m_application;
    ProgramRunner m_runner;
    std::unique_ptr<MainWindow> m_window;
};

void TestUndoSnapshots::initTestCase()
{
    installWindowKinds(*m_application.application());
    m_runner.writeFile(QStringLiteral("amounts.csv"), "id,name,amount\n1,Ann,30\n2,Bob,5\n3,Cid,12\n");
    // Large enough for the items to take measurable time, for the timing bars.
    QByteArray names = "name,town\n";
    for (int row = 0; row < 20000; ++row)
        names.append("ann").append(QByteArray::number(row)).append(",leeds\n");
    m_runner.writeFile(QStringLiteral("names.csv"), names);
}

void TestUndoSnapshots::init()
{
    removeAutoRecoveryFile();
    m_window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    m_window->resize(1400, 900);
}

void TestUndoSnapshots::cleanup()
{
    m_window->setWindowModified(false);
    m_window.reset();
}

QString TestUndoSnapshots::openExample()
{
    const QString path = copyOrdersExample(m_runner);
    if (path.isEmpty() || !m_window->openDocument(path))
        return QString();
    return path;
}

void TestUndoSnapshots::showWindow()
{
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get(), testWaitMs));
}

QAction *TestUndoSnapshots::action(const char *name) const
{
    return windowAction(*m_window, name);
}

void TestUndoSnapshots::press(const QKeySequence &keys)
{
    pressKeys(*m_window, keys);
}

void TestUndoSnapshots::click(Node *node)
{
    GraphPane *pane = m_window->graphPane();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pane->mapFromScene(node->sceneBoundingRect().center()));
}

void TestUndoSnapshots::drag(Node *node)
{
    GraphPane *pane = m_window->graphPane();
    QWidget *viewport = pane->viewport();
    const QPoint from = pane->mapFromScene(node->sceneBoundingRect().center());
    const QPoint to = pane->mapFromScene(m_window->scene()->nodesBoundingRect().bottomLeft() + QPointF(90, 150));
    const auto send = [viewport](QEvent::Type type, const QPoint &at, Qt::MouseButton button,
                                 Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

TransformNode *TestUndoSnapshots::transformNamed(const QString &typeName) const
{
    for (TransformNode *node : m_window->scene()->transformNodes()) {
        if (node->typeName() == typeName)
            return node;
    }
    return nullptr;
}

QCheckBox *TestUndoSnapshots::checkBoxOfPanel(const QString &text) const
{
    ItemWidget *panel = m_window->itemPane()->panel();
    if (!panel)
        return nullptr;
    for (QCheckBox *box : panel->findChildren<QCheckBox *>()) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

QString TestUndoSnapshots::statusCounts() const
{
    const auto *counts = m_window->findChild<NodeStatusWidget *>();
    if (!counts || !counts->isVisibleTo(m_window.get()))
        return QString();
    return counts->toolTip().section(QLatin1Char('\n'), 0, 0);
}

void TestUndoSnapshots::savedAfterUndoRunsAsBefore_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("the Sort item moved") << "move";
    QTest::newRow("the input's header option turned off") << "header";
}

void TestUndoSnapshots::savedAfterUndoRunsAsBefore()
{
    QFETCH(QString, edit);
    const QString document = openExample();
    QVERIFY(!document.isEmpty());
    QVERIFY(!action("m_runAutoAction")->isChecked());
    showWindow();
    press(QKeySequence(Qt::Key_F5));
    GraphScene *scene = m_window->scene();
    QCOMPARE(scene->nodesInState(int(ItemStatus::UpToDate)).size(), 4);
    press(QKeySequence::Save);
    const QStringList before = documentItems(document);

    if (edit == QLatin1String("move")) {
        drag(transformNamed(QStringLiteral("Sort")));
        QCOMPARE(action("m_editUndoAction")->text(), QStringLiteral("&Undo move item(s)"));
    } else {
        click(scene->inputNodes().first());
        QCheckBox *header = checkBoxOfPanel(QStringLiteral("has header"));
        QVERIFY(header);
        QVERIFY(header->isChecked());
        header->click();
        QVERIFY(action("m_editUndoAction")->isEnabled());
    }
    press(QKeySequence::Undo);
    QCOMPARE(m_window->undoPosition(), 1);
    press(QKeySequence::Save);
    QVERIFY(!m_window->isWindowModified());

    // Every stored option is as it was, the column choices as the example has them.
    const QStringList saved = documentItems(document);
    QCOMPARE(saved, before);
    const QStringList columns = saved.filter(QStringLiteral("<parameter name=\"Columns\""));
    QCOMPARE(columns.size(), 2);
    QVERIFY2(columns.at(0).contains(QStringLiteral("value=\"%1\"").arg(joined({"1", "0", "7", "6", "100"}))),
             qPrintable(columns.at(0)));
    QVERIFY2(columns.at(1).contains(QStringLiteral("value=\"-7\"")), qPrintable(columns.at(1)));

    // And the document runs as the example does.
    QCOMPARE(topOrdersWrittenBy(m_runner, document), expectedTopOrders());

    // Reopened and run in the window, it shows the same.
    QVERIFY(m_window->openDocument(document));
    action("m_runEverythingAction")->trigger();
    const Parameter *sortColumns = transformNamed(QStringLiteral("Sort"))->transform()->optionByName(QStringLiteral("Columns"));
    QCOMPARE(sortColumns->summaryText(), QStringLiteral("1 column(s) (\u25bc,amount)"));
}

void TestUndoSnapshots::everyOptionOfEveryKindSurvivesUndo_data()
{
    QTest::addColumn<QString>("typeName");
    for (const Transform *prototype : transformPrototypes()) {
        if (prototype->minimumInputs() >= 1)
            QTest::newRow(qPrintable(prototype->typeName())) << prototype->typeName();
    }
}

void TestUndoSnapshots::everyOptionOfEveryKindSurvivesUndo()
{
    QFETCH(QString, typeName);
    const Transform *prototype = transformByTypeName(typeName);
    QVERIFY(prototype);
    action("m_runAutoAction")->setChecked(false);
    showWindow();
    GraphScene *scene = m_window->scene();
    const QString data = m_runner.path(QStringLiteral("amounts.csv"));
    QStringList inputs;
    while (inputs.size() < prototype->minimumInputs())
        inputs.append(data);
    m_window->inputDataFromFiles(inputs, QPointF());
    scene->clearSelection();
    for (Node *input : scene->inputNodes())
        input->setSelected(true);
    TransformNode *node = scene->addTransform(prototype);
    QVERIFY(node);
    action("m_runEverythingAction")->trigger();
    // Each column option names columns as a document would.
    for (Parameter *parameter : node->transform()->options()) {
        const QString text = columnOptionText(parameter->kind());
        if (parameter->source() && !text.isEmpty())
            parameter->readValue(text, transformDocumentVersion);
    }
    const QString document = m_runner.path(typeName + QStringLiteral(".transform"));
    QVERIFY(m_window->saveDocumentTo(document));
    const QStringList before = documentItems(document);

    drag(node);
    press(QKeySequence::Undo);
    QCOMPARE(m_window->undoPosition(), 1);
    press(QKeySequence::Save);
    QCOMPARE(documentItems(document), before);
    // Redo brings the moved flow back, with the same options.
    press(QKeySequence::Redo);
    QCOMPARE(m_window->undoPosition(), 0);
    press(QKeySequence::Save);
    const QString options = QStringLiteral("<parameter ");
    QCOMPARE(documentItems(document).filter(options), before.filter(options));
}

void TestUndoSnapshots::undoAndRedoClearTheSelection()
{
    QVERIFY(!openExample().isEmpty());
    showWindow();
    press(QKeySequence(Qt::Key_F5));
    GraphScene *scene = m_window->scene();
    Node *sort = transformNamed(QStringLiteral("Sort"));
    drag(sort);
    QCOMPARE(scene->nodes(true), QList<Node *>{sort});
    QVERIFY(m_window->itemPane()->panel());

    press(QKeySequence::Undo);
    QVERIFY(m_window->scene()->nodes(true).isEmpty());
    QVERIFY(!m_window->itemPane()->panel());
    QVERIFY(!action("m_editDeleteAction")->isEnabled());

    // The restored item is selected and shown again by a click, as any other.
    click(transformNamed(QStringLiteral("Sort")));
    QVERIFY(m_window->itemPane()->panel());
    press(QKeySequence::Redo);
    QVERIFY(m_window->scene()->nodes(true).isEmpty());
    QVERIFY(!m_window->itemPane()->panel());
    QVERIFY(!action("m_editDeleteAction")->isEnabled());
}

void TestUndoSnapshots::statusCountsFollowItemStates()
{
    action("m_runAutoAction")->setChecked(false);
    showWindow();
    GraphScene *scene = m_window->scene();
    m_window->inputDataFromFiles({m_runner.path(QStringLiteral("names.csv"))}, QPointF());
    scene->clearSelection();
    scene->inputNodes().first()->setSelected(true);
    QVERIFY(scene->addTransform(transformByTypeName(QStringLiteral("Sort"))));
    QVERIFY(m_window->addOutputToFile(m_runner.path(QStringLiteral("sorted.csv"))));
    scene->clearSelection();
    press(QKeySequence(Qt::Key_F5));
    QTRY_COMPARE_WITH_TIMEOUT(statusCounts(), QStringLiteral("Item status: 2 ok, 1 warning."), testWaitMs);
    action("m_viewTimingProfileAction")->setChecked(true);
    for (Node *node : scene->nodes())
        QVERIFY(node->timingBar());

    // An option edited in the panel: the Sort and the output wait for a run.
    TransformNode *sort = transformNamed(QStringLiteral("Sort"));
    click(sort);
    auto *panel = qobject_cast<TransformItemWidget *>(m_window->itemPane()->panel());
    QVERIFY(panel);
    auto *caseSensitive = qobject_cast<QCheckBox *>(panel->parameterWidgetByName(QStringLiteral("Case_Sensitive")));
    QVERIFY(caseSensitive);
    caseSensitive->click();
    QTRY_COMPARE_WITH_TIMEOUT(statusCounts(), QStringLiteral("Item status: 1 ok, 2 need update."), testWaitMs);
    QVERIFY(scene->inputNodes().first()->timingBar());
    QVERIFY(!sort->timingBar());
    QVERIFY(!scene->outputNodes().first()->timingBar());

    // Undo and Redo bring copies that have not run yet.
    press(QKeySequence::Undo);
    QTRY_COMPARE_WITH_TIMEOUT(statusCounts(), QStringLiteral("Item status: 3 need update."), testWaitMs);
    for (Node *node : m_window->scene()->nodes())
        QVERIFY(!node->timingBar());
    press(QKeySequence(Qt::Key_F5));
    QTRY_COMPARE_WITH_TIMEOUT(statusCounts(), QStringLiteral("Item status: 2 ok, 1 warning."), testWaitMs);
    press(QKeySequence::Redo);
    QTRY_COMPARE_WITH_TIMEOUT(statusCounts(), QStringLiteral("Item status: 3 need update."), testWaitMs);
    QVERIFY(action("m_runChangedAction")->isEnabled());
}

void TestUndoSnapshots::failedRecoveryWriteKeepsTheSnapshot()
{
    QVERIFY(!openExample().isEmpty());
    showWindow();
    // The snapshot of an earlier edit, old enough to be written again.
    const QString snapshot = autoRecoveryFilePath();
    QString error;
    QVERIFY2(saveTransformDocument(*m_window->scene(), QString(), BatchValues(), snapshot, false, &error),
             qPrintable(error));
    QFile file(snapshot);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray before = file.readAll();
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    file.close();
    QCOMPARE(autoRecoveryFileAgeSeconds() > 60, true);
    m_window->setWindowModified(true);

    // The next edit writes the snapshot again, on a full disk.
    {
        const FileSizeLimit limit(64);
        QVERIFY(limit.isSet());
        drag(transformNamed(QStringLiteral("Sort")));
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // Beside it only the windows' claim on it.
    QCOMPARE(QDir(QFileInfo(snapshot).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QFileInfo(snapshot).fileName(), QFileInfo(snapshot).fileName() + QStringLiteral(".windows")}));
    // The edit itself is made.
    QCOMPARE(action("m_editUndoAction")->text(), QStringLiteral("&Undo move item(s)"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestUndoSnapshots)
#include "tst_undosnapshots.moc"
