// Javascript items run by the real program with "-cli": their workers stay
// within the memory ceiling together, wide rows reach the script whatever
// their size or get an error of their own, and scripts write dates in the
// document's locale.
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../core/testapplication.h"
#include "programrun.h"

class TestScriptLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void workersTogetherStayWithinTheCeiling();
    void wideRows_data();
    void wideRows();
    void datesInTheDocumentsLocale_data();
    void datesInTheDocumentsLocale();

private:
    // Writes "<name>.transform": input "in" reading "<name>.csv" (with csv)
    // and, for each script, a Javascript item on the input with an output
    // "out<n>" writing "<name>_<n>.csv", n counting from 1.
    void writeDocument(const QString &name, const QByteArray &csv, const QStringList &scripts);
    QString outputPath(const QString &name, int number) const
    {
        return m_runner.path(QStringLiteral("%1_%2.csv").arg(name).arg(number));
    }
    void setCeiling(const QByteArray &gigabytes);

    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestScriptLimits::initTestCase()
{
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
}

void TestScriptLimits::cleanup()
{
    QLocale::setDefault(QLocale::c());
    QFile::remove(m_runner.path(QStringLiteral(".config/Penwick/Dartfold.conf")));
}

void TestScriptLimits::setCeiling(const QByteArray &gigabytes)
{
    QDir(m_runner.folder()).mkpath(QStringLiteral(".config/Penwick"));
    m_runner.writeFile(QStringLiteral(".config/Penwick/Dartfold.conf"),
                       "[General]\nmax_memory_usage=" + gigabytes + "\n");
}

void TestScriptLimits::writeDocument(const QString &name, const QByteArray &csv, const QStringList &scripts)
{
    m_runner.writeFile(name + QStringLiteral(".csv"), csv);
    GraphScene scene;
    auto *in = new InputNode(0, m_runner.path(name + QStringLiteral(".csv")), QString(), QStringLiteral("in"));
    scene.addItem(in);
    in->setCentre({0, 0});
    in->process(false, false);
    const Transform *prototype = transformByTypeName(QStringLiteral("Javascript"));
    QVERIFY(prototype);
    for (int i = 0; i < scripts.size(); ++i) {
        auto *item = new TransformNode(prototype->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, i * GraphScene::gridRowSpacing});
        scene.addItem(new Connection(in, item));
        item->transform()->createParameters({in}, true);
        item->transform()->optionByName(QStringLiteral("Script"))->setValue(scripts.at(i));
        auto *out = new OutputNode(0, outputPath(name, i + 1), QString(), QStringLiteral("out%1").arg(i + 1));
        out->setBom(false);
        out->setLineEndings(int(LineEnding::Unix));
        scene.addItem(out);
        out->setCentre({2 * GraphScene::gridColumnSpacing, i * GraphScene::gridRowSpacing});
        scene.addItem(new Connection(item, out));
    }
    QString error;
    QVERIFY2(saveTransformDocument(scene, QString(), BatchValues(), m_runner.path(name + QStringLiteral(".transform")),
                                   true, &error),
             qPrintable(error));
}

// Eight items each keep a string of 50 MB in a global: each alone would fit
// in the half of the ceiling a script may take, all together pass it four
// times. The items that keep theirs must fit in the ceiling together; the
// others get the memory error in their rows or the ceiling's message.
void TestScriptLimits::workersTogetherStayWithinTheCeiling()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("Under AddressSanitizer the script worker runs without a memory cap.");
#endif
    setCeiling("0.2");
    constexpr int items = 8;
    const QString script = QStringLiteral("if (typeof held === 'undefined') held = 'x'.repeat(25 << 20);\n"
                                          "return held.length;");
    QStringList scripts;
    for (int i = 0; i < items; ++i)
        scripts.append(script);
    writeDocument(QStringLiteral("held"), "a\n1\n", scripts);
    const ProgramResult result = m_runner.run({QStringLiteral("held.transform"), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0 || result.exitCode == 1, qPrintable(result.standardError));
    int holding = 0;
    int refused = 0;
    for (int i = 1; i <= items; ++i) {
        const QByteArray written = m_runner.readFile(outputPath(QStringLiteral("held"), i));
        if (written == "a,Javascript\n1,26214400\n")
            ++holding;
        else if (written == "a,Javascript\n1,Error: the script used more memory than allowed\n" || written.isNull())
            ++refused;
    }
    QCOMPARE(holding + refused, items);
    // 50 MB each, under 0.2 GB with the program's own memory.
    QVERIFY2(holding >= 1 && holding <= 3, qPrintable(QString::number(holding)));
    if (result.exitCode == 1)
        QVERIFY2(result.standardOutput.contains(QStringLiteral("Maximum memory exceeded")),
                 qPrintable(result.standardOutput + result.standardError));
}

void TestScriptLimits::wideRows_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("written");

    // 500 rows of 100 KB of values each go in batches of a bounded size.
    const QByteArray wide(50000, 'w');
    QByteArray wideRows = "a\n";
    QByteArray wideLengths = "a,Javascript\n";
    for (int row = 0; row < 500; ++row) {
        wideRows += wide + '\n';
        wideLengths += wide + ",50000\n";
    }
    QTest::newRow("wide rows") << wideRows << wideLengths;
    // 60 MB of values in one row, more than a third of what a script may hold.
    const QByteArray huge(30 << 20, 'h');
    QTest::newRow("one row too large") << QByteArray("a\nx\n" + huge + "\ny\n")
                                       << QByteArray("a,Javascript\nx,1\n" + huge
                                                     + ",Error: the row is too large to pass to the script\ny,1\n");
}

void TestScriptLimits::wideRows()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("Under AddressSanitizer the script worker runs without a memory cap.");
#endif
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, written);

    setCeiling("0.3");
    writeDocument(QStringLiteral("wide"), csv, {QStringLiteral("return $(1).length;")});
    const ProgramResult result = m_runner.run({QStringLiteral("wide.transform"), QStringLiteral("-cli")});
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    QVERIFY(m_runner.readFile(outputPath(QStringLiteral("wide"), 1)) == written);
}

void TestScriptLimits::datesInTheDocumentsLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QByteArray>("date");

    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << QByteArray("31.01.24");
    QTest::newRow("American") << QLocale(QLocale::English, QLocale::UnitedStates) << QByteArray("1/31/24");
}

void TestScriptLimits::datesInTheDocumentsLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QByteArray, date);

    // The document keeps the locale it was saved in.
    QLocale::setDefault(locale);
    writeDocument(QStringLiteral("dates"), "a\n1\n",
                  {QStringLiteral("return new Date(Date.UTC(2024, 0, 31)).toLocaleDateString();")});
    const ProgramResult result =
        m_runner.run({QStringLiteral("dates.transform"), QStringLiteral("-cli")}, QString(),
                     QStringLiteral("export LANG=C LC_ALL=C TZ=UTC"));
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardOutput + result.standardError));
    QCOMPARE(m_runner.readFile(outputPath(QStringLiteral("dates"), 1)), "a,Javascript\n1," + date + "\n");
}

DARTFOLD_TEST_APPLESS_MAIN(TestScriptLimits)
#include "tst_scriptlimits.moc"
