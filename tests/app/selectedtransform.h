// A transform's panel as a person reaches it: a document holding an input,
// the transform and an output is opened in the window, the transform is
// selected as a click on it in the scene selects it, and the pane shows its
// panel once the run the document starts has ended.
#pragma once

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "ui/panels/itemwidget.h"
#include "ui/parameters/parameterwidget.h"

#include "testwaits.h"

#include <QTest>

#include <functional>
#include <memory>

// Sets the options of the transform once it has its input.
using TransformOptions = std::function<void(Transform *transform)>;

// "<folder>/<kind>.transform": an input of the file, whose first line names
// its columns, the transform of the kind with its options set, and an output
// "out.csv" beside it; runs as it opens. Empty when it cannot be saved.
inline QString writeTransformDocument(const QString &folder, const QString &kind, const QString &file,
                                      const TransformOptions &options)
{
    const QDir dir(folder);
    const QString document = dir.filePath(kind + QStringLiteral(".transform"));
    GraphScene scene;
    auto *in = new InputNode(0, dir.filePath(file), QString(), QStringLiteral("in"));
    in->setHasHeader(true);
    scene.addItem(in);
    in->process(false, false);
    auto *item = new TransformNode(transformByTypeName(kind)->clone());
    scene.addItem(item);
    item->setCentre({GraphScene::gridColumnSpacing, 0});
    auto *out = new OutputNode(0, dir.filePath(QStringLiteral("out.csv")), QString(), QStringLiteral("out"));
    scene.addItem(out);
    out->setCentre({2 * GraphScene::gridColumnSpacing, 0});
    scene.addItem(new Connection(in, item));
    scene.addItem(new Connection(item, out));
    item->transform()->createParameters({in}, true);
    options(item->transform());
    QString error;
    if (!saveTransformDocument(scene, QString(), BatchValues(), document, true, &error))
        return QString();
    return document;
}

// The document opened in window, of the size given, its transform selected;
// the panel shown, or null.
inline ItemWidget *openAndSelectTransform(std::unique_ptr<MainWindow> &window, const QString &document,
                                          const QSize &size)
{
    window = std::make_unique<MainWindow>(QStringList{QStringLiteral("dartfold"), document});
    window->resize(size);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    for (Node *node : window->scene()->nodes()) {
        if (qobject_cast<TransformNode *>(node))
            node->setSelected(true);
    }
    ItemWidget *panel = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            panel = window->itemPane()->panel();
            return panel && panel->isVisible() && !window->scene()->isRunning();
        },
        testWaitMs);
    return shown ? panel : nullptr;
}

// The editor of the named parameter in the panel, or null.
inline QWidget *parameterEditor(const ItemWidget *panel, const QString &name)
{
    for (QWidget *widget : panel->findChildren<QWidget *>()) {
        auto *editor = dynamic_cast<ParameterWidget *>(widget);
        if (editor && editor->parameter() && editor->parameter()->name() == name)
            return widget;
    }
    return nullptr;
}
