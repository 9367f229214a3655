#pragma once

#include "ui/parameters/parameterwidget.h"

#include <QLocale>
#include <QMap>
#include <QWidget>

class QComboBox;

// A locale chosen as a language and one of the countries that have a locale
// of that language.
class LocaleParameterWidget : public QWidget, public ParameterWidget
{
    Q_OBJECT

public:
    LocaleParameterWidget(QWidget *parent, Parameter *parameter);

    void refresh() override;
    bool isPopupOpen() const override;
    void updateIcons() override {}
    QVariant value() const override;

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onLanguageChanged();
    void onCountryChanged() { commitAndNotify(); }
    void onChanged() { commitAndNotify(); }

private:
    // Lists the countries of the chosen language and selects its default
    // country, all with the country combo's signals blocked.
    void updateCountries();

    QComboBox *m_languageComboBox = nullptr;
    QComboBox *m_countryComboBox = nullptr;
    QMap<QString, QLocale::Language> m_languages;
    QMap<QString, QLocale::Country> m_countries;
};
