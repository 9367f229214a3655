#include "io/xmlreader.h"

#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/flattable.h"
#include "io/textreadoptions.h"
#include "io/xmltree.h"

#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomDocument>

#include <memory>

namespace {

constexpr qint64 RecordProgressStep = 100;

// The DOM parser and the tree steps recurse once per level of elements, so
// a document nested deeper than this is refused before it can exhaust the
// stack.
constexpr int MaxNesting = 1000;

// True, with the place of the trouble, when elements nest deeper than the
// limit. Syntax errors are left for the DOM parser to report.
bool isNestedTooDeeply(const QString &text, int &line, int &column)
{
    QXmlStreamReader reader(text);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxNesting) {
            line = int(reader.lineNumber());
            column = int(reader.columnNumber());
            return true;
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return false;
}

} // namespace

TextReadResult readXml(const QString &text, const TextReadOptions &options,
                       const ReadProgress &progress)
{
    TextReadResult result;
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (isNestedTooDeeply(text, line, column)) {
        result.warnings.append(QStringLiteral("Error parsing XML: elements nested more than %1 "
                                              "deep at line %2 column %3")
                                   .arg(MaxNesting)
                                   .arg(line)
                                   .arg(column));
        result.state = ItemStatus::Error;
        return result;
    }
    if (!document.setContent(text, false, &message, &line, &column)) {
        // Reading what the parser delivered shows where the trouble starts;
        // the Error keeps the partial data from flowing on.
        result.warnings.append(
            QStringLiteral("Error parsing XML: %1 at line %2 column %3").arg(message).arg(line).arg(column));
        result.state = ItemStatus::Error;
    }

    DataTreeNode::resetLiveCount();
    FlatTable table;
    const bool arraysAsRows = options.jsonArraysAsRows != ReshapeDirection::Wide;
    const QDomNodeList records = document.documentElement().childNodes();
    const int count = records.count();
    for (int i = 0; i < count; ++i) {
        reportReadProgress(progress, i, count, RecordProgressStep);
        const std::unique_ptr<DataTreeNode> holder(
            new DataTreeNode(nullptr, QString(), QString(), DataTreeNode::DatasetKind));
        buildXmlTree(records.at(i), holder.get(), options.trimWhitespace,
                     options.simplifyWhitespace);
        FlatRows rows{QStringList()};
        flattenXmlTree(holder.get(), table, rows, arraysAsRows,
                       TreeProgress{&progress, double(i) / count, 1.0 / count});
        table.appendRows(rows);
    }
    clearXmlStringPool();
    table.fillDataset(result.dataset, options.ignoreEmptyRows);
    return result;
}
