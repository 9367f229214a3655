/*
 * Hands the dataset of its one input on unchanged and sets the result text; the remaining methods
 * just supply the names, search words and description of the item.
 */
#include "transforms/other/transformclone.h"

#include "transform/sourceitem.h"

QSet<QString> TransformClone::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("clones") << QStringLiteral("copy") << QStringLiteral("copies")
          << QStringLiteral("exact") << QStringLiteral("duplicates");
    return words;
}

std::unique_ptr<Transform> TransformClone::clone() const
{
    return cloneAs<TransformClone>();
}

QString TransformClone::displayName() const
{
    return QStringLiteral("Clone");
}

QString TransformClone::typeName() const
{
    return QStringLiteral("Clone");
}

QString TransformClone::description() const
{
    return QStringLiteral(
        "Make an identical copy. Can be useful to improve the Center pane layout.");
}

Dataset TransformClone::execute(const QList<SourceItem *> &inputs, bool &)
{
    // Without exactly one input there is nothing to copy: an empty dataset goes back and no result
    // text is set.
    if (inputs.size() != 1)
        return Dataset();
    setResultText(QStringLiteral("Cloned"));
    return inputs.first()->dataset();
}
