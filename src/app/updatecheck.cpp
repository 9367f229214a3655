/*
 * Turns the update service's XML reply into a single verdict for the caller to act on, and builds
 * the query that is sent to the service. Reading stops at the first thing that does not fit, with
 * the kind already set to the matching failure, so the caller need only switch on it.
 */
#include "app/updatecheck.h"

#include "core/settings.h"
#include "core/systeminfo.h"

#include <QDomDocument>
#include <QStringList>
#include <QUrl>

namespace {

// The page offered for download must be https, and is shown fully encoded so
// that the message cannot carry markup.
QString safeAddress(const QString &url)
{
    const QUrl address(url, QUrl::TolerantMode);
    if (!address.isValid() || address.scheme() != QLatin1String("https") || address.host().isEmpty())
        return QString();
    return address.toString(QUrl::FullyEncoded);
}

} // namespace

UpdateAnswer UpdateAnswer::read(const QString &reply, int major, int minor, int patch)
{
    UpdateAnswer answer;
    if (reply.isEmpty())
        return answer;
    QDomDocument document;
    if (!document.setContent(reply, &answer.xmlError, &answer.xmlLine, &answer.xmlColumn)) {
        answer.kind = NotXml;
        return answer;
    }
    // A missing element gives a null one whose attributes read as empty, so a reply of another
    // shape ends as BadVersion without any test here.
    const QDomElement latest =
        document.documentElement().firstChildElement(QStringLiteral("windows")).firstChildElement(QStringLiteral("latest"));
    answer.version = latest.attribute(QStringLiteral("version"));
    answer.url = safeAddress(latest.attribute(QStringLiteral("url")));
    // Set in advance: the early returns below leave it as the result for a rejected address or a
    // version that is not three numbers.
    answer.kind = BadVersion;
    const QStringList parts = answer.version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (answer.url.isEmpty() || parts.size() != 3)
        return answer;
    int numbers[3] = {};
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        numbers[k] = parts.at(k).toInt(&ok);
        if (!ok)
            return answer;
    }
    const int own[3] = {major, minor, patch};
    answer.kind = Same;
    // The first part that differs decides. For 2.10.0 against 2.9.5 the second parts give 10 > 9,
    // so it is Newer and the third is not compared. As text, "10" would sort before "9".
    for (int k = 0; k < 3; ++k) {
        if (numbers[k] != own[k]) {
            answer.kind = numbers[k] > own[k] ? Newer : Older;
            break;
        }
    }
    return answer;
}

QMap<QString, QString> updateQuery(bool automatic, int intervalIndex, int sessions)
{
    return {{QStringLiteral("f"), automatic ? QString::number(Settings::updateIntervalDays(intervalIndex))
                                            : QStringLiteral("m")},
            {QStringLiteral("p"), osNameText()},
            {QStringLiteral("s"), QString::number(sessions)},
            {QStringLiteral("v"), QStringLiteral("%1.%2.%3").arg(versionMajor()).arg(versionMinor()).arg(versionPatch())}};
}
