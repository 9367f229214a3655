// Aliases of new items, copies of a branch, and the end of connection drawing.
#include "graph/graphscene.h"

#include "core/codepoints.h"
#include "graph/connection.h"
#include "graph/connectionguide.h"
#include "graph/ionode.h"
#include "graph/node.h"

#include <QFileInfo>
#include <QSet>

QString GraphScene::aliasBase(const QString &path)
{
    // Cut on a whole character, so the alias can name the item in "-file".
    return leftWholeCharacters(QFileInfo(path).baseName(), 30);
}

// Tries the base first and then adds 1, 2 and so on: if "sales" and "sales1" are taken, the result
// is "sales2". The number comes after the shortened base, so an alias can be longer than the
// base's limit.
QString GraphScene::uniqueAlias(const QString &path) const
{
    const QString base = aliasBase(path);
    QSet<QString> taken;
    for (const Node *node : nodes())
        taken.insert(node->alias());
    for (int n = 0;; ++n) {
        const QString candidate = n == 0 ? base : QStringLiteral("%1%2").arg(base).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

// Finds the one item from which all selected items can be reached; a selected connection counts
// through its end item. In A to B to C, selecting B and C gives B. Two inputs of the same join
// give null, as neither leads to the other.
Node *GraphScene::branchRoot() const
{
    QList<Node *> members = nodes(true);
    for (const Connection *connection : connections(true)) {
        if (connection->endNode() && !members.contains(connection->endNode()))
            members.append(connection->endNode());
    }
    if (members.isEmpty())
        return nullptr;
    Node *candidate = members.first();
    for (Node *node : members) {
        if (node != candidate && !candidate->isUpstreamOf(node) && node->isUpstreamOf(candidate))
            candidate = node;
    }
    const QSet<Node *> branch = candidate->allDownstreamNodes(false);
    // The candidate only won the comparisons made on the way, so each member is checked against
    // its whole branch.
    for (Node *node : members) {
        if (node != candidate && !branch.contains(node))
            return nullptr;
    }
    return candidate;
}

// Clones the items and then, level by level, everything downstream. The hash maps originals to
// copies and also marks what is done, so an item reached by two paths is cloned once. Connections
// are left to the caller.
void GraphScene::duplicateNodes(const QList<Node *> &items, QHash<Node *, Node *> *copies)
{
    for (Node *node : items) {
        if (copies->contains(node))
            continue;
        Node *copy = node->clone();
        // The copy must not share the original's id, since onDuplicateBranch maps old ids to new
        // ones.
        copy->setId(-1);
        if (copy->type() == Node::InputType) {
            auto *input = static_cast<IONode *>(copy);
            if (input->isFile())
                input->setAlias(uniqueAlias(input->displayPath(false)));
        } else if (copy->type() == Node::OutputType) {
            auto *output = static_cast<IONode *>(copy);
            // The copy starts with the original's settings, so both would otherwise write to the
            // same place.
            output->disableWriting();
            output->setAlias(uniqueAlias(output->writesMultipleFiles() ? QStringLiteral("multifile")
                                                                       : output->displayPath(false)));
        }
        addItem(copy);
        copy->connectToScene(this);
        copies->insert(node, copy);
    }
    for (const Node *node : items) {
        QList<Node *> next;
        for (Node *downstream : node->downstreamNodes(false)) {
            if (!copies->contains(downstream) && !next.contains(downstream))
                next.append(downstream);
        }
        if (!next.isEmpty())
            duplicateNodes(next, copies);
    }
}

// Undoes what startConnecting set up: the guide, the overlays and the start item's lock against
// moving. It has no effect when nothing is being drawn, so callers need not check first.
void GraphScene::cancelConnecting()
{
    if (m_connectionGuide) {
        delete m_connectionGuide;
        m_connectionGuide = nullptr;
        for (Node *node : nodes())
            node->hideConnectToOverlay();
    }
    if (m_connectionStart) {
        m_connectionStart->setFlag(QGraphicsItem::ItemIsMovable, true);
        m_connectionStart = nullptr;
    }
}
