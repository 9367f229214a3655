#include "core/textutilities.h"
#include "transforms/analysis/wordngrams.h"

#include <QtTest>

// The word cutters alone, on a million cells of English and of accented
// Latin text with apostrophes, points and hyphens: Ngram's and Cluster's
// words, the word count, and Title case.
class BenchWords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void words_data() { addTexts(); }
    void words();
    void wordCount_data() { addTexts(); }
    void wordCount();
    void titleCase_data() { addTexts(); }
    void titleCase();

private:
    void addTexts();
    template<typename Measure>
    void time(Measure measure, const char *unit);

    QStringList m_english;
    QStringList m_latin;
};

void BenchWords::initTestCase()
{
    const int rows = 1000000;
    m_english.reserve(rows);
    m_latin.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        m_english.append(QStringLiteral("it's the %1th e-mail, don't stop: see www.example.com now").arg(r));
        m_latin.append(QStringLiteral("l'\u00e9t\u00e9 c'est %1 f\u00eates, \u00c6r\u00f8sk\u00f8bing stra\u00dfe "
                                      "na\u00efve-caf\u00e9 d.h. se\u00f1or")
                           .arg(r));
    }
}

void BenchWords::addTexts()
{
    QTest::addColumn<bool>("latin");
    QTest::newRow("English") << false;
    QTest::newRow("accented Latin") << true;
}

// Sums measure over every text of the row's kind.
template<typename Measure>
void BenchWords::time(Measure measure, const char *unit)
{
    QFETCH(bool, latin);
    const QStringList &texts = latin ? m_latin : m_english;
    qint64 total = 0;
    QBENCHMARK_ONCE {
        for (const QString &text : texts)
            total += measure(text);
    }
    qDebug() << total << unit;
}

void BenchWords::words()
{
    time([](const QString &text) { return splitIntoWords(text, false).size(); }, "words");
}

void BenchWords::wordCount()
{
    time([](const QString &text) { return countWords(text); }, "words");
}

void BenchWords::titleCase()
{
    time([](const QString &text) { return toTitleCase(text, false).size(); }, "characters");
}

QTEST_GUILESS_MAIN(BenchWords)
#include "bench_words.moc"
