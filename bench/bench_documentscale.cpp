// Documents of 5,000 items: saving, loading with the grid snapping on, and a
// whole "-cli" run of the real program. Each shape is also timed at a fifth
// of the size, so that the ratio of the two times shows how the cost grows
// (5 for linear work, 25 for quadratic).
#include "core/application.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include "../tests/core/testapplication.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest/QtTest>

class BenchDocumentScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scale_data();
    void scale();

private:
    // Fills the scene with the shape's items, count in all.
    void build(GraphScene &scene, const QString &shape, int count) const;
    // Milliseconds to save, load with snapping and run the document.
    QList<qint64> measure(const QString &shape, int count);

    QTemporaryDir m_dir;
    QString m_csv;
    TransformRegistry m_registry;
};

void BenchDocumentScale::initTestCase()
{
    registerTransformKinds(m_registry);
    m_registry.installPrototypes(*qobject_cast<Application *>(QCoreApplication::instance()));
    m_csv = m_dir.filePath(QStringLiteral("in.csv"));
    QFile file(m_csv);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("id,name\n1,a\n2,b\n");
}

void BenchDocumentScale::build(GraphScene &scene, const QString &shape, int count) const
{
    const double dx = GraphScene::gridColumnSpacing;
    const double dy = GraphScene::gridRowSpacing;
    auto *input = new InputNode(0, m_csv, QString(), QStringLiteral("in"));
    input->setOptionsFromDefaults();
    scene.addItem(input);
    input->setCentre({0, 0});
    const Transform *clone = transformByTypeName(QStringLiteral("Clone"));
    int made = 1;
    auto output = [&](Node *upstream, QPointF at) {
        auto *item = new OutputNode(0, m_dir.filePath(QStringLiteral("out/%1.csv").arg(made)), QString(),
                                    QStringLiteral("out%1").arg(made));
        item->setOptionsFromDefaults();
        scene.addItem(item);
        item->setCentre(at);
        scene.addItem(new Connection(upstream, item));
        ++made;
    };
    if (shape == QLatin1String("chain")) {
        // Input, transforms one after the other, one output; rows of 50 items.
        Node *last = input;
        for (; made < count - 1; ++made) {
            auto *item = new TransformNode(clone->clone());
            scene.addItem(item);
            item->setCentre({(made % 50) * dx, (made / 50) * dy});
            scene.addItem(new Connection(last, item));
            last = item;
        }
        output(last, {0, (count / 50 + 1) * dy});
    } else {
        // One input feeding every output; "pile" puts them all on one spot
        // off the grid, as a hand-written document may.
        const bool pile = shape == QLatin1String("pile");
        while (made < count)
            output(input, pile ? QPointF(dx + 3, 7) : QPointF(((made % 50) + 1) * dx, (made / 50) * dy));
    }
}

QList<qint64> BenchDocumentScale::measure(const QString &shape, int count)
{
    QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    const QString path = m_dir.filePath(QStringLiteral("%1_%2.transform").arg(shape).arg(count));
    QElapsedTimer timer;
    QString error;
    qint64 save = 0;
    {
        GraphScene scene;
        build(scene, shape, count);
        timer.start();
        if (!saveTransformDocument(scene, QString(), BatchValues(), path, true, &error))
            qFatal("%s", qPrintable(error));
        save = timer.elapsed();
    }
    // Snapping on in the document, without snapping the built scene first.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        qFatal("cannot open %s", qPrintable(path));
    QByteArray text = file.readAll();
    text.replace("<snap_to_grid value=\"0\"/>", "<snap_to_grid value=\"1\"/>");
    file.resize(0);
    file.write(text);
    file.close();
    GraphScene scene;
    DocumentContent content;
    timer.start();
    if (!loadTransformDocument(&scene, path, &content, &error))
        qFatal("%s", qPrintable(error));
    const qint64 load = timer.elapsed();
    if (scene.nodes().size() != count)
        qFatal("%d items loaded of %d", int(scene.nodes().size()), count);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_dir.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    program.setProcessEnvironment(environment);
    timer.start();
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/dartfold"), {path, QStringLiteral("-cli")});
    if (!program.waitForFinished(-1) || program.exitCode() != 0)
        qFatal("run failed: %s", program.readAllStandardError().constData());
    const qint64 run = timer.elapsed();
    return {save, load, run};
}

void BenchDocumentScale::scale_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("chain of transforms") << QStringLiteral("chain");
    QTest::newRow("outputs on the grid") << QStringLiteral("spread");
    QTest::newRow("outputs on one spot") << QStringLiteral("pile");
}

void BenchDocumentScale::scale()
{
    QFETCH(QString, shape);
    const QList<qint64> small = measure(shape, 1000);
    const QList<qint64> large = measure(shape, 5000);
    const char *steps[] = {"save", "load with snapping", "-cli run"};
    for (int i = 0; i < 3; ++i)
        qInfo("%-20s 1,000 items %6lld ms, 5,000 items %6lld ms, ratio %.1f", steps[i], small.at(i), large.at(i),
              double(large.at(i)) / qMax<qint64>(small.at(i), 1));
}

int main(int argc, char **argv)
{
    TestApplication application;
    BenchDocumentScale bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_documentscale.moc"
