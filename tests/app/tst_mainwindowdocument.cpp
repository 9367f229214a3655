// A new or opened document brings every command, the right pane, the
// palette's grey buttons and the zoom in step with it, although the scene
// empties itself without a word; and the palette follows a change of the
// grey-buttons preference at once.
#include <QtTest>

#include "app/actionpane.h"
#include "app/actionpanewidgets.h"
#include "app/itempane.h"
#include "app/mainwindow.h"
#include "app/transformbutton.h"
#include "core/appaccess.h"
#include "core/settings.h"
#include "graph/graphpane.h"
#include "graph/graphscene.h"
#include "graph/ionode.h"
#include "graph/itemfactory.h"
#include "io/autorecovery.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/widgets/preferencesdialog.h"

#include "../core/testapplication.h"
#include "../ui/modalwatcher.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QTemporaryDir>

class TestMainWindowDocument : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandsFollowTheNewDocument_data();
    void commandsFollowTheNewDocument();
    void grayButtonsFollowTheNewDocument_data();
    void grayButtonsFollowTheNewDocument();
    void grayButtonsFollowThePreference();
    void zoomToFitComesBackWithTheDocument_data();
    void zoomToFitComesBackWithTheDocument();

private:
    // Two inputs reading in.csv, both run, both selected.
    void addTwoSelectedInputs();
    // A document of one input reading in.csv, saved with auto run off.
    QString writeOneInputDocument();
    // File > New, or opening the document.
    void replaceDocument(const QString &how, const QString &document);
    QAction *action(const char *name) const;
    QList<TransformButton *> transformButtons() const;

    TestApplication m_application;
    QTemporaryDir m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void TestMainWindowDocument::initTestCase()
{
    QFile csv(m_dir.filePath(QStringLiteral("in.csv")));
    QVERIFY(csv.open(QIODevice::WriteOnly));
    csv.write("id,name\n1,Ann\n2,Bob\n");
    // The palette shows a button per registered kind.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    Settings::setFileFormatCatalog(fileFormatCatalog());
    ItemFactory::install(std::make_unique<IOItemFactory>());
}

void TestMainWindowDocument::init()
{
    settings()->setGrayLeftPaneButtons(false);
    removeAutoRecoveryFile();
    m_window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold")});
    m_window->resize(1400, 900);
    action("m_runAutoAction")->setChecked(true);
}

void TestMainWindowDocument::cleanup()
{
    m_window->setWindowModified(false);
    m_window.reset();
    settings()->setGrayLeftPaneButtons(false);
}

QAction *TestMainWindowDocument::action(const char *name) const
{
    return m_window->findChild<QAction *>(QLatin1String(name));
}

QList<TransformButton *> TestMainWindowDocument::transformButtons() const
{
    auto *pane = m_window->findChild<ActionPane *>(QStringLiteral("ActionPane"));
    return pane ? pane->widgets()->transformButtons() : QList<TransformButton *>();
}

void TestMainWindowDocument::addTwoSelectedInputs()
{
    const QString path = m_dir.filePath(QStringLiteral("in.csv"));
    m_window->inputDataFromFiles({path, path}, QPointF());
    GraphScene *scene = m_window->scene();
    QCOMPARE(scene->inputNodes().size(), 2);
    scene->run(GraphScene::Everything, true);
    for (Node *node : scene->inputNodes())
        node->setSelected(true);
}

QString TestMainWindowDocument::writeOneInputDocument()
{
    m_window->inputDataFromFiles({m_dir.filePath(QStringLiteral("in.csv"))}, QPointF());
    action("m_runAutoAction")->setChecked(false);
    const QString path = m_dir.filePath(QStringLiteral("one.transform"));
    if (!m_window->saveDocumentTo(path))
        return QString();
    m_window->setWindowModified(false);
    m_window->onFileNewAction();
    action("m_runAutoAction")->setChecked(true);
    return path;
}

void TestMainWindowDocument::replaceDocument(const QString &how, const QString &document)
{
    m_window->setWindowModified(false);
    if (how == QLatin1String("open"))
        QVERIFY(m_window->openDocument(document));
    else
        action("m_fileNewAction")->trigger();
}

void TestMainWindowDocument::commandsFollowTheNewDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hasItems");
    QTest::newRow("new") << "new" << false;
    QTest::newRow("open") << "open" << true;
}

void TestMainWindowDocument::commandsFollowTheNewDocument()
{
    QFETCH(QString, how);
    QFETCH(bool, hasItems);
    const QString document = how == QLatin1String("open") ? writeOneInputDocument() : QString();
    addTwoSelectedInputs();
    for (const char *name : {"m_fileBatchProcessAction", "m_viewNodeSummaryAction", "m_viewCompareHeadersAction",
                             "m_viewCompareDataAction", "m_editDeleteAction"})
        QVERIFY2(action(name)->isEnabled(), name);

    replaceDocument(how, document);
    QCOMPARE(m_window->scene()->nodes().isEmpty(), !hasItems);
    QVERIFY(m_window->scene()->nodes(true).isEmpty());
    QCOMPARE(action("m_fileBatchProcessAction")->isEnabled(), hasItems);
    QCOMPARE(action("m_viewNodeSummaryAction")->isEnabled(), hasItems);
    for (const char *name : {"m_viewCompareHeadersAction", "m_viewCompareDataAction", "m_editDeleteAction"})
        QVERIFY2(!action(name)->isEnabled(), name);
    // A document without items has no right pane to prompt for a selection.
    QCOMPARE(m_window->itemPane()->isVisibleTo(m_window.get()), hasItems);
    QVERIFY(!m_window->itemPane()->panel());
}

void TestMainWindowDocument::grayButtonsFollowTheNewDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("new") << "new";
    QTest::newRow("open") << "open";
}

void TestMainWindowDocument::grayButtonsFollowTheNewDocument()
{
    QFETCH(QString, how);
    settings()->setGrayLeftPaneButtons(true);
    const QString document = how == QLatin1String("open") ? writeOneInputDocument() : QString();
    QVERIFY(!transformButtons().isEmpty());
    // With two inputs selected, the kinds that take two inputs are enabled.
    addTwoSelectedInputs();
    bool anyEnabled = false;
    for (const TransformButton *button : transformButtons())
        anyEnabled = anyEnabled || button->isButtonEnabled();
    QVERIFY(anyEnabled);

    replaceDocument(how, document);
    // Nothing is selected in the new document: no transform fits.
    for (const TransformButton *button : transformButtons())
        QVERIFY2(!button->isButtonEnabled(), qPrintable(button->transform()->displayName()));
}

void TestMainWindowDocument::grayButtonsFollowThePreference()
{
    addTwoSelectedInputs();
    m_window->scene()->clearSelection();
    for (const TransformButton *button : transformButtons())
        QVERIFY(button->isButtonEnabled());
    ModalWatcher watcher([](QWidget *modal) {
        auto *dialog = qobject_cast<PreferencesDialog *>(modal);
        if (!dialog)
            return;
        dialog->findChild<QCheckBox *>(QStringLiteral("m_grayLeftPaneButtonsCheckBox"))->setChecked(true);
        dialog->accept();
    });
    action("m_editPreferencesAction")->trigger();
    QCOMPARE(watcher.opened, QStringList{QStringLiteral("PreferencesDialog")});
    QVERIFY(settings()->grayLeftPaneButtons());
    // Nothing is selected: no transform fits.
    for (const TransformButton *button : transformButtons())
        QVERIFY2(!button->isButtonEnabled(), qPrintable(button->transform()->displayName()));
}

void TestMainWindowDocument::zoomToFitComesBackWithTheDocument_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("new") << "new";
    QTest::newRow("open") << "open";
}

void TestMainWindowDocument::zoomToFitComesBackWithTheDocument()
{
    QFETCH(QString, how);
    const QString document = writeOneInputDocument();
    addTwoSelectedInputs();
    QAction *zoomToFit = action("m_viewZoomFitAction");
    QVERIFY(zoomToFit->isChecked());
    QVERIFY(action("m_viewZoomInAction")->isEnabled());
    action("m_viewZoomInAction")->trigger();
    QVERIFY(!zoomToFit->isChecked());
    QVERIFY(!m_window->graphPane()->isZoomToFit());

    m_window->setWindowModified(false);
    if (how == QLatin1String("open")) {
        ModalWatcher watcher([&document](QWidget *modal) {
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                dialog->selectFile(document);
                static_cast<QDialog *>(dialog)->accept();
            }
        });
        action("m_fileOpenAction")->trigger();
        QCOMPARE(watcher.opened, QStringList{QStringLiteral("QFileDialog")});
        QCOMPARE(m_window->documentPath(), QDir::toNativeSeparators(document));
    } else {
        action("m_fileNewAction")->trigger();
        QVERIFY(m_window->scene()->nodes().isEmpty());
    }
    QVERIFY(zoomToFit->isChecked());
    QVERIFY(m_window->graphPane()->isZoomToFit());
}

DARTFOLD_TEST_APPLESS_MAIN(TestMainWindowDocument)
#include "tst_mainwindowdocument.moc"
