/*
 * Places a transform in the graph as an item. computeDataset() hands it the sorted upstream items
 * and stores the dataset it returns; finishProcessing() then lets the downstream items refresh
 * their parameters. Questions about names, limits, messages and options are passed on to the
 * transform. The node may exist without one, so m_transform is tested before use and the answer is
 * then empty, zero or false. paint() adds small marks that compare the result with the first
 * input.
 */
#include "graph/transformnode.h"

#include "core/appaccess.h"
#include "core/colorutils.h"
#include "core/enums.h"
#include "core/settings.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/nodetexts.h"
#include "transform/parameter.h"
#include "transform/transform.h"

#include <QLocale>
#include <QPainter>

namespace {

// Whether a column option names anything that a lost connection would take away.
bool holdsValue(const Parameter *parameter)
{
    const QVariant value = parameter->value();
    if (!value.isValid() || value.isNull())
        return false;
    // A valid value can still name no columns, so the kinds that hold lists are judged by their
    // parsed content.
    switch (parameter->kind()) {
    case ParameterKind::SingleColumn:
        return !parameter->columnId().isNull();
    case ParameterKind::MultipleColumns:
    case ParameterKind::ReorderColumns:
    case ParameterKind::RemoveColumns:
        return !parameter->toColumnIds().isEmpty();
    case ParameterKind::SortColumns:
    case ParameterKind::PivotColumns:
        return !parameter->toSortLevels().isEmpty();
    case ParameterKind::FilterColumns:
        return !parameter->toFilterTerms().terms.isEmpty();
    case ParameterKind::RenameColumns:
        return !parameter->toRenameColumns().isEmpty();
    case ParameterKind::ColumnOptions:
        return !parameter->toColumnOptions().isEmpty();
    default:
        // Only an empty string counts as nothing here; a value of another type, such as the number
        // 0, counts as held.
        return value.type() != QVariant::String || !value.toString().isEmpty();
    }
}

} // namespace

TransformNode::TransformNode(std::unique_ptr<Transform> transform)
    : TransformNode(-1, QString(), std::move(transform))
{
}

TransformNode::TransformNode(int id, const QString &comment, std::unique_ptr<Transform> transform)
    : Node(id, comment, QString()), m_transform(std::move(transform))
{
    // Routes the transform's processed signal to the handler in the base class; a node without a
    // transform has nothing to connect.
    if (m_transform)
        connect(m_transform.get(), &Transform::processed, this, &Node::onProcessed);
}

TransformNode::~TransformNode() = default;

Node *TransformNode::clone() const
{
    // The copy gets its own clone of the transform, so changing options in one does not touch the
    // other. Id, comment and position are taken over, while connections are not set up here.
    auto *copy = new TransformNode(id(), comment(), m_transform ? m_transform->clone() : nullptr);
    copy->setPos(pos());
    return copy;
}

QString TransformNode::displayName() const
{
    return m_transform ? m_transform->displayName() : QString();
}

QString TransformNode::typeName() const
{
    return m_transform ? m_transform->typeName() : QString();
}

QColor TransformNode::borderColor(bool plain) const
{
    return roleColor(int(ColorRole::TransformBorder), plain);
}

QColor TransformNode::fillColor(bool plain) const
{
    return roleColor(int(ColorRole::TransformBox), plain);
}

QColor TransformNode::textColor(bool plain) const
{
    return roleColor(int(ColorRole::TransformText), plain);
}

void TransformNode::removeLinkedItem(Connection *connection)
{
    // Only a connection that ends here feeds the options. Those whose source is the item at its
    // start are cleared, so they don't go on referring to an item that is no longer an input;
    // options with another source keep theirs.
    if (connection && connection->endNode() == this && m_transform) {
        const SourceItem *start = connection->startNode();
        for (Parameter *parameter : m_transform->options()) {
            if (parameter->source() == start)
                parameter->clearSource();
        }
    }
    Node::removeLinkedItem(connection);
}

int TransformNode::maxInputs() const
{
    return m_transform ? m_transform->maximumInputs() : 0;
}

int TransformNode::minimumInputs() const
{
    return m_transform ? m_transform->minimumInputs() : 0;
}

bool TransformNode::hasWarnings() const
{
    return Node::hasWarnings() || (m_transform && m_transform->hasWarnings());
}

// Lists the node's own messages first, then those of the transform, one per line.
QString TransformNode::warningsText(bool skipEmpty) const
{
    QStringList lines = warnings();
    if (m_transform)
        lines += m_transform->warnings();
    // A null QString equals an empty one, so this drops both kinds of blank lines.
    if (skipEmpty)
        lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

bool TransformNode::hasInformation() const
{
    return Node::hasInformation() || (m_transform && m_transform->hasInformation());
}

QString TransformNode::informationText(bool skipEmpty) const
{
    QStringList lines = information();
    if (m_transform)
        lines += m_transform->information();
    if (skipEmpty)
        lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QVariantList TransformNode::stateValues() const
{
    // The values follow in the order of options() and carry no names, so that order must be stable
    // for two lists to be comparable.
    QVariantList values = Node::stateValues();
    if (m_transform) {
        for (const Parameter *parameter : m_transform->options())
            values.append(parameter->value());
    }
    return values;
}

QString TransformNode::description() const
{
    return m_transform ? m_transform->description() : QString();
}

QString TransformNode::helpTopic() const
{
    return typeName();
}

// Called from two sides: by computeDataset() before this node runs, and by finishProcessing() of
// an upstream node once its result is there.
void TransformNode::refreshParameters()
{
    if (!m_transform)
        return;
    for (Parameter *parameter : m_transform->options())
        parameter->resolvePendingText();
}

void TransformNode::remapColumnIds(const QHash<int, int> &itemIds)
{
    if (!m_transform)
        return;
    for (Parameter *parameter : m_transform->options())
        parameter->remapColumnIds(itemIds);
}

// The rows come in a fixed order: general facts, options, result. The texts are passed with escape
// on, so characters such as "<" in a description are not read as markup.
SummaryRows TransformNode::propertyRows(bool skipGeneral, bool withOptions) const
{
    SummaryRows rows;
    if (!m_transform)
        return rows;
    if (!skipGeneral) {
        const QLocale locale;
        rows.append(toHtmlText(QStringLiteral("Connections in"),
                               locale.toString(connections(Incoming).size()), false, true));
        rows.append(toHtmlText(QStringLiteral("Connections out"),
                               locale.toString(connections(Outgoing).size()), false, true));
        rows.append(toHtmlText(QStringLiteral("Transform type"),
                               transformCategoryName(m_transform->category(), false), false, true));
        rows.append(toHtmlText(QStringLiteral("Description"), m_transform->description(), false, true));
    }
    if (withOptions)
        rows += optionRows();
    // The result row is added only once the node has finished.
    if (isFinished())
        rows.append(toHtmlText(QStringLiteral("Result"), resultSummary(), false, true));
    return rows;
}

SummaryRows TransformNode::optionRows() const
{
    SummaryRows rows;
    if (!m_transform)
        return rows;
    // Collects the names of options switched off by the state of others. An option missing from
    // parameterStates() counts as enabled, and without dependent parameters nothing is left out on
    // this account.
    QSet<QString> disabled;
    if (m_transform->hasDependentParameters()) {
        for (const auto &parameterState : m_transform->parameterStates()) {
            if (!parameterState.second)
                disabled.insert(parameterState.first);
        }
    }
    for (const Parameter *parameter : m_transform->options()) {
        // Labels are skipped because they carry text for the dialog rather than a setting.
        if (disabled.contains(parameter->name()) || parameter->kind() == ParameterKind::Label)
            continue;
        rows.append(toHtmlText(parameter->label(), parameter->summaryText(), false, true));
    }
    return rows;
}

QString TransformNode::resultText() const
{
    return m_transform ? m_transform->resultText() : QString();
}

void TransformNode::inputsChanged(bool connected)
{
    if (m_transform)
        m_transform->inputsChanged(sortedInputs(), connected);
}

// Passes the inputs in their current order and returns the transform's answer; false without a
// transform.
bool TransformNode::inputOrderChanged()
{
    return m_transform && m_transform->orderInputs(sortedInputs());
}

bool TransformNode::hasMultipleInputs() const
{
    return connections(Incoming).size() >= 2;
}

// Counts the options that both use source columns and hold a value: with three column options of
// which one is empty, the answer is 2.
int TransformNode::columnParameterCount() const
{
    if (!m_transform)
        return 0;
    int count = 0;
    for (const Parameter *parameter : m_transform->options())
        count += parameter->usesSourceColumns() && holdsValue(parameter) ? 1 : 0;
    return count;
}

bool TransformNode::supportsCompareChanges() const
{
    return m_transform && m_transform->supportsCompareChanges();
}

bool TransformNode::hasVerifyResults() const
{
    return m_transform && m_transform->hasVerifyResults();
}

QList<SourceItem *> TransformNode::sortedInputs() const
{
    // A list of Node pointers does not convert to a list of SourceItem pointers, so the items are
    // appended one by one in the same order.
    QList<SourceItem *> inputs;
    for (Node *node : upstreamNodes(true))
        inputs.append(node);
    return inputs;
}

bool TransformNode::computeDataset()
{
    if (!m_transform)
        return false;
    // Pending texts must be resolved before execute() reads the options.
    refreshParameters();
    const QList<SourceItem *> inputs = sortedInputs();
    setProgress(0.0);
    // Cleared before the run, so that messages of an earlier run don't mix with those of this one.
    m_transform->clearMessages();
    bool error = false;
    // The result is implicitly shared: no copy of the rows on the way downstream.
    dataset() = m_transform->execute(inputs, error);
    // The result may share its data with an input and bring along marks made upstream. They are
    // removed after execute() unless this transform keeps them; verification results are treated
    // likewise.
    if (!m_transform->keepsCellMarks())
        dataset().clearCellMarks();
    if (!m_transform->hasVerifyResults())
        dataset().clearVerification();
    m_transform->unsetOptionsReport();
    // Too few inputs add a warning but don't make the run fail: with a minimum of 2 and one input,
    // the return value still depends on error alone.
    const int minimum = m_transform->minimumInputs();
    if (inputs.size() < minimum)
        addWarning(upstreamCountWarning(minimum, m_transform->maximumInputs()));
    return !error;
}

void TransformNode::finishProcessing()
{
    // Adds to a count that belongs to the scene class, not to this node.
    GraphScene::addRowsProcessed(rowCount());
    // The columns of this result are now known, so options downstream that were waiting for them
    // can be resolved before those nodes run.
    for (Node *node : downstreamNodes(true))
        node->refreshParameters();
    update();
}

void TransformNode::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Node::paint(painter, option, widget);
    // Painted after the base class so that the marks lie on top of the box.
    paintChangeMarks(painter);
}

void TransformNode::paintChangeMarks(QPainter *painter)
{
    // The order matters: settings() is reached only after app() has proved non-null.
    if (state() != int(ItemStatus::UpToDate) || !app() || !settings()->showChanges())
        return;
    const QList<Node *> inputs = upstreamNodes(true);
    if (inputs.isEmpty())
        return;
    // Only the first input is compared, even when there are several.
    const Node *reference = inputs.first();
    // The codes are 0 for more rows, 1 for fewer rows, 2 for fewer columns and 3 for more columns.
    // From 100 rows and 5 columns to 80 rows and 6 columns gives 3, then 1.
    QList<int> marks;
    if (columnCount() != reference->columnCount())
        marks.append(columnCount() > reference->columnCount() ? 3 : 2);
    if (rowCount() != reference->rowCount())
        marks.append(rowCount() > reference->rowCount() ? 0 : 1);
    if (marks.isEmpty())
        return;
    const bool light = isLightColor(fillColor(true));
    // A single mark takes rectangle 1, and two marks take 0 and 2. There are at most two marks, so
    // the index stays within the list.
    const QList<int> rectangles = marks.size() == 1 ? QList<int>{1} : QList<int>{0, 2};
    for (int i = 0; i < marks.size(); ++i) {
        const QRectF r = portRect(rectangles.at(i));
        // Leaves a margin of a fifth on each side: a rectangle 10 wide is used from 2 to 8.
        const double x = r.x() + 0.2 * r.width();
        const double y = r.y() + 0.2 * r.height();
        const double w = 0.6 * r.width();
        const double h = 0.6 * r.height();
        const int mark = marks.at(i);
        QPolygonF points;
        // Each mark is an open chevron of three points, with y growing downwards: 0 points up, 1
        // down, 2 left and 3 right.
        switch (mark) {
        case 0:
            points << QPointF(x + w, y + h) << QPointF(x + w / 2, y) << QPointF(x, y + h);
            break;
        case 1:
            points << QPointF(x, y) << QPointF(x + w / 2, y + h) << QPointF(x + w, y);
            break;
        case 2:
            points << QPointF(x + w, y) << QPointF(x, y + h / 2) << QPointF(x + w, y + h);
            break;
        default:
            points << QPointF(x, y) << QPointF(x + w, y + h / 2) << QPointF(x, y + h);
            break;
        }
        // More rows or columns are teal, fewer are purple; a light box takes the darker shade of
        // each for contrast.
        const bool more = mark == 0 || mark == 3;
        const QColor color = more ? (light ? QColor(QRgb(0x008080)) : QColor(QRgb(0x00AAAA)))
                                  : (light ? QColor(QRgb(0x800080)) : QColor(QRgb(0xAA00AA)));
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        QPen pen = painter->pen();
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setColor(color);
        pen.setWidthF(1.5);
        painter->setPen(pen);
        painter->drawPolyline(points);
        painter->restore();
    }
}

QString upstreamCountWarning(int minimumInputs, int maximumInputs)
{
    // Equal limits mean an exact number: 1 and 1 give "1 upstream connection expected". Otherwise
    // only the minimum is named: 2 and 5 give "At least 2 upstream connections expected".
    if (maximumInputs == minimumInputs) {
        return QStringLiteral("%1 upstream %2 expected")
            .arg(minimumInputs)
            .arg(minimumInputs <= 1 ? QStringLiteral("connection") : QStringLiteral("connections"));
    }
    return QStringLiteral("At least %1 upstream connections expected").arg(minimumInputs);
}
