/*
 * Edits a locale through two linked combo boxes, the language deciding which countries are
 * offered. Two maps translate the shown names back to QLocale's numbers, so the combo texts and
 * the map keys must stay the same strings. A change of language rebuilds the country list, while
 * setLocale fills both boxes with signals blocked. The mode given to setLocale is kept and later
 * decides what the default locale is.
 */
#include "ui/panels/localewidget.h"

#include "core/appaccess.h"
#include "core/locales.h"
#include "core/settings.h"
#include "core/signalblockerlist.h"
#include "core/windowutils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const interpretedNote = "The locale affects how numbers and dates are interpreted\n"
                                    "(e.g. whether the decimal separator is a Dot or a Comma).\n"
                                    "It does not change the language of the user interface, which is English only.";
const char *const displayedNote = "The locale affects how numbers and dates are displayed\n"
                                  "(e.g. whether the decimal separator is a Dot or a Comma).\n"
                                  "It does not change the language of the user interface, which is English only.";

// The match is exact and respects case. If the text is missing, findText returns -1 and the combo
// is left with no selection.
void selectText(QComboBox *combo, const QString &text)
{
    combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

LocaleWidget::LocaleWidget(QWidget *parent)
    : QWidget(parent),
      m_languageCombo(new QComboBox(this)),
      m_countryCombo(new QComboBox(this)),
      m_defaultButton(new QPushButton(QStringLiteral("Default"), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(m_languageCombo);
    row->addWidget(m_countryCombo);
    row->addWidget(m_defaultButton);
    layout->addLayout(row);
    installMouseWheelFilter(m_languageCombo);
    installMouseWheelFilter(m_countryCombo);
    // QMap keeps its keys sorted, so the languages appear in the order of their names.
    const QMap<QString, QLocale::Language> languages = allLanguages();
    for (auto it = languages.cbegin(); it != languages.cend(); ++it)
        m_languages.insert(it.key(), int(it.value()));
    m_languageCombo->addItems(m_languages.keys());
    connect(m_languageCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocaleWidget::onLanguageChanged);
    connect(m_countryCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocaleWidget::onCountryChanged);
    connect(m_defaultButton, &QPushButton::clicked, this, &LocaleWidget::onDefault);
}

void LocaleWidget::setLocale(const QLocale &locale, bool preferencesMode)
{
    // The blockers last until the function returns. They keep the combos from calling the slots
    // while both are being set, and keep this widget from emitting changed.
    SignalBlockerList blockers;
    for (QObject *object : {static_cast<QObject *>(this), static_cast<QObject *>(m_languageCombo),
                            static_cast<QObject *>(m_countryCombo)})
        blockers.add(object);
    // The order matters: updateCountries reads the language from its combo, and the country can
    // only be selected once the list for that language is in place.
    selectText(m_languageCombo, QLocale::languageToString(locale.language()));
    updateCountries();
    selectText(m_countryCombo, QLocale::countryToString(locale.country()));
    if (preferencesMode) {
        m_languageCombo->setToolTip(QStringLiteral("Choose the default language locale for new .transform files.\n")
                                    + QLatin1String(interpretedNote));
        m_countryCombo->setToolTip(QStringLiteral("Choose the default country locale for new .transform files.\n")
                                   + QLatin1String(displayedNote));
        m_defaultButton->setToolTip(QStringLiteral("Set the default locale from the operating system."));
    } else {
        m_languageCombo->setToolTip(QStringLiteral("Set the language locale for the current .transform file.\n")
                                    + QLatin1String(interpretedNote));
        m_countryCombo->setToolTip(QStringLiteral("Set the country locale for the current .transform file.\n")
                                   + QLatin1String(displayedNote));
        m_defaultButton->setToolTip(QStringLiteral("Set to the 'Default locale' from 'Preferences'."));
    }
    // Kept for defaultLocale and for onDefault, which passes it back to setLocale.
    m_preferencesMode = preferencesMode;
}

// Looks both texts up in the maps. A text that is not found, such as that of an empty combo, gives
// 0, which is QLocale's AnyLanguage or AnyCountry.
QLocale LocaleWidget::locale() const
{
    return QLocale(QLocale::Language(m_languages.value(m_languageCombo->currentText())),
                   QLocale::Country(m_countries.value(m_countryCombo->currentText())));
}

// The preferences cannot fall back on themselves, so there the system's locale is used, as it is
// when no settings exist. Otherwise the result is the locale stored in the settings.
QLocale LocaleWidget::defaultLocale() const
{
    if (m_preferencesMode || !settings())
        return QLocale::system();
    return settings()->locale();
}

void LocaleWidget::updateCountries()
{
    const auto language = QLocale::Language(m_languages.value(m_languageCombo->currentText()));
    // The map and the combo are refilled together, because locale() finds the country's number by
    // the text shown.
    m_countries.clear();
    const QMap<QString, QLocale::Country> countries = countriesForLanguage(language);
    for (auto it = countries.cbegin(); it != countries.cend(); ++it)
        m_countries.insert(it.key(), int(it.value()));
    m_countryCombo->clear();
    m_countryCombo->addItems(m_countries.keys());
    const QSignalBlocker blocker(m_countryCombo);
    // Preselects the country QLocale pairs with the bare language, for example Germany for German.
    // setLocale then replaces it with the country of its own locale.
    selectText(m_countryCombo, QLocale::countryToString(QLocale(language).country()));
}

void LocaleWidget::onLanguageChanged()
{
    updateCountries();
    emit changed();
}

void LocaleWidget::onCountryChanged()
{
    emit changed();
}

void LocaleWidget::onDefault()
{
    setLocale(defaultLocale(), m_preferencesMode);
}

void LocaleWidget::onChanged()
{
    emit changed();
}
