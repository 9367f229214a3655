/*
 * Lists the languages and countries that Qt has locales for, keyed and sorted by name.
 */
#include "core/locales.h"

// A language can have many locales, one for each country and script; repeated inserts under one
// name leave a single entry.
QMap<QString, QLocale::Language> allLanguages()
{
    QMap<QString, QLocale::Language> languages;
    const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                            QLocale::AnyCountry);
    for (const QLocale &locale : locales)
        languages.insert(QLocale::languageToString(locale.language()), locale.language());
    return languages;
}

QMap<QString, QLocale::Country> countriesForLanguage(QLocale::Language language)
{
    QMap<QString, QLocale::Country> countries;
    const QList<QLocale> locales = QLocale::matchingLocales(language, QLocale::AnyScript, QLocale::AnyCountry);
    for (const QLocale &locale : locales)
        countries.insert(QLocale::countryToString(locale.country()), locale.country());
    return countries;
}

// The two-argument arg() fills both places in one pass, so the names themselves are not searched
// for markers.
QString localeName(const QLocale &locale)
{
    return QStringLiteral("%1/%2").arg(QLocale::languageToString(locale.language()),
                                       QLocale::countryToString(locale.country()));
}
