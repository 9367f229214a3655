/*
 * Checks the dialog that offers recent documents, using files whose modification dates are set
 * back by a chosen number of days. Settings last as long as the test object, so init() puts the
 * filter and the startup choice back to known values before each test. listing() stores its own
 * filter before it builds the dialog, and the last test reads the settings after the dialog is
 * gone.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "core/settings.h"
#include "ui/widgets/openrecentdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QDir>
#include <QFile>

namespace {

// A document changed the given number of days ago.
QString makeDocument(const QString &folder, const QString &name, int daysAgo)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<root/>");
    // Written out before the time is set, as a later write of buffered data would make the file
    // new again.
    file.flush();
    // Noon of that day, so that the test never straddles midnight.
    file.setFileTime(QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(12, 0)), QFileDevice::FileModificationTime);
    return path;
}

} // namespace

class TestOpenRecentDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listing_data();
    void listing();
    void cancelKeepsStartupChoice();

private:
    TestApplication m_application;
};

void TestOpenRecentDialog::init()
{
    Settings *store = m_application.application()->settings();
    store->setOpenRecentFilter(0);
    // Differs from the 0 chosen in the cancel test, so the change shows.
    store->setOpenPreviousAtStart(2);
}

void TestOpenRecentDialog::listing_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("names");

    // Newest first; the open document, a missing file and a second spelling are left out.
    QTest::newRow("all") << 0 << QStringList{"week.transform", "month.transform", "old.transform"};
    // The limit is inclusive: 30 days old stays, 31 is left out.
    QTest::newRow("30 days") << 1 << QStringList{"week.transform", "month.transform"};
    QTest::newRow("7 days") << 2 << QStringList{"week.transform"};
}

void TestOpenRecentDialog::listing()
{
    QFETCH(int, filter);
    QFETCH(QStringList, names);

    const QString folder = m_application.folder();
    const QString week = makeDocument(folder, QStringLiteral("week.transform"), 7);
    const QString month = makeDocument(folder, QStringLiteral("month.transform"), 30);
    const QString old = makeDocument(folder, QStringLiteral("old.transform"), 31);
    const QString open = makeDocument(folder, QStringLiteral("open.transform"), 0);
    m_application.application()->settings()->setOpenRecentFilter(filter);
    // Deliberately out of order, with one path that was never created and one listed twice.
    const QStringList recent{old, week, QDir(folder).filePath(QStringLiteral("gone.transform")), open, month, week};
    OpenRecentDialog dialog(nullptr, recent, open);
    QCOMPARE(dialog.rowCount(), names.size());
    QStringList shown;
    const QTreeWidget *tree = dialog.findChild<QTreeWidget *>();
    for (int row = 0; row < tree->topLevelItemCount(); ++row)
        shown.append(tree->topLevelItem(row)->text(0));
    QCOMPARE(shown, names);
    // The newest document is selected from the start.
    QCOMPARE(dialog.selectedFile(), week);
}

void TestOpenRecentDialog::cancelKeepsStartupChoice()
{
    {
        OpenRecentDialog dialog(nullptr, {}, QString());
        QCOMPARE(dialog.selectedFile(), QString());
        // With nothing to open, OK is disabled.
        QVERIFY(!dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
        dialog.findChild<QComboBox *>(QStringLiteral("m_startOpenComboBox"))->setCurrentIndex(0);
        dialog.reject();
    }
    // The choice went from 2 to 0 and was kept although the dialog was rejected.
    QCOMPARE(m_application.application()->settings()->openPreviousAtStart(), 0);
}

DARTFOLD_TEST_APPLESS_MAIN(TestOpenRecentDialog)
#include "tst_openrecentdialog.moc"
