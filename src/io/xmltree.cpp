#include "io/xmltree.h"

#include "core/stringpool.h"
#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/readmemorycheck.h"
#include "io/xmlparser.h"

#include <QtCore/QHash>
#include <QtCore/QVector>

#include <algorithm>
#include <numeric>

namespace {

constexpr qint64 elementsPerMemoryCheck = 4096;

QString pooled(QString text)
{
    internString(xmlStringPool(), text);
    return text;
}

struct XmlFlattener
{
    FlatTable &table;
    bool arraysAsRows;
    const TreeProgress &progress;
    // For the one row of a record read without arraysAsRows: the first
    // number worth trying for each repeated column, since every numbered
    // column below it already holds a value. Without it an element repeated
    // n times would try n^2 / 2 names.
    QHash<QString, int> nextNumber;

    void flatten(const DataTreeNode *node, const QString &parentPath, FlatRows &rows)
    {
        progress.nodeReached(*node);
        const QString path = childPath(parentPath, node->name());
        if (!path.isEmpty() || !node->value().isEmpty())
            storeValue(path, node->value(), rows);
        if (!arraysAsRows) {
            for (const DataTreeNode *child : node->children())
                flatten(child, path, rows);
            return;
        }
        flattenGroups(node, path, rows);
    }

    void storeValue(const QString &column, const QString &value, FlatRows &rows)
    {
        int position = table.columnPosition(column);
        const bool hinted = rows.size() == 1;
        for (QStringList &row : rows) {
            if (!arraysAsRows && !row.value(position).isEmpty())
                position = numberedPosition(column, value, row, hinted);
            table.storeValue(row, position, value);
        }
    }

    int numberedPosition(const QString &column, const QString &value, const QStringList &row,
                         bool hinted)
    {
        const QString prefix = column + QLatin1Char('.');
        for (int n = hinted ? nextNumber.value(column, 1) : 1;; ++n) {
            const QString candidate = prefix + QString::number(n);
            const int found = table.findColumn(candidate);
            if (found < 0 || row.value(found).isEmpty()) {
                if (hinted)
                    nextNumber.insert(column, value.isEmpty() ? n : n + 1);
                return found < 0 ? table.columnPosition(candidate) : found;
            }
        }
    }

    // Children of one name that occur more than once each give the rows
    // reached so far a copy per occurrence, the last occurrence first.
    void flattenGroups(const DataTreeNode *node, const QString &path, FlatRows &rows)
    {
        QVector<QVector<const DataTreeNode *>> groups;
        QHash<QString, int> groupOfName;
        for (const DataTreeNode *child : node->children()) {
            const auto found = groupOfName.constFind(child->name());
            if (found == groupOfName.constEnd()) {
                groupOfName.insert(child->name(), groups.size());
                groups.append({child});
            } else {
                groups[found.value()].append(child);
            }
        }
        for (const auto &group : qAsConst(groups)) {
            if (group.size() == 1) {
                flatten(group.first(), path, rows);
                continue;
            }
            const FlatRows reached = rows;
            rows.clear();
            for (int i = group.size() - 1; i >= 0; --i) {
                FlatRows copy = reached;
                flatten(group.at(i), path, copy);
                rows.append(copy);
            }
        }
    }
};

// Node types as the DOM numbers them, kept as the nodes' kinds.
enum XmlNodeType { ElementNode = 1, AttributeNode = 2, TextNode = 3, CDataNode = 4,
                   ProcessingInstructionNode = 7, CommentNode = 8 };

// Builds the record trees while the parser reads, as a DOM would hold them,
// without the DOM.
class XmlRecordBuilder : public XmlHandler
{
public:
    XmlRecordBuilder(std::vector<std::unique_ptr<DataTreeNode>> &records, bool trim, bool simplify)
        : m_records(records), m_trim(trim), m_simplify(simplify)
    {
    }

    // Values of the elements still open after a failed parse.
    void finish()
    {
        while (!m_open.isEmpty())
            closeElement();
    }

    void startElement(const QString &name, const XmlAttributes &attributes) override
    {
        m_memory.check(++m_elements);
        ++m_depth;
        DataTreeNode *parent = parentAt(m_depth);
        if (!parent)
            return;
        DataTreeNode *node = addNode(parent, name, ElementNode);
        QVector<int> order(attributes.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return attributes.at(a).name < attributes.at(b).name; });
        for (const int i : qAsConst(order)) {
            auto *attribute = new DataTreeNode(node, pooled(attributeName(attributes.at(i).name, node)), QString(),
                                               AttributeNode);
            attribute->setValue(pooled(cleanedTreeText(attributes.at(i).value, m_trim, m_simplify)));
        }
        m_open.append({node, m_depth, QString()});
    }

    void endElement() override
    {
        if (!m_open.isEmpty() && m_open.last().depth == m_depth)
            closeElement();
        --m_depth;
    }

    void characters(const QString &text, bool blank) override
    {
        // White space between elements is layout, not data.
        if (blank)
            return;
        if (m_depth == 1)
            addLeaf(QString(), text, TextNode);
        else if (!m_open.isEmpty() && m_open.last().depth == m_depth)
            m_open.last().value += cleanedTreeText(text, m_trim, m_simplify);
    }

    void cdataSection(const QString &text) override { addLeaf(QStringLiteral("#cdata-section"), text, CDataNode); }

    void comment(const QString &text) override { addLeaf(QStringLiteral("#comment"), text, CommentNode); }

    void processingInstruction(const QString &target, const QString &data) override
    {
        addLeaf(target, data, ProcessingInstructionNode);
    }

private:
    struct OpenElement
    {
        DataTreeNode *node;
        int depth;
        QString value;
    };

    // The node that a node at that depth (the root element's being 1) goes
    // under: a new record holder directly inside the root, else the open
    // element above it; none when that element is left out.
    DataTreeNode *parentAt(int depth)
    {
        if (depth == 2) {
            m_records.push_back(std::make_unique<DataTreeNode>(nullptr, QString(), QString(),
                                                               DataTreeNode::DatasetKind));
            return m_records.back().get();
        }
        if (depth < 2 || m_open.isEmpty() || m_open.last().depth != depth - 1)
            return nullptr;
        return m_open.last().node;
    }

    // The record keeps no name; other nodes lose leading "_"s.
    DataTreeNode *addNode(DataTreeNode *parent, const QString &name, int kind)
    {
        return new DataTreeNode(parent, pooled(parent->hasParent() ? elementName(name) : QString()), QString(),
                                kind);
    }

    // A node without children inside the current element: a record of its
    // own directly inside the root.
    void addLeaf(const QString &name, const QString &value, int kind)
    {
        if (DataTreeNode *parent = parentAt(m_depth + 1))
            addNode(parent, name, kind)->setValue(pooled(cleanedTreeText(value, m_trim, m_simplify)));
    }

    void closeElement()
    {
        OpenElement element = m_open.takeLast();
        element.node->setValue(pooled(element.value));
    }

    static QString elementName(QString name)
    {
        name.replace(QLatin1Char('.'), QLatin1Char('-'));
        int underscores = 0;
        while (underscores < name.size() && name.at(underscores) == QLatin1Char('_'))
            ++underscores;
        return name.mid(underscores);
    }

    static QString attributeName(QString name, const DataTreeNode *element)
    {
        if (!element->hasParent())
            return QString();
        name.replace(QLatin1Char('.'), QLatin1Char('-'));
        return name.startsWith(QLatin1Char('_')) ? name : QLatin1Char('_') + name;
    }

    std::vector<std::unique_ptr<DataTreeNode>> &m_records;
    bool m_trim;
    bool m_simplify;
    int m_depth = 0;
    QVector<OpenElement> m_open;
    qint64 m_elements = 0;
    ReadMemoryCheck m_memory{elementsPerMemoryCheck};
};

} // namespace

XmlRecordsRead readXmlRecords(const QString &text, bool trim, bool simplify,
                              std::vector<std::unique_ptr<DataTreeNode>> &records)
{
    XmlRecordBuilder builder(records, trim, simplify);
    // The records read before a memory stop go with the exception; before
    // a syntax error they stay for the caller.
    const XmlParseResult parsed = parseXml(text, builder);
    builder.finish();
    XmlRecordsRead read;
    read.error = parsed.error;
    read.line = parsed.line;
    read.column = parsed.column;
    read.unreadReferences = parsed.unreadReferences;
    read.firstUnreadReference = parsed.firstUnreadReference;
    read.firstUnreadLine = parsed.firstUnreadLine;
    return read;
}

void flattenXmlTree(const DataTreeNode *node, FlatTable &table, FlatRows &rows,
                    bool arraysAsRows, const TreeProgress &progress)
{
    const QStringList parentPath = node->hasParent() ? node->parent()->fullPath() : QStringList();
    XmlFlattener{table, arraysAsRows, progress, {}}.flatten(node, parentPath.join(QLatin1Char('.')),
                                                            rows);
}
