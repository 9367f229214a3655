#include "io/htmltablescan.h"

#include "core/memoryceiling.h"
#include "io/appendscan.h"

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
           || c == QChar(0x1E) || c == QLatin1Char('\f');
}

// Elements whose text runs until their end tag, tags and all.
bool holdsRawText(const QString &name)
{
    return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("title")
           || name == QLatin1String("textarea");
}

} // namespace

void HtmlTableScan::feed(QStringView text)
{
    for (const QChar c : text) {
        take(c);
        ++m_offset;
    }
}

void HtmlTableScan::finish()
{
    // A page that ends inside a tag or a comment does not end with its table.
    if (m_state != State::Text)
        m_onlyEndFollows = false;
}

void HtmlTableScan::take(QChar c)
{
    if (!m_open.isEmpty() && m_open.last().inCell)
        appendGathered(m_cell, c);
    switch (m_state) {
    case State::Text:
        textCharacter(c);
        return;
    case State::Open:
        if (c == QLatin1Char('!'))
            m_state = State::Bang;
        else if (c == QLatin1Char('/'))
            m_state = State::EndOpen;
        else
            startName(c, false);
        return;
    case State::EndOpen:
        startName(c, true);
        return;
    case State::Bang:
    case State::BangDash:
        if (c == QLatin1Char('-') && m_state == State::Bang) {
            m_state = State::BangDash;
            return;
        }
        if (c == QLatin1Char('-')) {
            m_state = State::Comment;
            m_dashes = 0;
            return;
        }
        m_onlyEndFollows = false;
        m_state = c == QLatin1Char('>') ? State::Text : State::Declaration;
        return;
    case State::Comment:
        if (c == QLatin1Char('-'))
            ++m_dashes;
        else if (c == QLatin1Char('>') && m_dashes >= 2)
            m_state = State::Text;
        else
            m_dashes = 0;
        return;
    case State::Declaration:
        if (c == QLatin1Char('>'))
            m_state = State::Text;
        return;
    case State::Name:
        if (c.isLetterOrNumber()) {
            m_name += c.toLower();
            return;
        }
        m_state = State::Tag;
        m_quote = QChar();
        Q_FALLTHROUGH();
    case State::Tag:
        if (!m_quote.isNull()) {
            if (c == m_quote)
                m_quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            m_quote = c;
        } else if (c == QLatin1Char('>')) {
            m_state = State::Text;
            tag();
        }
        return;
    case State::RawText: {
        const QString end = QLatin1String("</") + m_rawName;
        m_rawRecent += c;
        if (m_rawRecent.size() > end.size())
            m_rawRecent.remove(0, m_rawRecent.size() - end.size());
        if (m_rawRecent.compare(end, Qt::CaseInsensitive) == 0) {
            m_markupStart = m_offset + 1 - end.size();
            m_closing = true;
            m_name = m_rawName;
            m_state = State::Name;
        }
        return;
    }
    }
}

// A tag's name begins at c; else the '<' before it was text.
void HtmlTableScan::startName(QChar c, bool closing)
{
    if (c.isLetterOrNumber()) {
        m_closing = closing;
        m_name = c.toLower();
        m_state = State::Name;
        return;
    }
    m_state = State::Text;
    m_onlyEndFollows = false;
    textCharacter(c);
}

void HtmlTableScan::textCharacter(QChar c)
{
    if (c == QLatin1Char('<')) {
        m_markupStart = m_offset;
        m_cellBeforeMarkup = m_cell.size() - 1;
        m_state = State::Open;
    } else if (!isBlank(c)) {
        m_onlyEndFollows = false;
    }
}

void HtmlTableScan::endCell(Table &table)
{
    if (table.inCell) {
        // The cell's text is made once, beside the markup it comes from.
        m_cell.truncate(m_cellBeforeMarkup);
        MemoryCeiling::requireCopy(double(m_cell.size()) * sizeof(QChar));
        QString text = htmlCellText(m_cell);
        m_cell.clear();
        table.firstRow.append(std::move(text).trimmed());
    }
    table.inCell = false;
    m_cell.clear();
}

void HtmlTableScan::tag()
{
    Table *table = m_open.isEmpty() ? nullptr : &m_open.last();
    const bool cell = m_name == QLatin1String("td") || m_name == QLatin1String("th");
    const bool row = m_name == QLatin1String("tr");
    const bool isTable = m_name == QLatin1String("table");
    if (table && table->firstRowOpen && (cell || row || isTable))
        endCell(*table);
    if (isTable && m_closing && table) {
        table->end = m_markupStart;
        const Table done = m_open.takeLast();
        // Rows go into the last table that no other holds.
        if (m_open.isEmpty()) {
            m_last = done;
            m_found = true;
            m_onlyEndFollows = true;
            return;
        }
    } else if (isTable && !m_closing) {
        m_open.append(Table());
    } else if (table && m_closing && m_name == QLatin1String("tbody")) {
        table->bodyEnd = m_markupStart;
    } else if (table && row) {
        table->firstRowOpen = !m_closing && table->rows++ == 0;
    } else if (table && cell && !m_closing && table->firstRowOpen) {
        table->firstRowHeads = table->firstRowHeads && m_name == QLatin1String("th");
        table->inCell = true;
        m_cell.clear();
    }
    if (!m_closing || (m_name != QLatin1String("body") && m_name != QLatin1String("html")))
        m_onlyEndFollows = false;
    if (!m_closing && holdsRawText(m_name)) {
        m_rawName = m_name;
        m_rawRecent.clear();
        m_state = State::RawText;
    }
}
