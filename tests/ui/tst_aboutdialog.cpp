/*
 * Checks that the about dialog shows the processed row total and its start date as the settings
 * hold them, and that each line edit is wide enough for its text. Each case stores its values
 * first and builds the dialog afterwards, then compares the finished text.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/settings.h"
#include "ui/widgets/aboutdialog.h"

#include <QLineEdit>

class TestAboutDialog : public QObject
{
    Q_OBJECT

private slots:
    void processedRows_data();
    void processedRows();

private:
    TestApplication m_application;
};

void TestAboutDialog::processedRows_data()
{
    QTest::addColumn<quint64>("rows");
    QTest::addColumn<QDate>("since");
    QTest::addColumn<QString>("text");

    // A null date formats as empty text, so the line ends right after "since ".
    QTest::newRow("nothing yet") << quint64(0) << QDate() << "0 rows since ";
    QTest::newRow("grouped") << quint64(1234567) << QDate(2026, 3, 4) << "1,234,567 rows since Wednesday, March 4, 2026";
}

void TestAboutDialog::processedRows()
{
    QFETCH(quint64, rows);
    QFETCH(QDate, since);
    QFETCH(QString, text);

    // Digit grouping and the day and month names depend on the locale, so it is fixed before the
    // dialog is built.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Settings *store = m_application.application()->settings();
    store->setTotalRowsProcessed(rows);
    store->setTotalRowsProcessedStartDate(since);
    AboutDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("About Dartfold"));
    const auto *processed = dialog.findChild<QLineEdit *>(QStringLiteral("m_processedLineEdit"));
    QCOMPARE(processed->text(), text);
    for (const QLineEdit *field : dialog.findChildren<QLineEdit *>())
        QVERIFY(field->minimumWidth() >= field->fontMetrics().horizontalAdvance(field->text()));
}

DARTFOLD_TEST_APPLESS_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
