// The help window opened from the Help button of a modal window: it takes
// keys while that window is open, and stays when it closes.
#include <QtTest>

#include "../core/testapplication.h"
#include "io/schema.h"
#include "ui/panels/fixedwidthmanualdialog.h"
#include "ui/panels/localedialog.h"
#include "ui/panels/metainfotextdialog.h"
#include "ui/panels/schemadialog.h"
#include "ui/widgets/fileextensiontypedialog.h"
#include "ui/widgets/helpviewer.h"
#include "ui/widgets/preferencesdialog.h"
#include "testwaits.h"

#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

using DialogMaker = std::function<QDialog *()>;

// Clicks the window's Help button as a person does and reports whether the
// help window that opens scrolls to its end on the End key, sent as the
// keyboard sends it (so a window blocked by a modal one never gets it).
bool helpTakesKeys(QDialog *dialog, QPointer<HelpViewer> &viewer)
{
    QPushButton *help = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Help);
    if (!help)
        return false;
    QTest::mouseClick(help, Qt::LeftButton);
    viewer = HelpViewer::instance();
    if (!viewer->isVisible() || !QTest::qWaitForWindowExposed(viewer, testWaitMs))
        return false;
    viewer->resize(300, 150);
    viewer->verticalScrollBar()->setValue(0);
    QTest::keyClick(viewer->windowHandle(), Qt::Key_End);
    return viewer->verticalScrollBar()->maximum() > 0
           && viewer->verticalScrollBar()->value() == viewer->verticalScrollBar()->maximum();
}

} // namespace

Q_DECLARE_METATYPE(DialogMaker)

class TestHelpViewer : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void helpBesideModalWindow_data();
    void helpBesideModalWindow();
    void helpBesideNestedModalWindows();

private:
    TestApplication m_application;
};

void TestHelpViewer::cleanup()
{
    HelpViewer::instance()->hide();
}

void TestHelpViewer::helpBesideModalWindow_data()
{
    QTest::addColumn<DialogMaker>("make");
    QTest::newRow("Preferences") << DialogMaker([] { return new PreferencesDialog(nullptr); });
    QTest::newRow("locale") << DialogMaker([] { return new LocaleDialog(nullptr, QLocale::c()); });
    QTest::newRow("schema") << DialogMaker([] { return new SchemaDialog(nullptr, Schema(), {QStringLiteral("a")}); });
    QTest::newRow("fixed width columns")
        << DialogMaker([] { return new FixedWidthManualDialog(nullptr, {2, 3}, {QStringLiteral("ab123")}); });
    QTest::newRow("meta information")
        << DialogMaker([] { return new MetaInfoTextDialog(nullptr, QString(), QString(), true, true); });
    QTest::newRow("file extension type")
        << DialogMaker([] { return new FileExtensionTypeDialog(nullptr, QStringLiteral("dat"), {0}); });
}

void TestHelpViewer::helpBesideModalWindow()
{
    QFETCH(DialogMaker, make);

    std::unique_ptr<QDialog> dialog(make());
    QPointer<HelpViewer> viewer;
    bool tookKeys = false;
    bool cancelled = false;
    QTimer::singleShot(0, dialog.get(), [&] {
        tookKeys = helpTakesKeys(dialog.get(), viewer);
        // The window itself still answers: Cancel, clicked as a person does, closes it.
        QPushButton *cancel = dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel);
        QWindow *window = dialog->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          window->mapFromGlobal(cancel->mapToGlobal(cancel->rect().center())));
        cancelled = !dialog->isVisible();
        dialog->reject();
    });
    dialog->exec();
    QVERIFY(tookKeys);
    QVERIFY(cancelled);

    // The help outlives the window that opened it, and still takes keys.
    dialog.reset();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QTest::keyClick(viewer->windowHandle(), Qt::Key_Home);
    QCOMPARE(viewer->verticalScrollBar()->value(), 0);
}

void TestHelpViewer::helpBesideNestedModalWindows()
{
    QDialog outer;
    auto *open = new QPushButton(QStringLiteral("More..."), &outer);
    auto *layout = new QVBoxLayout(&outer);
    layout->addWidget(open);
    std::unique_ptr<QDialog> inner;
    QPointer<HelpViewer> viewer;
    bool tookKeysInside = false;
    bool tookKeysAfter = false;
    QObject::connect(open, &QPushButton::clicked, &outer, [&] {
        inner.reset(new PreferencesDialog(&outer));
        QTimer::singleShot(0, inner.get(), [&] {
            tookKeysInside = helpTakesKeys(inner.get(), viewer);
            inner->reject();
        });
        inner->exec();
        inner.reset();
        // Back in the outer window, which is still modal.
        if (viewer && viewer->isVisible()) {
            QTest::keyClick(viewer->windowHandle(), Qt::Key_Home);
            tookKeysAfter = viewer->verticalScrollBar()->value() == 0;
        }
        outer.reject();
    });
    QTimer::singleShot(0, open, [open] { QTest::mouseClick(open, Qt::LeftButton); });
    outer.exec();
    QVERIFY(tookKeysInside);
    QVERIFY(tookKeysAfter);
}

DARTFOLD_TEST_APPLESS_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
