// Writes the ".transform" documents of the command-line benchmark with the
// program's own items and writer (see bench/README.md and bench/run_cli.sh).
//
// Usage: make_documents CSV FOLDER
// Writes into FOLDER: copy.transform (CSV in, CSV out), sort.transform (Sort
// by "amount" descending) and filter.transform (Filter keeping "status" equal
// to "open"); each writes <name>_out.csv beside itself. The columns are those
// of bench/make_csv.py.
#include "core/application.h"
#include "core/enums.h"
#include "core/textutilities.h"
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

#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

const int amountColumn = 4;
const int statusColumn = 7;

struct Job
{
    QString name;
    QString kind;                             // empty: the input goes straight to the output
    QList<QPair<QString, QString>> values;    // parameter texts as documents store them
};

bool writeDocument(const QString &csv, const QString &folder, const Job &job)
{
    GraphScene scene;
    auto *in = new InputNode(0, csv, QString(), QStringLiteral("in"));
    in->setOptionsFromDefaults();
    scene.addItem(in);
    in->setCentre({0, 0});
    auto *out = new OutputNode(0, QDir(folder).filePath(job.name + QStringLiteral("_out.csv")), QString(),
                               QStringLiteral("out"));
    out->setOptionsFromDefaults();
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});

    if (job.kind.isEmpty()) {
        scene.addItem(new Connection(in, out));
    } else {
        const Transform *prototype = transformByTypeName(job.kind);
        if (!prototype) {
            std::fprintf(stderr, "no transform kind %s\n", qPrintable(job.kind));
            return false;
        }
        auto *item = new TransformNode(prototype->clone());
        scene.addItem(item);
        item->setCentre({GraphScene::gridColumnSpacing, 0});
        scene.addItem(new Connection(in, item));
        scene.addItem(new Connection(item, out));
        // Column values in their document form (1-based column numbers), so
        // that the million rows need not be read here to name a column.
        Transform *transform = item->transform();
        transform->createParameters({in}, true);
        for (const auto &value : job.values) {
            Parameter *parameter = transform->optionByName(value.first);
            if (!parameter) {
                std::fprintf(stderr, "%s has no parameter %s\n", qPrintable(job.kind), qPrintable(value.first));
                return false;
            }
            parameter->setPendingText(value.second, transformDocumentVersion);
        }
    }

    QString error;
    const QString path = QDir(folder).filePath(job.name + QStringLiteral(".transform"));
    if (!saveTransformDocument(scene, QString(), BatchValues(), path, true, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s CSV FOLDER\n", argv[0]);
        return 2;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Penwick"));
    QCoreApplication::setApplicationName(QStringLiteral("Dartfold"));
    Application application(argc, argv);
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(application);

    const QString csv = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString folder = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const QList<Job> jobs{
        {QStringLiteral("copy"), QString(), {}},
        {QStringLiteral("sort"),
         QStringLiteral("Sort"),
         {{QStringLiteral("Columns"), QString::number(-amountColumn)}}},
        {QStringLiteral("filter"),
         QStringLiteral("Filter"),
         {{QStringLiteral("Columns"),
           joinWithUnitSeparator({QStringLiteral("1"), QStringLiteral("1"), QString::number(statusColumn),
                                  QString::number(int(ComparisonOperator::EqualTo)), QStringLiteral("open")})}}},
    };
    for (const Job &job : jobs) {
        if (!writeDocument(csv, folder, job))
            return 1;
    }
    return 0;
}
