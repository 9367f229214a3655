#include "io/xmlreader.h"

#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/flattable.h"
#include "io/textreadoptions.h"
#include "io/xmltree.h"

#include <QtXml/QDomDocument>

#include <memory>

namespace {

constexpr qint64 RecordProgressStep = 100;

} // namespace

TextReadResult readXml(const QString &text, const TextReadOptions &options,
                       const ReadProgress &progress)
{
    TextReadResult result;
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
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
