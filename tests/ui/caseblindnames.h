#pragma once

// Column names of scripts whose letters have more than one case, and what a
// filter box that ignores case by the program's one rule (each character's
// simple folding) lists for a typed text: Σ, σ and ς alike; ß and ẞ alike
// but apart from SS; İ and ı apart from i and I; Cherokee, Georgian,
// Deseret and Vithkuqi (letters newer than Qt's own tables) in either case.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTest>

struct CaseBlindFilterCase
{
    const char *tag;
    QString typed;
    QStringList listed; // in the order of caseBlindNames()
};

namespace CaseBlindNames {

inline const QString greekCapitals = QStringLiteral("ΟΔΟΣ");
inline const QString greekSmall = QStringLiteral("οδοσ");
inline const QString greekFinal = QStringLiteral("Οδος");
inline const QString greekOther = QStringLiteral("ΟΔΟΙ");
inline const QString germanSharp = QStringLiteral("Straße");
inline const QString germanCapitalSharp = QStringLiteral("STRAẞE");
inline const QString germanDouble = QStringLiteral("STRASSE");
inline const QString turkishDotted = QStringLiteral("İL");
inline const QString turkishSmall = QStringLiteral("il");
inline const QString turkishCapital = QStringLiteral("IL");
inline const QString turkishDotless = QStringLiteral("ıl");
inline const QString cherokeeCapitals = QStringLiteral("\u13E3\u13B3\u13A9");
inline const QString cherokeeSmall = QStringLiteral("\uABB3\uAB83\uAB79");
inline const QString georgianMtavruli = QStringLiteral("\u1CA1\u1C90\u1CA5\u1C90\u1CA0\u1C97\u1C95\u1C94\u1C9A\u1C9D");
inline const QString georgianMkhedruli = QStringLiteral("\u10E1\u10D0\u10E5\u10D0\u10E0\u10D7\u10D5\u10D4\u10DA\u10DD");
inline const QString deseretCapitals = QStringLiteral("\U00010414\U00010407\U0001041D\U00010400\U00010421");
inline const QString deseretSmall = QStringLiteral("\U0001043C\U0001042F\U00010445\U00010428\U00010449");
inline const QString vithkuqiCapitals = QStringLiteral("\U00010570\U00010571\U00010572");
inline const QString vithkuqiSmall = QStringLiteral("\U00010597\U00010598\U00010599");

} // namespace CaseBlindNames

inline QStringList caseBlindNames()
{
    using namespace CaseBlindNames;
    return {greekCapitals,    greekSmall,        greekFinal,        greekOther,      germanSharp,
            germanCapitalSharp, germanDouble,    turkishDotted,     turkishSmall,    turkishCapital,
            turkishDotless,   cherokeeCapitals,  cherokeeSmall,     georgianMtavruli, georgianMkhedruli,
            deseretCapitals,  deseretSmall,      vithkuqiCapitals,  vithkuqiSmall};
}

inline QList<CaseBlindFilterCase> caseBlindFilterCases()
{
    using namespace CaseBlindNames;
    const QStringList greek{greekCapitals, greekSmall, greekFinal};
    const QStringList sharp{germanSharp, germanCapitalSharp};
    const QStringList cherokee{cherokeeCapitals, cherokeeSmall};
    const QStringList georgian{georgianMtavruli, georgianMkhedruli};
    const QStringList deseret{deseretCapitals, deseretSmall};
    const QStringList vithkuqi{vithkuqiCapitals, vithkuqiSmall};
    return {
        {"Greek, final sigma typed", QStringLiteral("οδος"), greek},
        {"Greek, small sigma typed", QStringLiteral("οδοσ"), greek},
        {"Greek, capitals typed", QStringLiteral("ΟΔΟΣ"), greek},
        {"Greek, one letter apart", QStringLiteral("οδοι"), {greekOther}},
        {"German, sharp s typed", QStringLiteral("ß"), sharp},
        {"German, capital sharp s typed", QStringLiteral("ẞ"), sharp},
        {"German, double s typed", QStringLiteral("strasse"), {germanDouble}},
        {"Turkish, dotted capital I typed", QStringLiteral("İ"), {turkishDotted}},
        {"Turkish, dotless i typed", QStringLiteral("ı"), {turkishDotless}},
        {"Turkish, i typed", QStringLiteral("il"), {turkishSmall, turkishCapital}},
        {"Turkish, L typed", QStringLiteral("L"), {turkishDotted, turkishSmall, turkishCapital, turkishDotless}},
        {"Cherokee, small letters typed", cherokeeSmall, cherokee},
        {"Cherokee, capitals typed", cherokeeCapitals, cherokee},
        {"Georgian, Mkhedruli typed", georgianMkhedruli, georgian},
        {"Georgian, Mtavruli typed", georgianMtavruli, georgian},
        {"Deseret, small letters typed", deseretSmall, deseret},
        {"Deseret, capitals typed", deseretCapitals, deseret},
        {"Vithkuqi, small letters typed", vithkuqiSmall, vithkuqi},
        {"Vithkuqi, capitals typed", vithkuqiCapitals, vithkuqi},
        {"nothing alike", QStringLiteral("zz"), {}},
    };
}

// The rows of a test that types each case's text: "typed" and "listed".
inline void addCaseBlindFilterRows()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    for (const CaseBlindFilterCase &filter : caseBlindFilterCases())
        QTest::newRow(filter.tag) << filter.typed << filter.listed;
}

// Types the text into the widget a character at a time, as a keyboard
// whose keys give those characters does: a character beyond the first
// plane comes as one key's text of two units.
inline void typeText(QWidget *widget, const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units - 1;
    }
}
