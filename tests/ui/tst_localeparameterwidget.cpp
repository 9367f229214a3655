/*
 * Checks that the locale editor shows a stored QLocale in a language box and a country box, and
 * that a choice in either box becomes one value change and one undo step. The tests build a
 * LocaleEditor, which joins a parameter, the editor working on it and recorders for signals and
 * undo names. They then set a box as a user would and read the result back from the parameter. The
 * last test carries a value through its text form into a second editor.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/localeparameterwidget.h"

#include <QComboBox>

namespace {

// The order of the members matters, because they are constructed in it: the parameter must exist
// before the editor takes its address, and the editor before the spy connects to it.
struct LocaleEditor
{
    explicit LocaleEditor(const QVariant &stored)
        : parameter(ParameterKind::Locale, QStringLiteral("Locale"), QStringLiteral("locale"), stored),
          editor(nullptr, &parameter), changes(&editor, &LocaleParameterWidget::parameterValueChanged)
    {
        // Relies on the language box being created before the country box, since findChildren()
        // gives no other hint which is which.
        const QList<QComboBox *> combos = editor.findChildren<QComboBox *>();
        language = combos.at(0);
        country = combos.at(1);
    }

    UndoRecorder window;
    Parameter parameter;
    LocaleParameterWidget editor;
    QSignalSpy changes;
    QComboBox *language = nullptr;
    QComboBox *country = nullptr;
};

} // namespace

class TestLocaleParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void shows_data();
    void shows();
    void languageIsOneEdit();
    void countryIsOneEdit();
    void cLocaleShowsAgainWhenReopened();

private:
    TestApplication m_application;
};

void TestLocaleParameterWidget::shows_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");

    QTest::newRow("stored") << QVariant(QLocale(QLocale::German, QLocale::Austria)) << QStringLiteral("German")
                            << QStringLiteral("Austria");
    // The expected names are those of the default locale that shows() sets while it builds the
    // editor.
    QTest::newRow("no value: the default locale") << QVariant() << QStringLiteral("French")
                                                   << QStringLiteral("Canada");
}

void TestLocaleParameterWidget::shows()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, language);
    QFETCH(QString, country);

    // A default constructed QLocale is a copy of the current default. It is put back before the
    // comparisons, because a failing QCOMPARE returns at once and would leave the changed default
    // to later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    LocaleEditor fixture(stored);
    QLocale::setDefault(before);
    QCOMPARE(fixture.language->currentText(), language);
    QCOMPARE(fixture.country->currentText(), country);
    // Filling the boxes for display must not pass for an edit, so neither a signal nor an undo
    // step may appear.
    QCOMPARE(fixture.changes.count(), 0);
    QVERIFY(fixture.window.prepared.isEmpty());
    QCOMPARE(fixture.editor.isPopupOpen(), false);
}

// A new language also refills the country box and picks a country there. That second change must
// not be reported by itself, hence one signal and one undo step.
void TestLocaleParameterWidget::languageIsOneEdit()
{
    LocaleEditor fixture(QLocale(QLocale::English, QLocale::UnitedKingdom));
    fixture.language->setCurrentText(QStringLiteral("German"));
    // The countries of the language, sorted by name, with its default one chosen.
    QVERIFY(fixture.country->count() > 1);
    QCOMPARE(fixture.country->itemText(0), QStringLiteral("Austria"));
    QCOMPARE(fixture.country->currentText(), QStringLiteral("Germany"));
    QCOMPARE(fixture.parameter.toLocale(), QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(fixture.changes.count(), 1);
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'locale' change")});
}

// The country changes while the language stays German.
void TestLocaleParameterWidget::countryIsOneEdit()
{
    LocaleEditor fixture(QLocale(QLocale::German, QLocale::Germany));
    fixture.country->setCurrentText(QStringLiteral("Switzerland"));
    QCOMPARE(fixture.parameter.toLocale(), QLocale(QLocale::German, QLocale::Switzerland));
    QCOMPARE(fixture.changes.count(), 1);
    QCOMPARE(fixture.window.prepared.size(), 1);
}

void TestLocaleParameterWidget::cLocaleShowsAgainWhenReopened()
{
    LocaleEditor saved(QLocale::c());
    QCOMPARE(saved.language->currentText(), QStringLiteral("C"));
    // The document keeps the value as text; reopening reads it into a new editor.
    LocaleEditor reopened{QVariant()};
    reopened.parameter.readValue(saved.parameter.writeValue(), 81);
    // Reading the value changes the parameter behind the editor's back; refresh() brings the boxes
    // into line with it.
    reopened.editor.refresh();
    QCOMPARE(reopened.language->currentText(), QStringLiteral("C"));
    QCOMPARE(reopened.country->currentText(), saved.country->currentText());
    QCOMPARE(reopened.parameter.toLocale(), QLocale::c());
}

DARTFOLD_TEST_APPLESS_MAIN(TestLocaleParameterWidget)
#include "tst_localeparameterwidget.moc"
