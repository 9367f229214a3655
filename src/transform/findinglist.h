#pragma once

#include <QString>
#include <QStringList>

// Offending values named in a message: the first few are listed one per
// line, the rest only counted, so a million bad cells make a short message.
class FindingList
{
public:
    static constexpr int listedLimit = 5;

    // Counts the finding and lists it while the list is not full.
    void add(const QString &finding)
    {
        if (++m_count <= listedLimit)
            m_listed.append(finding);
    }
    // "'text' at row n" with the 0-based row shown from 1; the text is only
    // built for a finding that is listed.
    void addAtRow(const QString &text, int row);

    int count() const { return m_count; }
    // Whether further findings are only counted; callers skip describing them.
    bool isFull() const { return m_count >= listedLimit; }
    bool isEmpty() const { return m_count == 0; }
    const QStringList &listed() const { return m_listed; }
    // The block of findingLines: the heading (none when it is empty), the
    // listed findings, "+ n ..." for the unlisted ones and the footer.
    QStringList lines(const QString &heading, const QString &otherSingular, const QString &otherPlural,
                      const QString &footer = QString()) const;

private:
    int m_count = 0;
    QStringList m_listed;
};

QString rowFinding(const QString &text, int row);
