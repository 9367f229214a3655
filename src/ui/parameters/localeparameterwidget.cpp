/*
 * Edits a locale through two dependent combo boxes: the chosen language decides which countries
 * are listed. The combos hold display names, so m_languages and m_countries turn the current texts
 * back into enum values when value() builds the QLocale. A user's choice ends in
 * commitAndNotify(), while refresh() carries the parameter's locale into the combos with signals
 * blocked. m_countries has to match the entries of the country combo, which is why
 * updateCountries() replaces both together.
 */
#include "ui/parameters/localeparameterwidget.h"

#include "core/locales.h"
#include "core/signalblockerlist.h"
#include "core/windowutils.h"
#include "transform/parameter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

bool isListOpen(const QComboBox *comboBox)
{
    return comboBox->view() && comboBox->view()->isVisible();
}

} // namespace

LocaleParameterWidget::LocaleParameterWidget(QWidget *parent, Parameter *parameter)
    : QWidget(parent), ParameterWidget(parameter), m_languages(allLanguages())
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    m_languageComboBox = new QComboBox(this);
    m_countryComboBox = new QComboBox(this);
    installMouseWheelFilter(m_languageComboBox);
    installMouseWheelFilter(m_countryComboBox);
    row->addWidget(m_languageComboBox);
    row->addWidget(m_countryComboBox);
    m_languageComboBox->addItems(m_languages.keys());

    // Runs before the connections are made, so showing the stored locale during construction
    // cannot commit it.
    refresh();
    connect(m_languageComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocaleParameterWidget::onLanguageChanged);
    connect(m_countryComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &LocaleParameterWidget::onCountryChanged);
}

void LocaleParameterWidget::refresh()
{
    if (!parameter())
        return;
    SignalBlockerList blockers;
    blockers.add(this);
    blockers.add(m_languageComboBox);
    blockers.add(m_countryComboBox);
    const QLocale locale = parameter()->toLocale();
    m_languageComboBox->setCurrentIndex(m_languageComboBox->findText(QLocale::languageToString(locale.language()),
                                                                     Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Needed because the blocked language combo does not trigger onLanguageChanged(). It must come
    // before the country is set: it replaces the entries and selects the language's default,
    // Germany for German, which the next statement overrides with the parameter's own country,
    // such as Austria.
    updateCountries();
    m_countryComboBox->setCurrentIndex(m_countryComboBox->findText(QLocale::countryToString(locale.country()),
                                                                   Qt::MatchExactly | Qt::MatchCaseSensitive));
}

bool LocaleParameterWidget::isPopupOpen() const
{
    return isListOpen(m_languageComboBox) || isListOpen(m_countryComboBox);
}

QVariant LocaleParameterWidget::value() const
{
    // A text that is not a key of its map, such as the empty text of a combo without a selection,
    // falls back to AnyLanguage or AnyCountry.
    const QLocale::Language language = m_languages.value(m_languageComboBox->currentText(), QLocale::AnyLanguage);
    const QLocale::Country country = m_countries.value(m_countryComboBox->currentText(), QLocale::AnyCountry);
    return QLocale(language, country);
}

void LocaleParameterWidget::onLanguageChanged()
{
    // One commit for the new language with its default country: refilling the
    // country list is not a choice of the user's and leaves no undo step.
    updateCountries();
    commitAndNotify();
}

void LocaleParameterWidget::updateCountries()
{
    SignalBlockerList blockers;
    blockers.add(m_countryComboBox);
    const QLocale::Language language = m_languages.value(m_languageComboBox->currentText(), QLocale::AnyLanguage);
    m_countries = countriesForLanguage(language);
    m_countryComboBox->clear();
    m_countryComboBox->addItems(m_countries.keys());
    const QString defaultCountry = QLocale::countryToString(QLocale(language).country());
    m_countryComboBox->setCurrentIndex(
        m_countryComboBox->findText(defaultCountry, Qt::MatchExactly | Qt::MatchCaseSensitive));
}
