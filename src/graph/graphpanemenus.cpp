// The context menu and the quick-add menu of the centre pane.
#include "graph/graphpane.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "core/theme.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/node.h"
#include "graph/panewidgetfactory.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"

#include <QAction>
#include <QMenu>

namespace {

// What is selected, for enabling the entries.
struct SelectionCounts
{
    // These four count selected nodes by type; selected connections are counted apart and do not
    // enter items().
    int inputs = 0;
    int transforms = 0;
    int outputs = 0;
    int notes = 0;
    int connections = 0;
    bool anyIncoming = false;
    bool anyOutgoing = false;

    int items() const { return inputs + transforms + outputs + notes; }
};

// Without a scene every count stays zero and both flags false, so callers need no separate case.
// The flags tell whether at least one selected node has a connection in that direction.
SelectionCounts countSelection(const GraphScene *scene)
{
    SelectionCounts counts;
    if (!scene)
        return counts;
    for (const Node *node : scene->nodes(true)) {
        switch (node->type()) {
        case Node::InputType:
            ++counts.inputs;
            break;
        case Node::TransformType:
            ++counts.transforms;
            break;
        case Node::OutputType:
            ++counts.outputs;
            break;
        // Every node type not named above counts as a note.
        default:
            ++counts.notes;
            break;
        }
        counts.anyIncoming = counts.anyIncoming || !node->connections(Node::Incoming).isEmpty();
        counts.anyOutgoing = counts.anyOutgoing || !node->connections(Node::Outgoing).isEmpty();
    }
    counts.connections = scene->connections(true).size();
    return counts;
}

QAction *addEntry(QMenu *menu, const QString &text, const QString &statusTip, bool enabled)
{
    QAction *action = menu->addAction(text);
    action->setStatusTip(statusTip);
    action->setEnabled(enabled);
    return action;
}

void setShownShortcut(QAction *action, const QString &keys)
{
    action->setShortcut(QKeySequence(keys));
    // Some platforms hide shortcuts in context menus unless this is set.
    action->setShortcutVisibleInContextMenu(true);
}

QAction *addTransformEntry(QMenu *menu, Transform *prototype, bool enabled)
{
    QAction *action = addEntry(menu, prototype->displayName(), prototype->description(), enabled);
    // The prototype travels in the action's data as a void pointer, so a receiver has to cast it
    // back to Transform. The action does not own it.
    action->setData(QVariant::fromValue(static_cast<void *>(prototype)));
    return action;
}

} // namespace

void GraphPane::showContextMenu(const QPoint &viewportPosition)
{
    // exec() returns only when the menu closes; the menu and the entries made for it are then
    // destroyed at the end of this method.
    std::unique_ptr<QMenu> menu = createContextMenu(viewportPosition);
    menu->exec(viewport()->mapToGlobal(viewportPosition));
    if (m_magnifierOn)
        updateLensArea(m_lastPointerPosition);
}

// Building the menu also adjusts the selection, and this has to come first because the counts and
// the enabled entries below follow from it. A click on an already selected item keeps a multiple
// selection, a click on an unselected item selects it alone, and a click on an empty place clears
// the selection.
std::unique_ptr<QMenu> GraphPane::createContextMenu(const QPoint &viewportPosition)
{
    auto menu = std::make_unique<QMenu>(this);
    GraphScene *graph = graphScene();
    const QPointF position = mapToScene(viewportPosition);

    if (scene()) {
        // Inside an item's box the item is meant, even under a connection drawn across it.
        Node *box = graph ? graph->nodeAt(position) : nullptr;
        QGraphicsItem *clicked = box ? box : itemAt(viewportPosition);
        // A handle or timing bar stands for the item it belongs to.
        while (clicked && !(clicked->flags() & QGraphicsItem::ItemIsSelectable))
            clicked = clicked->parentItem();
        if (!clicked) {
            scene()->clearSelection();
        } else if (!clicked->isSelected()) {
            scene()->clearSelection();
            clicked->setSelected(true);
        }
    }
    const SelectionCounts counts = countSelection(graph);
    const QList<Node *> selected = graph ? graph->nodes(true) : QList<Node *>();
    // Non-null only for exactly one selected node; the entries that act on one item depend on it.
    const Node *single = selected.size() == 1 ? selected.first() : nullptr;
    const bool canConnect = single && single->canAddOutput();

    QAction *fullscreen = addEntry(menu.get(), QStringLiteral("Show fullscreen"),
                                   QStringLiteral("Show selected item fullscreen."), single != nullptr);
    setShownShortcut(fullscreen, QStringLiteral("F11"));
    connect(fullscreen, &QAction::triggered, this, &GraphPane::showNodeFullscreenRequested);
    menu->addSeparator();
    QAction *help = menu->addAction(themedIcon(QStringLiteral("help-button@2x.png")), QStringLiteral("Help"));
    setShownShortcut(help, QStringLiteral("F1"));
    connect(help, &QAction::triggered, this, &GraphPane::helpRequested);
    menu->addSeparator();

    QMenu *inputMenu = menu->addMenu(nodeTypeName(Node::InputType, true));
    QAction *fromFile = addEntry(
        inputMenu, QStringLiteral("From File"),
        QStringLiteral("Input a dataset from a file. (%1)\n\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/XML "
                       "formats are supported.")
            .arg(QStringLiteral("Alt+I")),
        true);
    fromFile->setData(position);
    // The scene position is captured by value, so the signal reports the place where the menu was
    // opened even if the pointer has moved since.
    connect(fromFile, &QAction::triggered, this, [this, position] { emit inputFromFileRequested(position); });
    QAction *fromClipboard = addEntry(
        inputMenu, QStringLiteral("From Clipboard"),
        QStringLiteral("Input a dataset from the clipboard. (%1)\n\nCSV/Excel/fixed width/JSON/plain text/TSV/vCard/"
                       "XML formats are supported.")
            .arg(QStringLiteral("Alt+Shift+I")),
        true);
    fromClipboard->setData(position);
    connect(fromClipboard, &QAction::triggered, this,
            [this, position] { emit inputFromClipboardRequested(position); });

    QMenu *transformMenu = menu->addMenu(nodeTypeName(Node::TransformType, true));
    bool anyTransform = false;
    const QList<Transform *> prototypes = transformPrototypes();
    // The leading 0 passes the filter below for every prototype, so its submenu lists them all;
    // the other values list only their own category.
    static const int categories[] = {0,
                                     Transform::Merge,
                                     Transform::Column,
                                     Transform::Row,
                                     Transform::Format,
                                     Transform::Analysis,
                                     Transform::Other};
    for (const int category : categories) {
        QMenu *categoryMenu =
            transformMenu->addMenu(QStringLiteral("%1 transforms").arg(transformCategoryName(category, true)));
        bool anyInCategory = false;
        for (Transform *prototype : prototypes) {
            if (category != 0 && prototype->category() != category)
                continue;
            // An unfit transform is still listed, but disabled. A category without a single
            // fitting transform is disabled as a whole, and so is the transform menu when no
            // category has one.
            const bool fits = GraphScene::canAddTransform(prototype, counts.inputs, counts.transforms,
                                                          counts.outputs, counts.notes, counts.connections);
            QAction *action = addTransformEntry(categoryMenu, prototype, fits);
            if (graph)
                connect(action, &QAction::triggered, graph, &GraphScene::onAddedTransformFromRightClick);
            anyInCategory = anyInCategory || fits;
        }
        categoryMenu->setEnabled(anyInCategory);
        anyTransform = anyTransform || anyInCategory;
    }
    transformMenu->setEnabled(anyTransform);

    QMenu *outputMenu = menu->addMenu(nodeTypeName(Node::OutputType, true));
    QAction *toFile = addEntry(
        outputMenu, QStringLiteral("To File"),
        QStringLiteral("Output a dataset to a file. (%1)\n\nCSV/Excel/HTML/JSON/Markdown/plain text/TSV/vCard/XML/"
                       "YAML formats are supported.\n\nSelect 1 input/transform item in the center pane and then "
                       "click this button to add an output.")
            .arg(QStringLiteral("Alt+O")),
        true);
    connect(toFile, &QAction::triggered, this, &GraphPane::outputToFileRequested);
    // Takes exactly one input or transform and no output; notes do not matter. One input with a
    // note enables the menu, while one input with one transform adds up to 2 and disables it.
    outputMenu->setEnabled(counts.inputs + counts.transforms == 1 && counts.outputs == 0);

    QAction *note = addEntry(menu.get(), QStringLiteral("&Note"), QStringLiteral("Add a note item to the current position."),
                             true);
    note->setData(position);
    connect(note, &QAction::triggered, this, [this, position] { emit addNoteRequested(position); });

    // The run entries appear only while automatic running is off.
    if (!isAutoRunChecked()) {
        menu->addSeparator();
        for (WindowAction role : {WindowAction::RunChanged, WindowAction::RunSelected}) {
            // The window's action is shown itself, not a copy. Adding it to a menu does not
            // transfer ownership, so it outlives this menu.
            if (QAction *action = windowAction(role))
                menu->addAction(action);
        }
    }

    menu->addSeparator();
    // The test for a single node must stay first, since the later conditions dereference it.
    const bool copyable = single && isDataNode(single) && single->isFinished() && single->columnCount() >= 1;
    QAction *copy = addEntry(menu.get(), QStringLiteral("Cop&y Data"),
                             QStringLiteral("Copy data from selected item to the clipboard."), copyable);
    connect(copy, &QAction::triggered, this, &GraphPane::onCopyDataSelected);

    menu->addSeparator();
    QAction *duplicate = addEntry(menu.get(), QStringLiteral("Duplicate &Branch"),
                                  QStringLiteral("Duplicate the selected branch."), graph && graph->branchRoot());
    setShownShortcut(duplicate, QStringLiteral("Ctrl+D"));
    if (graph)
        connect(duplicate, &QAction::triggered, graph, &GraphScene::onDuplicateBranch);

    menu->addSeparator();
    if (QAction *action = windowAction(WindowAction::ZoomSelected))
        menu->addAction(action);
    menu->addSeparator();
    for (WindowAction role : {WindowAction::CompareHeaders, WindowAction::CompareData}) {
        if (QAction *action = windowAction(role))
            menu->addAction(action);
    }

    menu->addSeparator();
    QAction *connectFrom = addEntry(menu.get(), QStringLiteral("&Connect..."),
                                    QStringLiteral("Connect from the selected item."), canConnect);
    if (graph)
        connect(connectFrom, &QAction::triggered, graph, &GraphScene::onConnectFromSelected);
    // Each row pairs an entry with the direction it needs. For a selection that has only incoming
    // connections, the first two entries are enabled and the downstream one is not.
    const struct
    {
        const char *text;
        const char *statusTip;
        bool enabled;
        GraphScene::DisconnectMode mode;
    } disconnects[] = {
        {"Di&sconnect", "Disconnect selected items.", counts.anyIncoming || counts.anyOutgoing,
         GraphScene::DisconnectMode::Selected},
        {"Disconnect &Upstream", "Disconnect connections to selected items.", counts.anyIncoming,
         GraphScene::DisconnectMode::ToSelected},
        {"Disconnect Do&wnstream", "Disconnect connections from selected items.", counts.anyOutgoing,
         GraphScene::DisconnectMode::FromSelected},
    };
    for (const auto &entry : disconnects) {
        QAction *action = addEntry(menu.get(), QString::fromLatin1(entry.text), QString::fromLatin1(entry.statusTip),
                                   entry.enabled);
        // Copied out of the row because the table is gone by the time the action fires; the signal
        // carries the mode as an int.
        const int mode = int(entry.mode);
        connect(action, &QAction::triggered, this, [this, mode] { emit disconnectRequested(mode); });
    }

    menu->addSeparator();
    if (QAction *action = windowAction(WindowAction::Delete))
        menu->addAction(action);
    return menu;
}

void GraphPane::showQuickAddMenu(const QString &text, const QPoint &screenPosition)
{
    std::unique_ptr<QMenu> menu = createQuickAddMenu(text, screenPosition);
    if (!menu)
        return;
    // The filter is updated once the entries are in place and before the menu is shown.
    if (PaneWidgetFactory *factory = PaneWidgetFactory::instance())
        factory->updateMenuFilter(menu.get());
    menu->exec(screenPosition);
    // Set whenever the menu has been shown, even if it was closed without a choice.
    settings()->setBoolTrue(QStringLiteral("tip_transform_shortcut"));
}

// Returns null for any selected output and for a selection without inputs, transforms or
// connections: a lone note gives a sum of 0 and no menu, while a note beside one input gives 1 and
// goes on.
std::unique_ptr<QMenu> GraphPane::createQuickAddMenu(const QString &text, const QPoint &screenPosition)
{
    GraphScene *graph = graphScene();
    const SelectionCounts counts = countSelection(graph);
    if (!graph || counts.outputs > 0 || counts.inputs + counts.transforms + counts.connections == 0)
        return nullptr;
    PaneWidgetFactory *factory = PaneWidgetFactory::instance();
    // Without a factory a plain menu is used and the typed text is dropped. Either way the
    // returned pointer owns the menu; deleting it also detaches it from its parent.
    std::unique_ptr<QMenu> menu(factory ? factory->createTypeableMenu(screenPosition, QString(), this, text)
                                        : new QMenu(this));
    for (Transform *prototype : transformPrototypes()) {
        // Outputs are passed as 0 because a selection with any was turned away above. Unlike in
        // the context menu, transforms that do not fit are left out instead of disabled, so the
        // menu may come back without entries.
        if (!GraphScene::canAddTransform(prototype, counts.inputs, counts.transforms, 0, counts.notes,
                                         counts.connections))
            continue;
        QAction *action = addTransformEntry(menu.get(), prototype, true);
        connect(action, &QAction::triggered, graph, &GraphScene::onAddedTransformFromRightClick);
    }
    return menu;
}
