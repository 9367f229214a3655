// What the panel tests share: a stand-in main window that records undo steps
// and carries the Auto Run action, and a small processed flow
// input -> transform -> output to show in a panel.
#pragma once

#include "core/enums.h"
#include "graph/transformnode.h"

#include "../graph/testnodes.h"

#include <QAction>

#include <memory>

// The main window the panels see: it records undo steps, and its Auto Run
// action is the one that isAutoRunChecked reads.
class PanelTestWindow : public UndoRecorder
{
public:
    PanelTestWindow()
    {
        autoRun = new QAction(this);
        autoRun->setObjectName(QStringLiteral("m_runAutoAction"));
        autoRun->setCheckable(true);
    }

    QAction *autoRun;
};

// input -> transform -> output, processed once.
struct PanelFlow
{
    explicit PanelFlow(std::unique_ptr<Transform> kind = nullptr)
    {
        input = scene.placeInput({0, 0});
        if (!kind)
            kind = std::make_unique<TestStackTransform>();
        transformNode = scene.place(new TransformNode(std::move(kind)), {250, 0});
        output = scene.placeOutput({500, 0});
        scene.link(input, transformNode);
        scene.link(transformNode, output);
        Transform *transform = transformNode->transform();
        transform->createParameters({input}, true);
        run();
        // The test kind's required options, so that it runs without warnings.
        if (Parameter *column = transform->optionByName(QStringLiteral("Column")))
            column->setValue(column->valueForColumnNumber(1));
        if (Parameter *value = transform->optionByName(QStringLiteral("Value")))
            value->setValue(QStringLiteral("x"));
        run();
    }

    void run()
    {
        for (Node *node : scene.nodes())
            node->setState(int(ItemStatus::NeedsUpdating), false);
        scene.run(GraphScene::Changes, true);
    }

    TestScene scene;
    FakeInputNode *input = nullptr;
    TransformNode *transformNode = nullptr;
    FakeOutputNode *output = nullptr;
};
