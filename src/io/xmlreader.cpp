/*
 * Turns XML text into a dataset in three steps: a limit check that can refuse the text outright, a
 * parse into one tree per record, and a flattening of those trees into one table, which at last
 * fills the dataset. A refusal returns with the warning and the state Error alone; a syntax error
 * goes on with the records read before it.
 */
#include "io/xmlreader.h"

#include "io/datatree.h"
#include "io/datatreenode.h"
#include "io/flattable.h"
#include "io/textreadoptions.h"
#include "io/xmllimits.h"
#include "io/xmltree.h"

#include <memory>

TextReadResult readXml(const QString &text, const TextReadOptions &options,
                       const ReadProgress &progress)
{
    TextReadResult result;
    const XmlLimitCheck limits = checkXmlLimits(text);
    if (!limits.problem.isEmpty()) {
        result.warnings.append(QStringLiteral("Error parsing XML: %1 at line %2 column %3")
                                   .arg(limits.problem)
                                   .arg(limits.line)
                                   .arg(limits.column));
        result.state = ItemStatus::Error;
        return result;
    }
    DataTreeNode::resetLiveCount();
    // Declared before the records, so that on any way out, an exception from the parse included,
    // the records are destroyed ahead of this guard.
    const StringPoolRelease pool(clearXmlStringPool);
    std::vector<std::unique_ptr<DataTreeNode>> records;
    const XmlRecordsRead read = readXmlRecords(text, options.trimWhitespace, options.simplifyWhitespace, records);
    if (!read.error.isEmpty()) {
        // Reading what the parser delivered shows where the trouble starts;
        // the Error keeps the partial data from flowing on.
        result.warnings.append(
            QStringLiteral("Error parsing XML: %1 at line %2 column %3").arg(read.error).arg(read.line).arg(read.column));
        result.state = ItemStatus::Error;
    }
    if (read.unreadReferences > 0)
        result.warnings.append(QStringLiteral("%1 entity reference(s) are kept as written: their entities are "
                                              "declared outside the file, which is never read. The first is '%2' "
                                              "in line %3.")
                                   .arg(read.unreadReferences)
                                   .arg(read.firstUnreadReference)
                                   .arg(read.firstUnreadLine));

    FlatTable table;
    const bool arraysAsRows = options.jsonArraysAsRows != ReshapeDirection::Wide;
    // Nodes were numbered in document order: their share is the progress.
    const TreeProgress treeProgress{&progress, 0.0, 1.0};
    for (const std::unique_ptr<DataTreeNode> &holder : records) {
        // Starts with one row without cells, since values are stored by looping over the rows and
        // an empty list would take none. With arraysAsRows, a record with three children of one
        // name leaves here with three rows.
        FlatRows rows{QStringList()};
        flattenXmlTree(holder.get(), table, rows, arraysAsRows, treeProgress);
        table.appendRows(rows);
    }
    clearXmlStringPool();
    table.fillDataset(result.dataset, options.ignoreEmptyRows);
    return result;
}
