/*
 * Filters the top dataset by whether a row's key is in the bottom dataset's key column. execute
 * collects the bottom keys in a set, walks the top rows once against it, and then reports on the
 * keys of both sides. The parameters and the reading of the keys come from KeySetTransform, so
 * this class adds only the texts and the filter.
 */
#include "transforms/merge/transformintersect.h"

#include "core/numbertext.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/merge/keycolumns.h"

QSet<QString> TransformIntersect::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("both") << QStringLiteral("keys") << QStringLiteral("intersection")
          << QStringLiteral("intersects");
    return words;
}

void TransformIntersect::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addKeyParameters(inputs, QStringLiteral("Select a common (key) column in the top input dataset."),
                     QStringLiteral("Select a common (key) column in the bottom input dataset."));
    addCaseSensitiveParameter(applyDefaults);
    // Comes last because it suggests values for the key parameters added above.
    suggestKeys(applyDefaults);
}

std::unique_ptr<Transform> TransformIntersect::clone() const
{
    return cloneAs<TransformIntersect>();
}

QString TransformIntersect::displayName() const
{
    return QStringLiteral("Intersect");
}

QString TransformIntersect::typeName() const
{
    return QStringLiteral("Intersect");
}

QString TransformIntersect::description() const
{
    return QStringLiteral("Keep only rows from the top dataset whose key values are also in the bottom dataset.");
}

Dataset TransformIntersect::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() == 1) {
        const Dataset &only = inputs.first()->dataset();
        // With one input the columns and header are passed on without rows, so that following
        // items can already see them.
        output.setColumnCount(only.columnCount());
        if (only.hasHeader())
            output.setHeader(only.header());
        setResultText(connectSecondDatasetText());
        return output;
    }
    Keys keys;
    if (inputs.size() != 2 || !readKeys(inputs, keys))
        return output;
    const Dataset &top = *keys.top;
    const Dataset &bottom = *keys.bottom;
    output.setColumnCount(top.columnCount());
    // The output is built row by row and not copied from top, so the column identities have to be
    // carried over by hand.
    output.setColumnIds(top.columnIds());

    if (!keys.hasColumns()) {
        setResultText(QStringLiteral("0 intersecting rows"));
    } else {
        QSet<QString> bottomKeys;
        bottomKeys.reserve(bottom.rowCount());
        for (int row = 0; row < bottom.rowCount(); ++row) {
            reportRowProgress(row, bottom.rowCount(), 0.0, 0.5);
            // Repeated bottom keys fall together in the set, so they do not multiply top rows as a
            // join would. Both sides must go through caseKey with the same switch, or equal keys
            // would not meet.
            bottomKeys.insert(caseKey(bottom.cell(row, keys.bottomColumn), keys.caseSensitive));
        }
        QSet<QString> commonKeys;
        for (int row = 0; row < top.rowCount(); ++row) {
            reportRowProgress(row, top.rowCount(), 0.5, 0.5);
            const QString key = caseKey(top.cell(row, keys.topColumn), keys.caseSensitive);
            if (!bottomKeys.contains(key))
                continue;
            output.appendRow(top.constRow(row), false);
            // Rows and keys are counted apart: top keys A, A, B against bottom keys A, C keep two
            // rows but note one common key.
            commonKeys.insert(key);
        }

        const int kept = output.rowCount();
        addInformation(QStringLiteral("%1 rows have keys in both datasets").arg(formatInt(kept, true)));
        addInformation(QStringLiteral("%1 unique keys appear in both datasets").arg(formatInt(commonKeys.size(), true)));
        addInformation(QString());

        const QString topLabel = keys.topKey->label();
        const QString bottomLabel = keys.bottomKey->label();
        // commonKeys holds texts already passed through caseKey, so the reports get the same case
        // switch to compare alike.
        const int topOnly = missingKeysReport(topLabel, top, keys.topColumn, commonKeys, keys.caseSensitive);
        const int bottomOnly =
            missingKeysReport(bottomLabel, bottom, keys.bottomColumn, commonKeys, keys.caseSensitive);
        duplicateKeysReport(topLabel, top, keys.topColumn, keys.caseSensitive);
        duplicateKeysReport(bottomLabel, bottom, keys.bottomColumn, keys.caseSensitive);
        whitespaceKeysReport(topLabel, top, keys.topColumn);
        whitespaceKeysReport(bottomLabel, bottom, keys.bottomColumn);
        setResultText(QStringLiteral("%1 %2 with keys in both, %3 top only, %4 bottom only")
                          .arg(formatInt(kept, true), kept == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                               formatInt(topOnly, true), formatInt(bottomOnly, true)));
    }
    // Set after both branches, so the header is there even when no key column is chosen.
    if (top.hasHeader())
        output.setHeader(top.header());
    return output;
}
