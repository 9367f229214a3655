// Every help topic the program can open has its page, and every link between
// the pages leads to a page.
#include <QtTest>

#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/widgets/helptopics.h"
#include "ui/widgets/howdoibutton.h"
#include "io/fileformat.h"

#include "../core/testapplication.h"

#include <QDir>
#include <QRegularExpression>
#include <QTextBrowser>

// The topic names are gathered from the running program, so a new transform kind or a new How Do
// I? entry is checked without a change here. The other two tests read the page files directly: one
// follows the links between them, the other compares a table with the formats the program can
// write.
class TestHelpTopics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyTopicIsShown_data();
    void everyTopicIsShown();
    void linksLeadToPages();
    void fileFormatsWrittenAsTheProgramWrites();

private:
    TestApplication m_application;
};

void TestHelpTopics::initTestCase()
{
    // Qt Test calls this before the data functions, and everyTopicIsShown_data reads the
    // prototypes installed here. Without them no transform's page would be tested.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

void TestHelpTopics::everyTopicIsShown_data()
{
    QTest::addColumn<QString>("topic");
    // The topics of the menus, buttons and dialogs, of the item panels (inputs,
    // outputs, notes), of every transform kind, and of the How Do I? list.
    QStringList topics{"Introduction",   "Quick_start_guide",  "Expert_tips",   "Keyboard_shortcuts",
                       "Batch_processing", "Command_line_arguments", "Preferences_window", "File_formats",
                       "Fixed_width_format", "Locale", "Meta_info", "Schemas", "Input_data", "Output_data",
                       "Comments"};
    // A transform's type name serves as its help topic, and so as the file name of its page.
    for (const Transform *kind : transformPrototypes())
        topics.append(kind->typeName());
    const HowDoIButton howDoI(nullptr);
    for (const QString &text : howDoI.texts())
        topics.append(howDoI.topic(text));
    // Different questions may lead to the same topic; one row for each topic keeps the row names
    // unique.
    topics.removeDuplicates();
    for (const QString &topic : qAsConst(topics))
        QTest::newRow(qPrintable(topic)) << topic;
}

void TestHelpTopics::everyTopicIsShown()
{
    QFETCH(QString, topic);
    // Messages left by an earlier row would otherwise fail this one.
    m_application.messages.clear();
    QVERIFY(showHelpTopic(topic, nullptr));
    QVERIFY(m_application.messages.isEmpty());
    // showHelpTopic returns no window, so the viewer is looked for among the top-level widgets.
    QTextBrowser *viewer = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *browser = qobject_cast<QTextBrowser *>(widget))
            viewer = browser;
    }
    QVERIFY(viewer && viewer->isVisible());
    // Tells this topic's page from one still shown for the row before.
    QCOMPARE(viewer->source().fileName(), topic + QStringLiteral(".html"));
    QVERIFY(viewer->toPlainText().size() > 100);
}

void TestHelpTopics::linksLeadToPages()
{
    const QDir pages(helpFilePath());
    const QStringList files = pages.entryList({QStringLiteral("*.html")});
    // A wrong folder gives an empty list, and the loop below would then pass without checking a
    // link.
    QVERIFY(files.size() > 80);
    // The closing quote must follow the target directly, so a link with a fragment or a scheme
    // does not match at all. Only plain page names are looked up.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#:]+)\""));
    for (const QString &file : files) {
        QFile page(pages.filePath(file));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        for (auto match = link.globalMatch(html); match.hasNext();) {
            const QString target = match.next().captured(1);
            QVERIFY2(pages.exists(target), qPrintable(file + QStringLiteral(" -> ") + target));
        }
    }
}

// The page's table says "yes" under Write for exactly the formats an output
// can be given: fixed-width text is read only.
void TestHelpTopics::fileFormatsWrittenAsTheProgramWrites()
{
    QFile page(helpFilePath() + QStringLiteral("/File_formats.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // The groups are the format's name and two yes or no cells, of which the last is the one for
    // Write.
    const QRegularExpression row(QStringLiteral("<tr><td>([^<]*)</td><td>(yes|no)</td><td>(yes|no)</td>"));
    QMap<QString, bool> written;
    for (auto it = row.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        written.insert(match.captured(1), match.captured(3) == QLatin1String("yes"));
    }
    // value() returns false for a name that is not in the map, so a missing row would look like a
    // format that is only read.
    QVERIFY(written.contains(QStringLiteral("Fixed width text")));
    QCOMPARE(written.value(QStringLiteral("Fixed width text")),
             outputFileFormats().contains(int(FileFormat::FixedWidth)));
    QCOMPARE(written.value(QStringLiteral("XML")), outputFileFormats().contains(int(FileFormat::Xml)));
}

DARTFOLD_TEST_APPLESS_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
