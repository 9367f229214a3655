#pragma once

#include <QLocale>
#include <QMap>
#include <QWidget>

class QComboBox;
class QPushButton;

// A locale chosen as a language and a country, with a "Default" button: the
// default of new documents in the preferences, or the locale of one document.
class LocaleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LocaleWidget(QWidget *parent = nullptr);

    // Emits nothing. In preferences mode the tips speak of new documents and
    // "Default" takes the system's locale.
    void setLocale(const QLocale &locale, bool preferencesMode);
    QLocale locale() const;
    QLocale defaultLocale() const;
    bool preferencesMode() const { return m_preferencesMode; }
    QComboBox *languageCombo() const { return m_languageCombo; }
    QComboBox *countryCombo() const { return m_countryCombo; }

signals:
    void changed();

public slots:
    void onLanguageChanged();
    void onCountryChanged();
    void onDefault();
    void onChanged();

private:
    void updateCountries();

    QComboBox *m_languageCombo;
    QComboBox *m_countryCombo;
    QPushButton *m_defaultButton;
    QMap<QString, int> m_languages;
    QMap<QString, int> m_countries;
    bool m_preferencesMode = true;
};
