#include <QtTest>

#include "../core/testapplication.h"
#include "ui/widgets/disableautorundlg.h"
#include "ui/widgets/disableoutputsdlg.h"
#include "ui/widgets/moviedlg.h"
#include "ui/widgets/texteditdlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QStringList buttonTexts(const QDialog &dialog)
{
    QStringList texts;
    for (const QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
        texts.append(button->text());
    texts.sort();
    return texts;
}

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT

private slots:
    void outputQuestions();
    void acceptButtonAccepts();
    void textEditor_data();
    void textEditor();
    void movieKeepsTheArrowCursor();

private:
    TestApplication m_application;
};

void TestNotices::outputQuestions()
{
    const QStringList files{QStringLiteral("/data/a.csv"), QStringLiteral("/data/b.csv")};
    DisableAutoRunDlg autoRun(nullptr, QStringLiteral("/docs/flow.transform"), files);
    QCOMPARE(autoRun.windowTitle(), QStringLiteral("Disable Auto Run"));
    QCOMPARE(autoRun.findChild<QLabel *>()->text(),
             QStringLiteral("Output items in '/docs/flow.transform' write to these file(s):\n\n/data/a.csv\n/data/b.csv"
                            "\n\nDo you wish to disable auto run (you can re-enable it any time)?\n\n"
                            "You can disable this check in 'Preferences'."));
    QCOMPARE(buttonTexts(autoRun), QStringList({"Disable auto run", "Keep auto run enabled"}));

    DisableOutputsDlg outputs(nullptr, QStringLiteral("/docs/flow.transform"), files);
    QCOMPARE(outputs.windowTitle(), QStringLiteral("Disable outputs"));
    QVERIFY(outputs.findChild<QLabel *>()->text().contains(
        QStringLiteral("Do you wish to disable all output items (you can re-enable them at any time)?")));
    QCOMPARE(buttonTexts(outputs), QStringList({"Disable output(s)", "Write to output(s)"}));
}

void TestNotices::acceptButtonAccepts()
{
    DisableOutputsDlg dialog(nullptr, QStringLiteral("/docs/flow.transform"), {QStringLiteral("/a.csv")});
    const auto *box = dialog.findChild<QDialogButtonBox *>();
    for (QAbstractButton *button : box->buttons()) {
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            button->click();
    }
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestNotices::textEditor_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("notes") << "Notes" << false << "Edit the Notes." << "Edit the notes.";
    QTest::newRow("read-only summary") << "Multi file output" << true << "Multi file output" << "Multi file output";
}

void TestNotices::textEditor()
{
    QFETCH(QString, what);
    QFETCH(bool, readOnly);
    QFETCH(QString, title);
    QFETCH(QString, toolTip);

    TextEditDlg dialog(nullptr, what, QStringLiteral("first\tline"), readOnly);
    auto *editor = dialog.findChild<QPlainTextEdit *>();
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(editor->toolTip(), toolTip);
    QCOMPARE(editor->isReadOnly(), readOnly);
    QVERIFY(editor->tabChangesFocus());
    QCOMPARE(dialog.text(), QStringLiteral("first\tline"));
}

void TestNotices::movieKeepsTheArrowCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    {
        MovieDlg dialog(nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    }
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QGuiApplication::restoreOverrideCursor();
}

DARTFOLD_TEST_APPLESS_MAIN(TestNotices)
#include "tst_notices.moc"
