/*
 * Puts the parts of a message block in order and derives the line for unlisted findings from the
 * total and the number listed.
 */
#include "transform/findinglines.h"

QStringList findingLines(const QString &heading, const QStringList &listed, int found,
                         const QString &otherSingular, const QString &otherPlural,
                         const QString &footer)
{
    QStringList lines;
    lines.reserve(listed.size() + 3);
    lines.append(heading);
    lines.append(listed);
    // 8 found with 5 listed gives 3 unlisted; a result of zero or less adds no line.
    const int unlisted = found - listed.size();
    if (unlisted > 0)
        lines.append(QStringLiteral("+ %1 %2").arg(unlisted).arg(unlisted == 1 ? otherSingular : otherPlural));
    if (!footer.isEmpty())
        lines.append(footer);
    return lines;
}
