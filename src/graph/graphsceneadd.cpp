// Adding items: inputs for files and texts, notes, outputs and transforms,
// and where they land.
#include "graph/graphscene.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/enums.h"
#include "core/fileformatkind.h"
#include "core/paths.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/ionode.h"
#include "graph/itemfactory.h"
#include "graph/node.h"
#include "graph/notenode.h"
#include "graph/panewidgetfactory.h"
#include "graph/positionorder.h"
#include "graph/transformnode.h"
#include "graph/undocheckpoint.h"
#include "transform/transform.h"

#include <QAction>
#include <QGraphicsView>

#include <cmath>

namespace {

// More transform items than this, and the quick way of adding them is worth a tip.
constexpr int typingTipTransforms = 5;

// Lets queued events through during long work, so the view can repaint between items. Without an
// Application it does nothing.
void processPendingEvents()
{
    if (Application *application = app())
        application->processEvents();
}

// The first view of the scene serves as the parent for dialogs. A scene without views gives null,
// which Qt takes as no parent.
QWidget *dialogParent(const GraphScene *scene)
{
    return scene->views().isEmpty() ? nullptr : scene->views().first();
}

// Joins a number and its noun, taking the singular for exactly 1: "1 input", but "0 inputs" and "2
// inputs".
QString countText(int count, const QString &singular, const QString &plural)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? singular : plural);
}

} // namespace

// Turns each path into zero or more inputs: one for each chosen sheet of an Excel file, one for
// any other readable file, none for a blocked or unreadable one. The selection is cleared just
// once, at the start, and addNodeAt selects what it adds, so the whole batch ends up selected.
void GraphScene::addInputFiles(const QStringList &paths, QPointF position)
{
    ItemFactory *factory = ItemFactory::instance();
    if (paths.isEmpty() || !factory)
        return;
    // A null position means that the caller has no wish. QPointF counts (0, 0) as null, so the
    // exact origin is replaced as well.
    if (position.isNull())
        position = newNodePosition();
    clearSelection();
    // Shared by all calls of createInputNode below, which moves it on only for an input it has
    // made. A skipped file therefore leaves no gap in the stack.
    double offset = 0.0;
    int added = 0;
    QStringList blocked;
    for (const QString &path : paths) {
        if (settings()->isInputExtensionBlocked(path)) {
            blocked.append(path);
            continue;
        }
        // NoFormat is the upper bound of the usable types: a result below 0 or from NoFormat
        // upwards matches no branch below, leaves the sheet list empty and adds nothing.
        const int fileType = settings()->inputFileType(dialogParent(this), path, int(FileFormat::NoFormat), true);
        QStringList sheets;
        // Excel is tested first because one workbook can give several inputs. If no sheet is
        // chosen, the list stays empty and the file is passed over.
        if (isExcelFormat(fileType))
            sheets = factory->chooseSheets(dialogParent(this), fileType, path);
        else if (fileType >= 0 && fileType < int(FileFormat::NoFormat) && isReadableFormat(fileType))
            sheets.append(QString());
        for (const QString &sheet : sheets) {
            // Lives for one pass of the loop, so the busy cursor is not held while chooseSheets is
            // running for the next file.
            BusyCursor busy;
            if (createInputNode(path, sheet, position, &offset))
                ++added;
            processPendingEvents();
        }
    }
    // Reported once after the loop, so ten blocked files give one message with ten lines and the
    // other files are still added.
    if (!blocked.isEmpty()) {
        emit showWarningMessage(
            QStringLiteral("The files extensions of the following are blocked in 'Preferences>Input Extensions':\n%1")
                .arg(blocked.join(QLatin1Char('\n'))));
    }
    // One signal and one run for the whole batch, however many inputs it holds. If nothing was
    // added, neither happens.
    if (added > 0) {
        emit nodesAdded();
        runIfAutoRun();
    }
}

// Formats outside this list are turned down, so a new value of FileFormat stays unreadable here
// until it is given its own case.
bool GraphScene::isReadableFormat(int fileType)
{
    switch (FileFormat(fileType)) {
    case FileFormat::DelimitedText:
    case FileFormat::ExcelXlsx:
    case FileFormat::ExcelXls:
    case FileFormat::FixedWidth:
    case FileFormat::Json:
    case FileFormat::Xml:
    case FileFormat::VCard:
    case FileFormat::PlainText:
        return true;
    default:
        return false;
    }
}

// Makes one input and moves the shared offset on, so that the next input of the batch lands below
// this one. With no factory or no usable type it returns null and leaves the offset alone.
IONode *GraphScene::createInputNode(const QString &path, const QString &sheet, QPointF base, double *offset)
{
    ItemFactory *factory = ItemFactory::instance();
    const int fileType = settings()->inputFileType(dialogParent(this), path, int(FileFormat::NoFormat), true);
    if (!factory || fileType < 0 || fileType >= int(FileFormat::NoFormat))
        return nullptr;
    // The alias is worked out before the input enters the scene, so it is compared with the other
    // items only. Once addNodeAt has run, the next call sees it as taken.
    IONode *input = factory->createInput(fileType, path, sheet, uniqueAlias(path));
    addNodeAt(input, base + QPointF(0.0, *offset));
    *offset += gridColumnSpacing;
    return input;
}

// Follows the same steps as addInputFiles for a single text: a null position is replaced, the old
// selection goes, and the new input is the only selected item. It returns null only when there is
// no factory.
IONode *GraphScene::addClipboardInput(const QString &text, QPointF position)
{
    ItemFactory *factory = ItemFactory::instance();
    if (!factory)
        return nullptr;
    if (position.isNull())
        position = newNodePosition();
    clearSelection();
    IONode *input = factory->createTextInput(text);
    addNodeAt(input, position);
    emit nodesAdded();
    runIfAutoRun();
    return input;
}

// Puts an item into the scene, centred on the position, and selects it. It does not clear the
// selection or emit nodesAdded; both are left to the caller, so that several items can be added as
// one batch.
void GraphScene::addNodeAt(Node *node, QPointF position)
{
    addItem(node);
    // The centre is set before snapping, so that the snap starts from the wanted place.
    node->setCentre(position);
    if (m_snapToGrid)
        snapNode(node);
    node->setSelected(true);
    updateSceneRect();
    node->connectToScene(this);
    if (app())
        settings()->setBoolTrue(QStringLiteral("tip_input_button"));
}

// Finds a place below everything, in line with the leftmost item. Centres at (100, 50) and (40,
// 200) give x = 40 and a y one step below 200. An empty scene gives (0, 0).
QPointF GraphScene::newNodePosition() const
{
    QPointF result;
    bool first = true;
    for (const Node *node : nodes()) {
        const QPointF c = node->centre();
        // The first item sets both coordinates. Starting from (0, 0) instead would pull the result
        // to the origin whenever all items lie to the right of it or above it.
        if (first) {
            result = QPointF(c.x(), c.y() + gridColumnSpacing);
            first = false;
        } else {
            result = QPointF(std::min(result.x(), c.x()), std::max(result.y(), c.y() + gridColumnSpacing));
        }
    }
    return result;
}

// Unlike addNodeAt, this opens an undo checkpoint of its own, and the note passes through
// placeNote after any snapping, so placeNote has the last word on where it lands.
NoteNode *GraphScene::addNote(QPointF position)
{
    UndoCheckpoint checkpoint(QStringLiteral("add note"));
    clearSelection();
    auto *note = new NoteNode;
    addItem(note);
    note->setCentre(position);
    note->connectToScene(this);
    if (m_snapToGrid)
        snapNode(note);
    placeNote(note);
    note->setSelected(true);
    updateSceneRect();
    emit nodesAdded();
    return note;
}

// Adds an output fed by the one selected item. It returns null, with nothing changed, unless
// exactly one item is selected and there is a factory.
IONode *GraphScene::addOutput(const QString &path, int fileType)
{
    ItemFactory *factory = ItemFactory::instance();
    const QList<Node *> selected = nodes(true);
    if (selected.size() != 1 || !factory)
        return nullptr;
    BusyCursor busy;
    processPendingEvents();
    UndoCheckpoint checkpoint(QStringLiteral("add output"));
    Node *upstream = selected.first();
    // Taken before clearSelection: the call is given no item, so the upstream item must still be
    // selected when it is made.
    const QPointF position = newDownstreamPosition();
    clearSelection();
    const QString sheet = isExcelFormat(fileType) ? QStringLiteral("Dartfold") : QString();
    IONode *output = factory->createOutput(fileType, path, sheet, uniqueAlias(path));
    addItem(output);
    output->setCentre(position);
    output->connectToScene(this);
    // Moves the output off anything it covers. It is already in the scene and centred by now, and
    // the search starts from that centre.
    placeAtFreeSpot(output, {});
    // The connection is made once the output has its place, and updateConnections then brings both
    // ends up to date.
    addItem(new Connection(upstream, output));
    Connection::updateConnections(QList<Node *>{upstream, output});
    output->setSelected(true);
    updateSceneRect();
    emit nodesAdded();
    runIfAutoRun();
    if (app())
        settings()->setBoolTrue(QStringLiteral("tip_output_button"));

    // Read after runIfAutoRun, so that rows which the run has already delivered count towards the
    // limits below.
    const qint64 rows = output->dataset().rowCount();
    const qint64 columns = output->dataset().columnCount();
    // The limits themselves still fit: 1048576 rows pass and 1048577 give the warning. The output
    // is kept either way.
    if (fileType == int(FileFormat::ExcelXlsx) && (rows > 1048576 || columns > 16384)) {
        emit showWarningMessage(QStringLiteral("The output dataset exceeds the maximum size for an Excel .xlsx file "
                                               "of %1 rows x %2 columns. It may be truncated by Excel.")
                                    .arg(1048576)
                                    .arg(16384));
    } else if (fileType == int(FileFormat::ExcelXls) && (rows > 65536 || columns > 256)) {
        emit showWarningMessage(QStringLiteral("The output dataset exceeds the maximum size for an Excel .xls file "
                                               "of %1 rows x %2 columns. It may be truncated by Excel. The Excel .xlsx "
                                               "format supports larger files.")
                                    .arg(65536)
                                    .arg(256));
    }
    return output;
}

// Decides from the counts alone whether the transform can take the selection. With a minimum and
// maximum of 2, two selected inputs pass, while one or three are refused. Any selected note or
// output refuses it outright.
bool GraphScene::canAddTransform(const Transform *prototype, int inputs, int transforms, int outputs, int notes,
                                 int connections)
{
    if (notes > 0 || outputs > 0)
        return false;
    const int selected = inputs + transforms;
    // A lone connection means inserting the transform into it. The connection's start item becomes
    // the one input, so only the maximum matters here; the minimum is not asked for.
    if (connections == 1 && selected == 0)
        return prototype->maximumInputs() >= 1;
    return prototype->minimumInputs() <= selected && selected <= prototype->maximumInputs();
}

// Builds the message in two parts, what is selected and what is needed. Two inputs and one
// connection give "Selected: 1 connection, 2 inputs.", followed by the requirement taken from the
// prototype's limits.
QString GraphScene::refusedTransformText(const Transform *prototype, int inputs, int transforms, int outputs,
                                         int connections) const
{
    QString selection;
    if (inputs + transforms + outputs + connections == 0) {
        selection = QStringLiteral("No items selected.");
    } else {
        QStringList parts;
        if (connections > 0)
            parts.append(countText(connections, QStringLiteral("connection"), QStringLiteral("connections")));
        if (inputs > 0)
            parts.append(countText(inputs, QStringLiteral("input"), QStringLiteral("inputs")));
        if (transforms > 0)
            parts.append(countText(transforms, QStringLiteral("transform"), QStringLiteral("transforms")));
        if (outputs > 0)
            parts.append(countText(outputs, QStringLiteral("output"), QStringLiteral("outputs")));
        selection = QStringLiteral("Selected: ") + parts.join(QStringLiteral(", ")) + QLatin1Char('.');
    }
    const int minimum = prototype->minimumInputs();
    const int maximum = prototype->maximumInputs();
    // Looks at the whole scene, not the selection: while there are no transforms yet, the text
    // speaks of inputs only.
    const bool hasTransforms = !transformNodes().isEmpty();
    QString requirement;
    if (minimum == 1 && maximum == 1) {
        requirement = QStringLiteral("just %1 %2 %3")
                          .arg(1)
                          .arg(hasTransforms ? QStringLiteral("input, transform or connection") : QStringLiteral("input"),
                               QStringLiteral("item"));
    } else {
        const QString kind = hasTransforms ? QStringLiteral("input or transform") : QStringLiteral("input");
        // Equal limits give "just 2 ... items", an open maximum gives "at least 2 ... items", and
        // anything else a range such as "2 to 4 ... items". The open maximum must be caught before
        // the range, or its marker value would be printed as a number.
        if (minimum == maximum)
            requirement = QStringLiteral("just %1 %2 %3").arg(minimum).arg(kind, QStringLiteral("items"));
        else if (maximum == Transform::unlimitedInputs)
            requirement = QStringLiteral("at least %1 %2 %3")
                              .arg(minimum)
                              .arg(kind, minimum == 1 ? QStringLiteral("item") : QStringLiteral("items"));
        else
            requirement = QStringLiteral("%1 to %2 %3 items").arg(minimum).arg(maximum).arg(kind);
    }
    return selection
           + QStringLiteral("\nTo add a '%1' transform you need to first select %2 in the Center pane.")
                 .arg(prototype->displayName(), requirement);
}

// Adds a copy of the prototype behind the selected items, or inside the one selected connection.
// In the second case the items behind it may be shifted a column to make room, together with their
// notes. A selection that does not suit gives a warning and null, before any checkpoint is opened.
TransformNode *GraphScene::addTransform(const Transform *prototype)
{
    int counts[5] = {0, 0, 0, 0, 0}; // inputs, transforms, outputs, notes
    QList<Node *> inputs;
    for (Node *node : nodes(true)) {
        switch (node->type()) {
        case Node::InputType:
            ++counts[0];
            inputs.append(node);
            break;
        case Node::TransformType:
            ++counts[1];
            inputs.append(node);
            break;
        case Node::OutputType:
            ++counts[2];
            break;
        default:
            ++counts[3];
            break;
        }
    }
    const QList<Connection *> selectedConnections = connections(true);
    const int connectionCount = selectedConnections.size();
    if (!canAddTransform(prototype, counts[0], counts[1], counts[2], counts[3], connectionCount)) {
        emit showWarningMessage(refusedTransformText(prototype, counts[0], counts[1], counts[2], connectionCount));
        return nullptr;
    }
    BusyCursor busy;
    UndoCheckpoint checkpoint(QStringLiteral("add '%1'").arg(prototype->displayName()));
    const QPointF position = newDownstreamPosition();
    // The same order in which the transform will take its inputs: top to bottom.
    sortRowsFirst(inputs);
    // Collects every item whose connections need redrawing at the end, whereas moved holds those
    // whose position has changed.
    QList<Node *> pathItems = inputs;
    QList<Node *> moved;
    QHash<NoteNode *, QPair<Node *, QPointF>> notes;
    Node *insertEnd = nullptr;
    if (inputs.isEmpty() && connectionCount == 1) {
        Connection *connection = selectedConnections.first();
        Node *start = connection->startNode();
        insertEnd = connection->endNode();
        inputs.append(start);
        pathItems.append(start);
        insertEnd->setState(int(ItemStatus::NeedsUpdating), true);
        // Both ends must drop the connection before it is deleted, or their lists would keep a
        // pointer to freed memory.
        start->removeLinkedItem(connection);
        insertEnd->removeLinkedItem(connection);
        delete connection;
        bool occupied = false;
        // Items are shifted only if the new transform would land on one. With enough space between
        // the two ends, the layout stays as it is.
        for (QGraphicsItem *item : items(position)) {
            const int type = item->type();
            if (type >= Node::InputType && type <= Node::OutputType)
                occupied = true;
        }
        if (occupied) {
            QList<Node *> shifting = insertEnd->allDownstreamNodes(true).values();
            sortColumnsFirst(shifting);
            for (Node *node : shifting) {
                const QHash<NoteNode *, QPointF> attached = node->attachedNotes(false);
                for (auto it = attached.constBegin(); it != attached.constEnd(); ++it) {
                    // A note attached to several shifted items belongs to the first one in column
                    // order, so it is moved only once.
                    if (!notes.contains(it.key()))
                        notes.insert(it.key(), qMakePair(node, it.value()));
                }
                node->moveBy(gridColumnSpacing, 0.0);
                moved.append(node);
                pathItems.append(node);
            }
        }
    }
    clearSelection();
    // The prototype is const and stays with the caller; the new item owns its own clone.
    std::unique_ptr<Transform> transform = prototype->clone();
    QList<SourceItem *> sources;
    // Keeps the sorted order, so the parameters are created for the inputs in the order in which
    // the connections are added below.
    for (Node *input : inputs)
        sources.append(input);
    transform->createParameters(sources, true);
    auto *node = new TransformNode(std::move(transform));
    addItem(node);
    node->setCentre(position);
    // The new transform goes first, so it gets the first choice of place and the shifted items
    // then settle around it.
    moved.prepend(node);
    pathItems.append(node);

    QList<Node *> ignoredNotes;
    // These notes still stand at their old places and follow their items afterwards, so they must
    // not block the search for free spots.
    for (NoteNode *note : notes.keys())
        ignoredNotes.append(note);
    for (Node *item : moved)
        placeAtFreeSpot(item, ignoredNotes);
    // The stored value is the item's position minus the note's. An item at (300, 100) with a
    // stored (20, -40) puts its note at (280, 140), at the same distance as before.
    for (auto it = notes.constBegin(); it != notes.constEnd(); ++it)
        it.key()->setPos(it.value().first->pos() - it.value().second);
    if (m_snapToGrid) {
        // Snapping can return items that were not in the list. They are added so that onPosChanged
        // hears of them too.
        for (Node *item : snapNodes(moved)) {
            if (!moved.contains(item))
                moved.append(item);
        }
    }
    for (Node *input : inputs)
        addItem(new Connection(input, node));
    // Completes the insertion: the old end is now fed by the new transform, and a transform there
    // is told of its changed inputs once the connection exists.
    if (insertEnd) {
        addItem(new Connection(node, insertEnd));
        if (insertEnd->type() == Node::TransformType)
            static_cast<TransformNode *>(insertEnd)->inputsChanged(false);
    }
    onPosChanged(moved);
    Connection::updateConnections(pathItems);
    node->setSelected(true);
    updateSceneRect();
    node->connectToScene(this);
    emit nodesAdded();
    emit transformNodeAddedByUser(node->helpTopic());
    processPendingEvents();
    runIfAutoRun();
    // value(0) gives null for a scene without views, where first() would not be allowed.
    QGraphicsView *pane = views().value(0);
    if (pane && transformNodes().size() > typingTipTransforms) {
        PaneWidgetFactory::offerTip(pane, QStringLiteral("tip_transform_shortcut"), QStringLiteral("Keyboard shortcut"),
                                    QStringLiteral("Add a new transform quickly by typing a few letters of it's name."));
        pane->setFocus();
    }
    return node;
}

// Works only as a slot fired by a QAction. The action's data must be a void pointer made from a
// Transform pointer, because the cast back is not checked. Any other sender gives null and nothing
// is added.
void GraphScene::onAddedTransformFromRightClick()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    const auto *prototype = action ? static_cast<const Transform *>(action->data().value<void *>()) : nullptr;
    if (prototype)
        addTransform(prototype);
}

// Moves the item to the nearest place where it collides with nothing except the ignored items. It
// tries the rows of the current column first, alternating below and above, then goes one column to
// the right. The item must already be in the scene with its centre set.
void GraphScene::placeAtFreeSpot(Node *item, const QList<Node *> &ignored)
{
    const QPointF p = item->centre();
    // The band begins as one step around the item and grows to take in the centres of all other
    // items, so at least the neighbouring rows can be tried.
    double left = p.x() - gridColumnSpacing;
    double right = p.x() + gridColumnSpacing;
    double top = p.y() - gridRowSpacing;
    double bottom = p.y() + gridRowSpacing;
    const QList<Node *> all = nodes();
    for (const Node *other : all) {
        if (other == item)
            continue;
        const QPointF c = other->centre();
        left = std::min(left, c.x());
        right = std::max(right, c.x());
        top = std::min(top, c.y());
        bottom = std::max(bottom, c.y());
    }
    const double height = bottom - top;
    const double width = right - left;
    // A wide, flat drawing gets a taller band, so that items stack up rather than drift to the
    // right. With a width of 900 and a height of 300, 900 / 1.5 = 600 is wanted, so 150 is added
    // above and below.
    if (all.size() > 1 && height > 0 && width > 1.5 * height) {
        const double grow = (width / 1.5 - height) / 2;
        top -= grow;
        bottom += grow;
    }
    const double bandTop = std::round(top);
    const double bandBottom = std::round(bottom);
    double x = p.x();
    for (;;) {
        bool aboveDone = false;
        bool belowDone = false;
        double y = p.y();
        for (int k = 0; !(aboveDone && belowDone); ++k) {
            // The growing steps with changing sign visit the rows 0, +1, -1, +2, -2 and so on,
            // counted from the start: from +1 a step of -2 leads to -1, and from there +3 leads to
            // +2.
            if (k > 0)
                y += (k % 2 == 1 ? 1.0 : -1.0) * k * gridRowSpacing;
            const double rounded = std::round(y);
            if (rounded > bandBottom) {
                belowDone = true;
            } else if (rounded < bandTop) {
                aboveDone = true;
            } else {
                // The item really is moved to each candidate place, since collides tests it where
                // it stands.
                item->setCentre(QPointF(x, y));
                if (!collides(item, ignored))
                    return;
            }
        }
        x += gridColumnSpacing;
    }
}

// Compares through isSameFile rather than as plain text, against the path of each input in the
// scene.
bool GraphScene::isInputPath(const QString &path) const
{
    for (const IONode *input : inputNodes()) {
        if (isSameFile(input->displayPath(false), path))
            return true;
    }
    return false;
}
