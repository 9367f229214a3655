/*
 * Scans the markup from one "<" to the next, counting open elements and the characters that entity
 * references would expand to, and stops at the first limit passed. The document type declaration
 * fills the table of entity values; references met later look up the size of their entity, worked
 * out once through the entities it names and then kept, so the expanded text is never built.
 * Markup that does not end makes the scan stop without a problem set.
 */
#include "io/xmllimits.h"

#include <QHash>

namespace {

// Entity chains deeper than this count as endless.
constexpr int MaxEntityChain = 1000;

bool isNameEnd(QChar c)
{
    return c.isSpace() || c == QLatin1Char(';') || c == QLatin1Char('&') || c == QLatin1Char('%')
           || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('"')
           || c == QLatin1Char('\'');
}

class XmlLimitScanner
{
public:
    // The budget grows with the text and starts at 4,194,304: 1,000 units of text allow 4,198,304
    // expanded characters. The text is held by reference and must outlive the scanner.
    explicit XmlLimitScanner(const QString &text)
        : m_text(text), m_budget(qint64(text.size()) * 4 + (1 << 22))
    {
    }

    XmlLimitCheck check()
    {
        const int n = m_text.size();
        int depth = 0;
        int i = 0;
        while (i < n) {
            const int open = m_text.indexOf(QLatin1Char('<'), i);
            // Text between tags is counted before the markup after it, so the first problem in
            // document order is the one reported.
            if (!countReferences(i, open < 0 ? n : open))
                return m_result;
            if (open < 0)
                break;
            i = open;
            if (startsWith(i, "<!--")) {
                i = after(i + 4, "-->");
            } else if (startsWith(i, "<![CDATA[")) {
                i = after(i + 9, "]]>");
            } else if (startsWith(i, "<?")) {
                i = after(i + 2, "?>");
            } else if (startsWith(i, "<!DOCTYPE")) {
                i = readDoctype(i + 9);
            } else if (startsWith(i, "</") || startsWith(i, "<!")) {
                i = after(i + 2, ">");
                --depth;
            } else {
                // Attribute values hold references too. Quotes are honoured in finding the end,
                // since a value may contain ">".
                const int close = tagEnd(i + 1);
                if (close < 0 || !countReferences(i, close))
                    break;
                i = close + 1;
                // A "/" before the ">" opens no level. The 1,001st element open at once is
                // refused, and i already stands behind its tag for the report.
                if (m_text.at(close - 1) != QLatin1Char('/') && ++depth > XmlLimitCheck::MaxNesting)
                    return problemAt(i, QStringLiteral("elements nested more than %1 deep").arg(XmlLimitCheck::MaxNesting));
            }
            if (i < 0)
                break;
        }
        return m_result;
    }

private:
    bool startsWith(int at, const char *markup) const
    {
        return m_text.midRef(at, int(qstrlen(markup))) == QLatin1String(markup);
    }

    // The position after the next end marker, or -1.
    int after(int from, const char *marker) const
    {
        const QLatin1String text(marker);
        const int at = m_text.indexOf(text, from);
        return at < 0 ? -1 : at + text.size();
    }

    // The first of the stop characters outside quoted values; -1 when none.
    int outsideQuotes(int from, QLatin1String stops) const
    {
        // A null character means no value is open; inside one, only the same kind of quote ends
        // it.
        QChar quote;
        for (int i = from, n = m_text.size(); i < n; ++i) {
            const QChar c = m_text.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (stops.contains(c)) {
                return i;
            }
        }
        return -1;
    }

    // The ">" ending a tag, outside quoted values; -1 when none.
    int tagEnd(int from) const { return outsideQuotes(from, QLatin1String(">")); }
    int afterTag(int from) const
    {
        const int close = tagEnd(from);
        return close < 0 ? -1 : close + 1;
    }

    int skipSpace(int i) const
    {
        while (i < m_text.size() && m_text.at(i).isSpace())
            ++i;
        return i;
    }

    int nameEnd(int i) const
    {
        while (i < m_text.size() && !isNameEnd(m_text.at(i)))
            ++i;
        return i;
    }

    // Reads the internal subset for its entity declarations; returns the
    // position after the declaration, or -1.
    int readDoctype(int i)
    {
        const int n = m_text.size();
        i = outsideQuotes(i, QLatin1String(">["));
        // A ">" before any "[" means there is no internal subset.
        if (i < 0 || m_text.at(i) == QLatin1Char('>'))
            return i < 0 ? -1 : i + 1;
        ++i;
        while (i >= 0 && i < n) {
            i = skipSpace(i);
            if (i >= n)
                break;
            if (m_text.at(i) == QLatin1Char(']'))
                return after(i, ">");
            // The special forms come before the plain "<!", and comments and instructions are
            // skipped whole, as they may hold "]" or quotes.
            if (startsWith(i, "<!--"))
                i = after(i + 4, "-->");
            else if (startsWith(i, "<?"))
                i = after(i + 2, "?>");
            else if (startsWith(i, "<!ENTITY"))
                i = readEntity(i + 8);
            else if (startsWith(i, "<!"))
                i = afterTag(i + 2);
            else
                ++i;
        }
        return -1;
    }

    int readEntity(int i)
    {
        i = skipSpace(i);
        // The prefix keeps the two kinds apart in one table: "&a" and "%a" are different keys.
        QString key = QStringLiteral("&");
        if (i < m_text.size() && m_text.at(i) == QLatin1Char('%')) {
            key = QStringLiteral("%");
            i = skipSpace(i + 1);
        }
        const int end = nameEnd(i);
        key += m_text.midRef(i, end - i);
        i = skipSpace(end);
        // An external entity has no quote here, gets no value and so counts as undeclared.
        if (i < m_text.size() && (m_text.at(i) == QLatin1Char('"') || m_text.at(i) == QLatin1Char('\''))) {
            const int close = m_text.indexOf(m_text.at(i), i + 1);
            if (close < 0)
                return -1;
            // The first declaration of a name is the one that counts.
            if (!m_values.contains(key))
                m_values.insert(key, m_text.mid(i + 1, close - i - 1));
            i = close + 1;
        }
        return afterTag(i);
    }

    // The characters an entity expands to, its references expanded; over
    // the budget for a loop or a chain too deep.
    qint64 expandedSize(const QString &key, int chain)
    {
        const auto known = m_sizes.constFind(key);
        if (known != m_sizes.constEnd())
            return known.value();
        // Keeps the recursion bounded; the answer over the budget makes the callers stop as well.
        if (chain > MaxEntityChain)
            return m_budget + 1;
        m_sizes.insert(key, m_budget + 1); // a reference back to it is a loop
        const QString value = m_values.value(key);
        qint64 size = 0;
        // Stopping once over the budget keeps the sum small. With a as "xy", a value "&a;&a;!"
        // comes to 2 + 2 + 1 = 5.
        for (int i = 0, n = value.size(); i < n && size <= m_budget; ++i) {
            const QChar c = value.at(i);
            if (c != QLatin1Char('&') && c != QLatin1Char('%')) {
                ++size;
                continue;
            }
            int end = i + 1;
            while (end < n && !isNameEnd(value.at(end)))
                ++end;
            const QString reference = end < n && value.at(end) == QLatin1Char(';') ? c + value.mid(i + 1, end - i - 1)
                                                                                  : QString();
            // What names no declared entity counts unit by unit as written: "&#65;" comes to 5.
            if (!m_values.contains(reference)) {
                ++size;
                continue;
            }
            size += expandedSize(reference, chain + 1);
            i = end;
        }
        size = qMin(size, m_budget + 1);
        m_sizes.insert(key, size);
        return size;
    }

    // Adds what the entity references in [from, to) expand to; false, with
    // the problem set, when the total passes the budget.
    bool countReferences(int from, int to)
    {
        // Without declared entities nothing can expand beyond its own length, so the search is
        // saved.
        if (m_values.isEmpty())
            return true;
        for (int i = m_text.indexOf(QLatin1Char('&'), from); i >= 0 && i < to;
             i = m_text.indexOf(QLatin1Char('&'), i + 1)) {
            const int end = nameEnd(i + 1);
            // The bound is tested first, so at() is not asked for a unit past the text.
            if (end >= to || m_text.at(end) != QLatin1Char(';'))
                continue;
            const QString key = QLatin1Char('&') + m_text.mid(i + 1, end - i - 1);
            if (!m_values.contains(key))
                continue;
            // Each use adds the whole size again, though it was worked out once.
            m_expanded += expandedSize(key, 0);
            if (m_expanded > m_budget) {
                problemAt(end + 1, QStringLiteral("entities expand to more than %1 characters").arg(m_budget));
                return false;
            }
        }
        return true;
    }

    const XmlLimitCheck &problemAt(int position, const QString &problem)
    {
        // position lies just behind the tag or reference, so the column is the last unit's,
        // counted from 1: a tag ending as a line's fifth unit gives 5.
        const int lineStart = m_text.lastIndexOf(QLatin1Char('\n'), position - 1) + 1;
        m_result.problem = problem;
        m_result.line = int(m_text.leftRef(lineStart).count(QLatin1Char('\n'))) + 1;
        m_result.column = position - lineStart;
        return m_result;
    }

    const QString &m_text;
    const qint64 m_budget;
    QHash<QString, QString> m_values; // "&name" or "%name" to the declared text
    // By the same keys; holds an over-budget size while an entity is still being worked out.
    QHash<QString, qint64> m_sizes;
    qint64 m_expanded = 0;
    XmlLimitCheck m_result;
};

} // namespace

XmlLimitCheck checkXmlLimits(const QString &text)
{
    return XmlLimitScanner(text).check();
}
