/*
 * Writes a graph scene, its notes and its batch table as one XML document, and rebuilds them from
 * such a document. Saving builds the whole text in memory, walking the items in id order, and then
 * hands the bytes to an output file that has to be committed. Loading checks the file, the parser
 * limits, the document type and the root before it clears the scene. A short-lived loader then
 * places the items under their stored ids, resolves connections through those ids, and fills
 * transform parameters last, because these depend on the finished graph.
 */
#include "io/transformdocument.h"

#include "core/appaccess.h"
#include "core/application.h"
#include "core/mainwindowinterface.h"
#include "core/paths.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/notenode.h"
#include "graph/transformnode.h"
#include "io/documentvalues.h"
#include "io/inputnode.h"
#include "io/itemdocuments.h"
#include "io/outputfile.h"
#include "io/outputnode.h"
#include "io/xmllimits.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"

#include <QDate>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QLocale>
#include <QMap>
#include <QSysInfo>
#include <QTime>
#include <QXmlStreamWriter>

#include <algorithm>

using namespace DocumentValues;

namespace {

const QChar unitSeparator(0x1F);
// Equal to 1073741824, about half the range of a 32-bit int. The bound itself is still accepted,
// and the rest of the range is left for ids given out after loading.
const int maximumItemId = 1 << 30;

// The list is taken by value, so sorting leaves the caller's list alone. Sorting by id makes the
// order of the saved elements independent of the order in which the scene returns its nodes.
template<typename Kind>
QList<Kind *> sortedById(QList<Kind *> nodes)
{
    std::sort(nodes.begin(), nodes.end(), [](const Kind *a, const Kind *b) { return a->id() < b->id(); });
    return nodes;
}

// The loader reads these back by element name, so a renamed element falls back to its default on
// loading. The version decides which parameter upgrades apply. The build stamp is written for
// information and is not read back by the loader.
void writeMeta(QXmlStreamWriter &writer, const GraphScene &scene, const QString &notes, const QString &path,
               bool autoRun)
{
    writer.writeStartElement(QStringLiteral("meta"));
    writeMetaInt(writer, QStringLiteral("version"), transformDocumentVersion);
    writeMetaText(writer, QStringLiteral("last_saved_by"), documentBuildStamp());
    writeMetaText(writer, QStringLiteral("locale"), QLocale().name());
    writeMetaInt(writer, QStringLiteral("snap_to_grid"), scene.snapToGrid() ? 1 : 0);
    writeMetaText(writer, QStringLiteral("notes"), notes);
    writeMetaText(writer, QStringLiteral("doc_path"), path);
    writeMetaInt(writer, QStringLiteral("auto_run_on"), autoRun ? 1 : 0);
    writer.writeEndElement();
}

// The stored name is the type name, which readTransforms looks up in the registry, and not the
// display name. The writer accepts attributes only directly after a start tag, so the attributes
// must be written before the nested parameters element is opened.
void writeTransform(QXmlStreamWriter &writer, const TransformNode &node)
{
    writer.writeStartElement(QStringLiteral("transform"));
    writeInt(writer, QStringLiteral("id"), node.id());
    writeText(writer, QStringLiteral("name"), node.typeName());
    writeText(writer, QStringLiteral("comment"), node.comment());
    writePoint(writer, QStringLiteral("pos_v12"), node.pos());
    writeLegacyPoint(writer, QStringLiteral("pos"), node.pos());
    // A node without a transform is written with no parameters element. The loader then finds an
    // empty parameter list and keeps no texts for it.
    if (const Transform *transform = node.transform()) {
        writer.writeStartElement(QStringLiteral("parameters"));
        for (const Parameter *parameter : transform->options()) {
            writer.writeEmptyElement(QStringLiteral("parameter"));
            writeText(writer, QStringLiteral("name"), parameter->name());
            writeInt(writer, QStringLiteral("type"), int(parameter->kind()));
            // The value goes out raw because the parameter has already produced its stored form.
            // readTransforms likewise takes the attribute undecoded, so both sides must change
            // together.
            writeRawText(writer, QStringLiteral("value"), parameter->writeValue());
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// A note stores its position under pos_v12 alone, and readNotes reads just that attribute. There
// is no second, legacy position as there is for transforms.
void writeNote(QXmlStreamWriter &writer, const NoteNode &note)
{
    writer.writeEmptyElement(QStringLiteral("note"));
    writeInt(writer, QStringLiteral("id"), note.id());
    writeText(writer, QStringLiteral("comment"), note.comment());
    writePoint(writer, QStringLiteral("pos_v12"), note.pos());
    writeColor(writer, QStringLiteral("color"), note.color());
    writeInt(writer, QStringLiteral("arrow"), note.arrow());
}

// Walking the outgoing side of each node reaches a connection from its start, so it is not written
// a second time from its end. The order in the file matters: on loading, an earlier connection
// wins over a later one that conflicts with it.
void writeConnections(QXmlStreamWriter &writer, const GraphScene &scene)
{
    writer.writeStartElement(QStringLiteral("connections"));
    for (const Node *node : sortedById(scene.nodes())) {
        QList<Connection *> outgoing = node->connections(Node::Outgoing);
        // The sort is stable so that connections with the same start id keep the order the node
        // holds them in.
        std::stable_sort(outgoing.begin(), outgoing.end(), [](const Connection *a, const Connection *b) {
            return a->startNodeId() < b->startNodeId();
        });
        for (const Connection *connection : outgoing) {
            writer.writeEmptyElement(QStringLiteral("connection"));
            writeInt(writer, QStringLiteral("start_id"), connection->startNodeId());
            writeInt(writer, QStringLiteral("end_id"), connection->endNodeId());
        }
    }
    writer.writeEndElement();
}

void writeBatch(QXmlStreamWriter &writer, const BatchValues &batch)
{
    writer.writeStartElement(QStringLiteral("batch_values"));
    // The table is keyed by the pair of row and alias, so each cell becomes one element and a cell
    // without an entry takes no space in the file.
    for (auto it = batch.values().constBegin(); it != batch.values().constEnd(); ++it) {
        writer.writeEmptyElement(QStringLiteral("batch_value"));
        writeInt(writer, QStringLiteral("row"), it.key().first);
        writeText(writer, QStringLiteral("alias"), it.key().second);
        writeText(writer, QStringLiteral("value"), it.value());
    }
    writer.writeEndElement();
    // The logging element is a sibling of batch_values and not a child of it. readBatch looks for
    // it directly under the root.
    writer.writeEmptyElement(QStringLiteral("batch_logging"));
    writeFlag(writer, QStringLiteral("verbose"), batch.verbose());
    writeFlag(writer, QStringLiteral("enabled"), batch.logEnabled());
    writeText(writer, QStringLiteral("path"), batch.logFile());
    writeInt(writer, QStringLiteral("mode"), batch.append() ? 1 : 0);
}

// Builds the complete document as a string without touching the disk. The sections may be written
// in any order as far as the loader is concerned, since it finds each one by name under the root.
QString documentText(const GraphScene &scene, const QString &notes, const BatchValues &batch,
                     const QString &path, bool autoRun)
{
    QString text;
    QXmlStreamWriter writer(&text);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeDTD(QStringLiteral("<!DOCTYPE Dartfold>"));
    writer.writeStartElement(QStringLiteral("root"));
    writeMeta(writer, scene, notes, path, autoRun);

    writer.writeStartElement(QStringLiteral("inputs"));
    // The scene returns inputs and outputs as the common IONode type. The cast is unchecked, so
    // inputNodes must hold nothing but InputNode objects, and outputNodes nothing but OutputNode
    // objects.
    for (const IONode *node : sortedById(scene.inputNodes()))
        writeInputElement(writer, *static_cast<const InputNode *>(node));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("transforms"));
    for (const TransformNode *node : sortedById(scene.transformNodes()))
        writeTransform(writer, *node);
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("outputs"));
    for (const IONode *node : sortedById(scene.outputNodes()))
        writeOutputElement(writer, *static_cast<const OutputNode *>(node));
    writer.writeEndElement();
    writer.writeStartElement(QStringLiteral("notes"));
    for (const NoteNode *note : sortedById(scene.noteNodes()))
        writeNote(writer, *note);
    writer.writeEndElement();
    writeConnections(writer, scene);
    writeBatch(writer, batch);
    writer.writeEndElement();
    writer.writeEndDocument();
    // No XML declaration is written, so the DTD comes first. Auto-formatting can put a line break
    // before it, which is removed so that the text begins with the DTD itself.
    if (text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    // The separators are put in after the writer has finished, because they are not legal XML
    // characters. The load function does the reverse before it parses.
    return withUnitSeparators(text);
}

// Translates one parameter of an older document to its present name and value. It returns the new
// value and may also change the name through the pointer, so the caller must use the name after
// the call and not before. Conditions compare the document's version, and a parameter that matches
// none of them passes through unchanged.
QString parameterUpgrade(const QString &kindName, const QString &displayName, QString *name, const QString &value,
                         int version)
{
    // Up to version 77 the stored maximum is lowered by one, so "100" becomes "99". A text that is
    // not an integer is handed back as it stands.
    if (version <= 77 && kindName == QStringLiteral("Random") && *name == QStringLiteral("Maximum_Int")) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? QString::number(number - 1) : value;
    }
    // One old parameter is split into a date form and an integer form, and the value decides
    // which. "2021-3-5" goes to the name ending in _Date as "2021-03-05", "7" goes to the name
    // ending in _Int unchanged, and "abc" goes to _Int as "0".
    if (version <= 78 && kindName == QStringLiteral("Sequence")
        && (*name == QStringLiteral("User_Define_Minimum_Missing")
            || *name == QStringLiteral("User_Define_Maximum_Missing"))) {
        // The pattern with single letters accepts months and days with or without a leading zero.
        // The result is always written with two digits for each.
        const QDate date = QDate::fromString(value.trimmed(), QStringLiteral("yyyy-M-d"));
        if (date.isValid()) {
            *name += QStringLiteral("_Date");
            return date.toString(QStringLiteral("yyyy-MM-dd"));
        }
        *name += QStringLiteral("_Int");
        bool ok = false;
        value.trimmed().toInt(&ok);
        return ok ? value : QStringLiteral("0");
    }
    // The match is exact and includes the trailing space of the old values. This rule tests the
    // display name, while the Random and Sequence rules test the type name.
    if (version <= 58 && displayName == QStringLiteral("Split Col") && *name == QStringLiteral("Delimiter_Type")) {
        if (value == QStringLiteral("Text "))
            return QStringLiteral("Text delimiter");
        if (value == QStringLiteral("Regex "))
            return QStringLiteral("Regex delimiter");
    }
    if (version <= 67 && displayName == QStringLiteral("Calculate") && *name == QStringLiteral("Operation")
        && value == QStringLiteral("JulianDay"))
        return QStringLiteral("DateToJulianDay");
    return value;
}

// Builds one block of text: the heading, then a line for each name in the map's sorted order. With
// hints on, Trim counted twice gives "'Trim' (2 occurrences) - use the newer 'Whitespace'
// transform."
QString notAddedLines(const QString &heading, const QMap<QString, int> &counts, bool withHints)
{
    QStringList lines{heading};
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        QString line = QStringLiteral("'%1' (%2 %3)")
                           .arg(it.key())
                           .arg(it.value())
                           .arg(it.value() == 1 ? QStringLiteral("occurrence") : QStringLiteral("occurrences"));
        if (withHints) {
            if (it.key() == QStringLiteral("Replace"))
                line += QStringLiteral(" - use the newer 'Replace' transform.");
            else if (it.key() == QStringLiteral("Trim"))
                line += QStringLiteral(" - use the newer 'Whitespace' transform.");
            else if (it.key() == QStringLiteral("Rename"))
                line += QStringLiteral(" - use the newer 'Rename' transform.");
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// Separates blocks with a blank line, but adds none before the first, so the warnings stay empty
// until there is something to report.
void appendWarning(QString *warnings, const QString &text)
{
    if (!warnings->isEmpty())
        warnings->append(QStringLiteral("\n\n"));
    warnings->append(text);
}

// A missing section gives an empty list, which lets the callers loop without checking for it. The
// search inside the section covers descendants at any depth, not just direct children.
QList<QDomElement> itemElements(const QDomElement &root, const QString &section, const QString &tag)
{
    QList<QDomElement> elements;
    const QDomElement sectionElement = root.firstChildElement(section);
    if (sectionElement.isNull())
        return elements;
    const QDomNodeList list = sectionElement.elementsByTagName(tag);
    for (int i = 0; i < list.size(); ++i)
        elements.append(list.at(i).toElement());
    return elements;
}

// The default applies only when the element is missing. An element that is there but has no usable
// value is read with 0 as its fallback, so for auto_run_on a missing element means on, while an
// empty one does not.
int metaInt(const QDomElement &meta, const QString &name, int defaultValue)
{
    const QDomElement element = meta.firstChildElement(name);
    if (element.isNull())
        return defaultValue;
    return readInt(element, QStringLiteral("value"), 0);
}

QString metaText(const QDomElement &meta, const QString &name)
{
    return readText(meta.firstChildElement(name), QStringLiteral("value"));
}

// Reads the items, connections and batch table of a parsed document.
class DocumentLoader
{
public:
    // The scene and the content are borrowed and must outlive the loader. An instance is meant for
    // one load, since its item map and its list of dropped items are not reset between calls.
    DocumentLoader(GraphScene *scene, DocumentContent *content, const QString &path)
        : m_scene(scene), m_content(content), m_path(path)
    {
    }

    void load(const QDomElement &root);

private:
    void placeItem(Node *node, const QPointF &position);
    void nameUniquely(const QList<IONode *> &items);
    // Answers whether an item may be created with this id. It does not record the id; placeItem
    // does, so an accepted item must be placed before the next id is checked.
    bool takeId(int id, const QString &what);
    void readTransforms(const QDomElement &root);
    void readNotes(const QDomElement &root);
    void readConnections(const QDomElement &root);
    void readBatch(const QDomElement &root);
    void declareParameters();

    GraphScene *m_scene;
    DocumentContent *m_content;
    QString m_path;
    DocumentReadContext m_context;
    // Maps stored ids to placed items, and is the basis for resolving connections and spotting
    // repeated ids. It is ordered, so its last key is the highest id in use.
    QMap<int, Node *> m_items;
    // Parameter names and texts wait here between readTransforms and declareParameters, because
    // the parameters are created only once the connections are known.
    QHash<TransformNode *, QList<QPair<QString, QString>>> m_parameterTexts;
    // Collects a line for each item or connection that was refused. load joins them into one
    // warning block at the end.
    QStringList m_dropped;
};

// Gives the item to the scene and makes it findable by its id. Call it only after takeId has
// accepted the id, because inserting into the map would silently replace an earlier item with the
// same one.
void DocumentLoader::placeItem(Node *node, const QPointF &position)
{
    m_scene->addItem(node);
    node->setPos(position);
    node->connectToScene(m_scene);
    m_items.insert(node->id(), node);
}

// The aliases GraphScene::uniqueAlias would give the items one by one (the
// file's base name, then with 1, 2, ...), in one pass over the scene.
void DocumentLoader::nameUniquely(const QList<IONode *> &items)
{
    if (items.isEmpty())
        return;
    // Aliases already in the scene are gathered first, so a stored alias is never changed to make
    // way for a generated one.
    QSet<QString> taken;
    for (const Node *node : m_scene->nodes())
        taken.insert(node->alias());
    QHash<QString, int> nextNumber;
    for (IONode *item : items) {
        const QString base = GraphScene::aliasBase(item->path());
        // The number is kept per base name, so a later item goes on counting where the last one
        // stopped. With "data" and "data1" taken, two files with the base "data" become "data2"
        // and "data3", and the second does not try "data1" again.
        int &number = nextNumber[base];
        QString alias = base;
        while (taken.contains(alias))
            alias = base + QString::number(++number);
        taken.insert(alias);
        item->setAlias(alias);
    }
}

bool DocumentLoader::takeId(int id, const QString &what)
{
    // The readers use -1 for a missing id. Such an element is skipped without a message, unlike an
    // id that is out of range or repeated.
    if (id == -1)
        return false;
    // New items take the ids after the highest one: it must leave room.
    if (id < 0 || id > maximumItemId) {
        m_dropped.append(QStringLiteral("%1 Id=%2 was not added: the id is out of range.").arg(what).arg(id));
        return false;
    }
    // Two items with one id would make every connection to it ambiguous.
    if (m_items.contains(id)) {
        m_dropped.append(QStringLiteral("%1 Id=%2 was not added: the id is used by another item.").arg(what).arg(id));
        return false;
    }
    return true;
}

// The order of the steps matters. The version and paths must be in the context before any item is
// read, items must exist before connections refer to them, and connections must exist before
// parameters are declared from the upstream nodes.
void DocumentLoader::load(const QDomElement &root)
{
    const QDomElement meta = root.firstChildElement(QStringLiteral("meta"));
    // A document without a version counts as being of the current one, so none of the parameter
    // upgrades apply to it.
    m_context.version = metaInt(meta, QStringLiteral("version"), transformDocumentVersion);
    m_content->locale = metaText(meta, QStringLiteral("locale"));
    m_content->notes = metaText(meta, QStringLiteral("notes"));
    const bool snapToGrid = metaInt(meta, QStringLiteral("snap_to_grid"), 0) != 0;
    m_context.storedDocumentPath = documentPath(metaText(meta, QStringLiteral("doc_path")));
    m_context.loadedPath = m_path;
    m_content->autoRun = metaInt(meta, QStringLiteral("auto_run_on"), 1) != 0;
    // A document from a later version is still loaded as far as possible. The flag leaves it to
    // the caller to tell the user.
    m_content->laterVersion = m_context.version > transformDocumentVersion;

    for (const QDomElement &element : itemElements(root, QStringLiteral("inputs"), QStringLiteral("input"))) {
        const int id = readInt(element, QStringLiteral("id"), -1);
        if (!takeId(id, QStringLiteral("Input")))
            continue;
        InputNode *input = readInputElement(element, m_context);
        placeItem(input, readPosition(element));
    }
    // File inputs stored without an alias get one now, after all inputs are placed, so that stored
    // aliases of later inputs are taken into account. Unnamed outputs are handled the same way
    // further down and make way for the names given here.
    QList<IONode *> unnamed;
    for (IONode *input : m_scene->inputNodes()) {
        if (input->alias().isEmpty() && input->isFile() && !input->path().isEmpty())
            unnamed.append(input);
    }
    nameUniquely(unnamed);
    readTransforms(root);
    for (const QDomElement &element : itemElements(root, QStringLiteral("outputs"), QStringLiteral("output"))) {
        const int id = readInt(element, QStringLiteral("id"), -1);
        if (!takeId(id, QStringLiteral("Output")))
            continue;
        OutputNode *output = readOutputElement(element, m_context);
        placeItem(output, readPosition(element));
    }
    unnamed.clear();
    for (IONode *output : m_scene->outputNodes()) {
        if (output->alias().isEmpty() && !output->path().isEmpty())
            unnamed.append(output);
    }
    nameUniquely(unnamed);
    readNotes(root);
    readConnections(root);
    readBatch(root);
    // Without a scene rectangle of its own, the scene measures all items for
    // every search of an area, and snapping searches once per item.
    m_scene->updateSceneRect();
    m_scene->setSnapToGrid(snapToGrid);
    Connection::updateConnections(m_scene->nodes());
    declareParameters();
    if (!m_dropped.isEmpty())
        appendWarning(&m_content->warnings, m_dropped.join(QLatin1Char('\n')));
    // The ordered map gives the highest id as its last key. Raising the counter to it keeps items
    // created later from reusing a loaded id. The check is needed because an empty map has no last
    // key.
    if (!m_items.isEmpty())
        Node::raiseNodeIdCounter(m_items.lastKey());
}

// Creates the transform nodes and sets their parameter texts aside. Types that are not in the
// registry are counted by name and reported in one summary for old names and one for unknown
// names, instead of a line for each element.
void DocumentLoader::readTransforms(const QDomElement &root)
{
    QMap<QString, int> deprecated;
    QMap<QString, int> unknown;
    for (const QDomElement &element : itemElements(root, QStringLiteral("transforms"), QStringLiteral("transform"))) {
        const int id = readInt(element, QStringLiteral("id"), -1);
        if (id == -1)
            continue;
        const QString name = readText(element, QStringLiteral("name"));
        const Transform *prototype = transformByTypeName(name);
        if (!prototype) {
            const bool old = name == QStringLiteral("Replace") || name == QStringLiteral("Trim")
                             || name == QStringLiteral("Rename");
            ++(old ? deprecated : unknown)[name];
            // The id of a skipped transform is not recorded, so connections that refer to it find
            // no item and are passed over without a message of their own.
            continue;
        }
        if (!takeId(id, QStringLiteral("Transform")))
            continue;
        // The registry's prototype is shared and stays untouched. Each node owns its own copy.
        std::unique_ptr<Transform> transform = prototype->clone();
        QList<QPair<QString, QString>> texts;
        const QDomElement parameters = element.firstChildElement(QStringLiteral("parameters"));
        const QDomNodeList list = parameters.elementsByTagName(QStringLiteral("parameter"));
        for (int i = 0; i < list.size(); ++i) {
            const QDomElement parameter = list.at(i).toElement();
            QString parameterName = readText(parameter, QStringLiteral("name"));
            // The value is handed on as stored: each list element is decoded after splitting.
            const QString value = parameter.attribute(QStringLiteral("value"));
            // The upgrade may rewrite parameterName, so it has to run before the pair is stored. A
            // name left at its old form would find no parameter in declareParameters.
            const QString upgraded = parameterUpgrade(name, transform->displayName(), &parameterName, value,
                                                      m_context.version);
            texts.append(qMakePair(parameterName, upgraded));
        }
        // The node takes over the transform here, leaving the local pointer empty, so anything
        // needed from the transform must be read before this line.
        auto *node = new TransformNode(id, readText(element, QStringLiteral("comment")), std::move(transform));
        placeItem(node, readPosition(element));
        m_parameterTexts.insert(node, texts);
    }
    if (!deprecated.isEmpty())
        m_content->warnings +=
            notAddedLines(QStringLiteral("The following deprecated transforms were not added:"), deprecated, true);
    if (!unknown.isEmpty())
        appendWarning(&m_content->warnings,
                      notAddedLines(QStringLiteral("The following unknown transforms were not added:"), unknown, false));
}

void DocumentLoader::readNotes(const QDomElement &root)
{
    for (const QDomElement &element : itemElements(root, QStringLiteral("notes"), QStringLiteral("note"))) {
        const int id = readInt(element, QStringLiteral("id"), -1);
        if (!takeId(id, QStringLiteral("Note")))
            continue;
        // White is used both when the colour is missing and when the stored one turns out to be
        // invalid.
        const QColor color = readColor(element, QStringLiteral("color"), QColor(255, 255, 255));
        auto *note = new NoteNode(id, readText(element, QStringLiteral("comment")),
                                  readInt(element, QStringLiteral("arrow"), 0),
                                  color.isValid() ? color : QColor(255, 255, 255));
        placeItem(note, readPoint(element.attribute(QStringLiteral("pos_v12"))));
    }
}

// The strongly connected component of each item in the graph of all the
// connections listed: a connection between two components can never close
// a cycle, whichever of the others are added before it. Iterative Tarjan.
QHash<Node *, int> cycleComponents(const QList<QPair<Node *, Node *>> &links)
{
    // For the links A to B, B to C and C to B, walked from A, the indexes are 0, 1 and 2. C meets
    // B on the stack, so its lowest value drops to 1. B then closes a component labelled 1 that
    // holds B and C, and A gets 0. Only the links between B and C need a cycle check.
    QHash<Node *, QVector<Node *>> next;
    for (const auto &link : links)
        next[link.first].append(link.second);
    QHash<Node *, int> index;
    QHash<Node *, int> lowest;
    QHash<Node *, int> component;
    QVector<Node *> stack;
    QSet<Node *> onStack;
    int counter = 0;
    for (auto root = next.constBegin(); root != next.constEnd(); ++root) {
        if (index.contains(root.key()))
            continue;
        // Each entry pairs a node with the position of its next target to visit. This explicit
        // list replaces recursion, so a long chain of items cannot exhaust the call stack.
        QVector<QPair<Node *, int>> walk{{root.key(), 0}};
        index.insert(root.key(), counter);
        lowest.insert(root.key(), counter++);
        stack.append(root.key());
        onStack.insert(root.key());
        while (!walk.isEmpty()) {
            Node *node = walk.last().first;
            const QVector<Node *> &targets = next[node];
            if (walk.last().second < targets.size()) {
                Node *target = targets.at(walk.last().second++);
                if (!index.contains(target)) {
                    index.insert(target, counter);
                    lowest.insert(target, counter++);
                    stack.append(target);
                    onStack.insert(target);
                    // The new target becomes the last entry and is followed first. The position in
                    // the parent was already advanced, so the parent resumes with its next target.
                    walk.append({target, 0});
                } else if (onStack.contains(target)) {
                    // Only nodes still on the stack count. A node that has left it belongs to a
                    // finished component and cannot lead back to this one.
                    lowest[node] = qMin(lowest[node], index[target]);
                }
                continue;
            }
            walk.removeLast();
            // A finished node passes its lowest value to its parent, the step a recursive version
            // would do on return.
            if (!walk.isEmpty())
                lowest[walk.last().first] = qMin(lowest[walk.last().first], lowest[node]);
            // A node that reaches nothing earlier than itself is the first of its component. All
            // nodes above it on the stack belong with it and receive its index as their label.
            if (lowest[node] == index[node]) {
                Node *member = nullptr;
                do {
                    member = stack.takeLast();
                    onStack.remove(member);
                    component.insert(member, index[node]);
                } while (member != node);
            }
        }
    }
    return component;
}

// Works in two passes. The first collects the usable links for the component search, and the
// second adds connections one by one, testing each against those already added. Of 1 to 2 followed
// by 2 to 1, the first is kept and the second is dropped because it would close a cycle.
void DocumentLoader::readConnections(const QDomElement &root)
{
    QList<QPair<Node *, Node *>> links;
    const QList<QDomElement> elements =
        itemElements(root, QStringLiteral("connections"), QStringLiteral("connection"));
    for (const QDomElement &element : elements) {
        Node *start = m_items.value(readInt(element, QStringLiteral("start_id"), -1));
        Node *end = m_items.value(readInt(element, QStringLiteral("end_id"), -1));
        if (start && end && start != end)
            links.append(qMakePair(start, end));
    }
    // Looking for a cycle costs a walk over the graph: only where one can be.
    const QHash<Node *, int> components = cycleComponents(links);
    for (const QDomElement &element : elements) {
        const int startId = readInt(element, QStringLiteral("start_id"), -1);
        const int endId = readInt(element, QStringLiteral("end_id"), -1);
        Node *start = m_items.value(startId);
        Node *end = m_items.value(endId);
        // Connections to missing items, or from an item to itself, are skipped without a message.
        // Those left are the same links that went into the component search, so both ends have a
        // label below.
        if (startId == -1 || endId == -1 || startId == endId || !start || !end)
            continue;
        // A document edited by hand may hold what the program never makes;
        // every walk over the graph relies on there being none of it.
        const QString connection = QStringLiteral("Connection from Id=%1 to Id=%2 was not added: ").arg(startId).arg(endId);
        if (end->isDirectlyDownstreamOf(start)) {
            m_dropped.append(connection + QStringLiteral("it repeats another connection."));
        } else if (components.value(start) == components.value(end) && end->isUpstreamOf(start)) {
            m_dropped.append(connection + QStringLiteral("it would close a cycle."));
        } else if (end->maxInputs() != Node::unlimited && end->connections(Node::Incoming).size() >= end->maxInputs()) {
            m_dropped.append(connection + QStringLiteral("Id=%1 takes at most %2 upstream connection(s).")
                                              .arg(endId)
                                              .arg(end->maxInputs()));
        } else if (start->maxOutputs() != Node::unlimited
                   && start->connections(Node::Outgoing).size() >= start->maxOutputs()) {
            m_dropped.append(connection + QStringLiteral("Id=%1 takes at most %2 downstream connection(s).")
                                              .arg(startId)
                                              .arg(start->maxOutputs()));
        } else {
            m_scene->addItem(new Connection(start, end));
        }
    }
}

void DocumentLoader::readBatch(const QDomElement &root)
{
    BatchValues &batch = m_content->batchValues;
    // Earlier entries are cleared first, so a document without a batch table leaves an empty one.
    batch.clear();
    for (const QDomElement &element : itemElements(root, QStringLiteral("batch_values"), QStringLiteral("batch_value")))
        batch.setValue(readInt(element, QStringLiteral("row"), 0), readText(element, QStringLiteral("alias")),
                       readText(element, QStringLiteral("value")));
    const QDomElement logging = root.firstChildElement(QStringLiteral("batch_logging"));
    batch.setLogOptions(readFlag(logging, QStringLiteral("verbose"), false),
                        readFlag(logging, QStringLiteral("enabled"), false), readText(logging, QStringLiteral("path")),
                        readInt(logging, QStringLiteral("mode"), 0) != 0);
}

// Runs after the connections are in place, since a transform creates its parameters from its
// upstream nodes. The stored texts are then matched by name, and a text whose name the transform
// does not offer is dropped.
void DocumentLoader::declareParameters()
{
    for (TransformNode *node : m_scene->transformNodes()) {
        Transform *transform = node->transform();
        if (!transform)
            continue;
        QList<SourceItem *> inputs;
        for (Node *upstream : node->upstreamNodes(true))
            inputs.append(upstream);
        transform->createParameters(inputs, false);
        for (const auto &text : m_parameterTexts.value(node)) {
            if (Parameter *parameter = transform->optionByName(text.first))
                parameter->setPendingText(text.second, m_context.version);
        }
    }
}

} // namespace

// Gives a stamp without spaces, colons, dots or hyphens. The date 2024-01-02 ends up as 2024_01_02
// and the time 14:05:09 as 14_05_09.
QString documentBuildStamp()
{
    QString osName = QSysInfo::prettyProductName();
    osName.remove(QLatin1Char('(')).remove(QLatin1Char(')'));
    QString stamp = QStringLiteral("%1_v%2_%3_%4_on_%5_%6_at_%7_%8")
                        .arg(QStringLiteral("Dartfold"))
                        .arg(QStringLiteral(DARTFOLD_VERSION).section(QLatin1Char('.'), 0, 0))
                        .arg(QStringLiteral(DARTFOLD_VERSION).section(QLatin1Char('.'), 1, 1))
                        .arg(QStringLiteral(DARTFOLD_VERSION).section(QLatin1Char('.'), 2, 2))
                        .arg(osName, QSysInfo::currentCpuArchitecture(),
                             QDate::currentDate().toString(Qt::ISODate),
                             QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    for (const QChar c : {QLatin1Char(' '), QLatin1Char(':'), QLatin1Char('.'), QLatin1Char('-')})
        stamp.replace(c, QLatin1Char('_'));
    return stamp;
}

// Returns true only after the commit has succeeded. Each failure sets the error text, so the
// pointer must not be null; on success it is left alone.
bool saveTransformDocument(const GraphScene &scene, const QString &notes, const BatchValues &batchValues,
                           const QString &path, bool autoRun, QString *error)
{
    // The text is complete before the file is opened, so the file is not held open while the scene
    // is being walked.
    const QString text = documentText(scene, notes, batchValues, path, autoRun);
    // A whole-file save would put a regular file in place of a device or a pipe.
    if (isNonRegularFile(path)) {
        *error = QStringLiteral("Can't open file '%1' to write: it is not a regular file.").arg(path);
        return false;
    }
    OutputFile file(path, WriteMode::Overwrite);
    if (file.open() != OutputFile::OpenResult::Opened) {
        const QString reason = file.errorString();
        *error = QStringLiteral("Can't open file '%1' to write.").arg(path);
        if (!reason.isEmpty())
            *error = QStringLiteral("Can't open file '%1' to write: %2").arg(path, reason);
        return false;
    }
    // Free texts are percent-encoded: the document is ASCII but for U+001F.
    const QByteArray bytes = text.toLatin1();
    // A short write counts as a failure too, since a truncated document could not be parsed again.
    if (file.device()->write(bytes) != bytes.size()) {
        *error = QStringLiteral("Can't save to file. %1").arg(file.writeFailureReason());
        return false;
    }
    // The bytes are buffered: a full disk often shows only here.
    if (!file.commit()) {
        *error = QStringLiteral("Can't commit to file. %1").arg(file.errorString());
        return false;
    }
    return true;
}

// Every check that can refuse the file comes before the scene is cleared, so a failed load leaves
// the current scene and the content as they were. Once clearing starts, the function returns true,
// and anything that could not be added is reported through the warnings in the content.
bool loadTransformDocument(GraphScene *scene, const QString &path, DocumentContent *content, QString *error)
{
    if (isNonRegularFile(path)) {
        *error = nonRegularFileText(path);
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Can't open file '%1'.").arg(path);
        return false;
    }
    if (file.size() == 0) {
        *error = QStringLiteral("File '%1' is empty (size=0).").arg(path);
        return false;
    }
    const QString text = withStandIns(QString::fromUtf8(file.readAll()));
    QDomDocument document;
    // Nesting and entity expansion the parser could not survive are
    // refused before it sees the text.
    const XmlLimitCheck limits = checkXmlLimits(text);
    QString message = limits.problem;
    int line = limits.line;
    int column = limits.column;
    // A problem found by the limit check ends the condition early, so the parser is not called and
    // the message, line and column stay those of the check. Otherwise the parser fills in the same
    // three variables if it fails.
    if (!message.isEmpty() || !document.setContent(text, false, &message, &line, &column)) {
        *error = QStringLiteral("Format error '%1' detected at line %2 column %3.\nContact support if you are sure this a %4 file.")
                     .arg(message)
                     .arg(line)
                     .arg(column)
                     .arg(QStringLiteral("Dartfold"));
        return false;
    }
    // A document without a DOCTYPE has an empty name here and is refused in the same way as one of
    // another type.
    if (document.doctype().name() != QStringLiteral("Dartfold")) {
        *error = QStringLiteral("Incorrect document type.");
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QStringLiteral("root")) {
        *error = QStringLiteral("Document root not found.");
        return false;
    }
    // DOM elements are handles to a shared tree, so the change made through root is seen by all
    // later reads. It must come before the loader runs, which expects the real separator in the
    // values.
    replaceInAttributes(root, QChar(unitSeparatorStandIn), unitSeparator);
    if (MainWindowInterface *window = mainWindowInterface())
        window->clearDocument();
    else
        scene->deleteAllItems();
    // Queued events are handled between clearing the old document and adding the new items, so
    // they do not run against a half-loaded scene.
    if (app())
        app()->processEvents();
    *content = DocumentContent();
    // Set after the content has been reset, which would otherwise wipe it. It tells the caller
    // that the previous document is gone.
    content->sceneCleared = true;
    DocumentLoader(scene, content, path).load(root);
    return true;
}
