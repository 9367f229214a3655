#pragma once

#include <QLocale>
#include <QMap>
#include <QString>

// Every language that Qt has a locale for, by name.
QMap<QString, QLocale::Language> allLanguages();
// The countries that have a locale with the language, by name.
QMap<QString, QLocale::Country> countriesForLanguage(QLocale::Language language);
// "English/United Kingdom"
QString localeName(const QLocale &locale);
