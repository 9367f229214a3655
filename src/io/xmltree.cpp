#include "io/xmltree.h"

#include "core/stringpool.h"
#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/readmemorycheck.h"
#include "io/xmlcharacterreferences.h"

#include <QtCore/QHash>
#include <QtCore/QVector>
#include <QtXml/QXmlDefaultHandler>
#include <QtXml/QXmlSimpleReader>

#include <algorithm>
#include <exception>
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
enum XmlNodeType { ElementNode = 1, AttributeNode = 2, TextNode = 3, CDataNode = 4, EntityReferenceNode = 5,
                   ProcessingInstructionNode = 7, CommentNode = 8 };

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

// Builds the record trees while the parser reads, as the DOM would hold
// them, without the DOM: its attribute map is walked in quadratic time.
class XmlRecordBuilder : public QXmlDefaultHandler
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

    bool startElement(const QString &, const QString &, const QString &qName,
                      const QXmlAttributes &attributes) override
    {
        // The parser is no place for an exception: it ends the parse, and
        // the caller throws it again.
        try {
            m_memory.check(++m_elements);
        } catch (...) {
            stopped = std::current_exception();
            return false;
        }
        ++m_depth;
        if (m_depth == 1) {
            // Only the first element of the document holds records.
            m_inRoot = !m_rootSeen;
            m_rootSeen = true;
            return true;
        }
        DataTreeNode *parent = parentAt(m_depth);
        if (!parent)
            return true;
        DataTreeNode *node = addNode(parent, qName, ElementNode);
        QVector<int> order(attributes.length());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return attributes.qName(a) < attributes.qName(b); });
        for (int k = 0; k < order.size(); ++k) {
            const int i = order.at(k);
            // A repeated name keeps its last value, as in the DOM.
            if (k + 1 < order.size() && attributes.qName(order.at(k + 1)) == attributes.qName(i))
                continue;
            auto *attribute = new DataTreeNode(node, pooled(attributeName(attributes.qName(i), node)), QString(),
                                               AttributeNode);
            attribute->setValue(pooled(cleanedTreeText(attributes.value(i), m_trim, m_simplify)));
        }
        m_open.append({node, m_depth});
        return true;
    }

    bool endElement(const QString &, const QString &, const QString &) override
    {
        if (!m_open.isEmpty() && m_open.last().depth == m_depth)
            closeElement();
        if (--m_depth == 0)
            m_inRoot = false;
        return true;
    }

    bool characters(const QString &text) override
    {
        if (m_depth == 0)
            return false; // no text beside the document element
        if (m_cdata) {
            addLeaf(QStringLiteral("#cdata-section"), text, CDataNode);
        } else if (!m_entityName.isEmpty()) {
            addLeaf(m_entityName, QString(), EntityReferenceNode);
        } else if (m_depth == 1) {
            addLeaf(QString(), text, TextNode);
        } else if (!m_open.isEmpty() && m_open.last().depth == m_depth) {
            m_open.last().value += cleanedTreeText(text, m_trim, m_simplify);
        }
        return true;
    }

    bool comment(const QString &text) override
    {
        addLeaf(QStringLiteral("#comment"), text, CommentNode);
        return true;
    }

    bool processingInstruction(const QString &target, const QString &data) override
    {
        addLeaf(target, data, ProcessingInstructionNode);
        return true;
    }

    bool skippedEntity(const QString &name) override
    {
        addLeaf(name, QString(), EntityReferenceNode);
        return true;
    }

    bool startCDATA() override
    {
        m_cdata = true;
        return true;
    }

    bool endCDATA() override
    {
        m_cdata = false;
        return true;
    }

    bool startEntity(const QString &name) override
    {
        m_entityName = name;
        return true;
    }

    bool endEntity(const QString &) override
    {
        m_entityName.clear();
        return true;
    }

    bool fatalError(const QXmlParseException &exception) override
    {
        error = exception.message();
        line = exception.lineNumber();
        column = exception.columnNumber();
        return false;
    }

    QString error;
    // Why the parse was ended by the memory ceiling, if it was.
    std::exception_ptr stopped;
    int line = 0;
    int column = 0;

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
            if (!m_inRoot)
                return nullptr;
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
    bool m_rootSeen = false;
    bool m_inRoot = false;
    bool m_cdata = false;
    QString m_entityName;
    QVector<OpenElement> m_open;
    qint64 m_elements = 0;
    ReadMemoryCheck m_memory{elementsPerMemoryCheck};
};

QT_WARNING_POP

} // namespace

XmlRecordsRead readXmlRecords(const QString &text, bool trim, bool simplify,
                              std::vector<std::unique_ptr<DataTreeNode>> &records)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    // The DOM's own reader, set up as the DOM sets it up.
    QXmlSimpleReader reader;
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
    reader.setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
    XmlRecordBuilder builder(records, trim, simplify);
    reader.setContentHandler(&builder);
    reader.setErrorHandler(&builder);
    reader.setLexicalHandler(&builder);
    QXmlInputSource source;
    source.setData(withWideCharacterReferencesResolved(text));
    const bool ok = reader.parse(&source);
    QT_WARNING_POP
    builder.finish();
    if (builder.stopped)
        std::rethrow_exception(builder.stopped);
    XmlRecordsRead read;
    if (!ok) {
        read.error = builder.error.isEmpty() ? QStringLiteral("error occurred while parsing") : builder.error;
        read.line = builder.line;
        read.column = builder.column;
    }
    return read;
}

void flattenXmlTree(const DataTreeNode *node, FlatTable &table, FlatRows &rows,
                    bool arraysAsRows, const TreeProgress &progress)
{
    const QStringList parentPath = node->hasParent() ? node->parent()->fullPath() : QStringList();
    XmlFlattener{table, arraysAsRows, progress, {}}.flatten(node, parentPath.join(QLatin1Char('.')),
                                                            rows);
}
