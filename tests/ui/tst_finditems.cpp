/*
 * Tests the find dialog against a small scene of nodes. The search is set through the dialog's own
 * line edit, combo box and check boxes, and the outcome is read from its results line and from the
 * scene's selection. The dialog takes its starting choices from the application's settings, which
 * all tests share, so init() puts them back first. Some tests cover the wording of the results
 * line, the others how the selection moves through the matches.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "core/settings.h"
#include "ui/widgets/finditemsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Finds a check box by its object name, so renaming one in the dialog breaks these tests at run
// time, not when compiling.
QCheckBox *box(const FindItemsDialog &dialog, const char *name)
{
    return dialog.findChild<QCheckBox *>(QLatin1String(name));
}

// The text is compared in full, including the & that marks the shortcut key, as in "Select &All".
QPushButton *button(const FindItemsDialog &dialog, const QString &text)
{
    for (QPushButton *candidate : dialog.findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

} // namespace

class TestFindItems : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void resultsLine_data();
    void resultsLine();
    void stepsWrapAround();
    void nothingFoundClearsSelection();

private:
    TestApplication m_application;
};

// QtTest calls this before every test function and every data row.
void TestFindItems::init()
{
    // Every window starts from the defaults.
    Settings *store = m_application.application()->settings();
    store->setFindText(QString());
    store->setFindAllAny(0);
    store->setFindInNames(true);
    store->setFindInIds(false);
    store->setFindInComments(false);
    store->setFindOfInputs(true);
    store->setFindOfTransforms(true);
    store->setFindOfOutputs(true);
    store->setFindOfNotes(true);
}

void TestFindItems::resultsLine_data()
{
    QTest::addColumn<QString>("text");
    // Object names of the check boxes to switch off; the rest stay at the defaults from init().
    QTest::addColumn<QStringList>("uncheck");
    QTest::addColumn<int>("matching");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("comboShown");

    // Spaces alone count as no search term.
    QTest::newRow("spaces only") << "   " << QStringList() << 0 << "Type one or more search terms" << false;
    QTest::newRow("one term") << "sales" << QStringList() << 0 << "Find items matching \"sales\" IN names" << false;
    // Two spaces between the terms must not give an empty third one. Index 1 of the combo box
    // joins terms with OR, and the box is on show only when there is more than one term to join.
    QTest::newRow("two terms, any")
        << "sales  2023" << QStringList() << 1 << "Find items matching \"sales\" OR \"2023\" IN names" << true;
    // Both the places to search and the kinds of item are missing here; the line asks for the
    // places first.
    QTest::newRow("nothing to search in")
        << "x" << QStringList{"m_inNamesCheckBox", "m_inputsCheckBox", "m_transformsCheckBox",
                              "m_outputsCheckBox", "m_notesCheckBox"}
        << 0 << "Choose what to search in" << false;
    QTest::newRow("no kind of item") << "x"
                                     << QStringList{"m_inputsCheckBox", "m_transformsCheckBox",
                                                    "m_outputsCheckBox", "m_notesCheckBox"}
                                     << 0 << "Choose type(s) of item to search" << false;
}

void TestFindItems::resultsLine()
{
    QFETCH(QString, text);
    QFETCH(QStringList, uncheck);
    QFETCH(int, matching);
    QFETCH(QString, line);
    QFETCH(bool, comboShown);

    // The scene is declared before the dialog that points to it, so it is destroyed after it.
    TestScene scene;
    FindItemsDialog dialog(nullptr, &scene);
    dialog.findChild<QLineEdit *>()->setText(text);
    dialog.findChild<QComboBox *>()->setCurrentIndex(matching);
    for (const QString &name : uncheck)
        box(dialog, qPrintable(name))->setChecked(false);
    QCOMPARE(dialog.resultsText(), line);
    // The dialog is never shown, so isVisible() would be false for everything in it. isVisibleTo()
    // tells whether the box would appear with the dialog.
    QCOMPARE(dialog.findChild<QComboBox *>()->isVisibleTo(&dialog), comboShown);
    // The button is usable just when the line describes a search, and those lines start with
    // "Find".
    QCOMPARE(button(dialog, QStringLiteral("Select &All"))->isEnabled(), line.startsWith(QLatin1String("Find")));
}

void TestFindItems::stepsWrapAround()
{
    TestScene scene;
    Node *first = scene.placeInput(QPointF(100, 100));
    first->setComment(QStringLiteral("Sales of 2023"));
    // Lies between the two matches and must be passed over.
    scene.placeInput(QPointF(100, 300))->setComment(QStringLiteral("other"));
    Node *second = scene.placeOutput(QPointF(500, 100));
    second->setComment(QStringLiteral("sales"));
    FindItemsDialog dialog(nullptr, &scene);
    box(dialog, "m_inCommentsCheckBox")->setChecked(true);
    dialog.findChild<QLineEdit *>()->setText(QStringLiteral("SALES"));
    // The search ignores case, and the order of this list is the order in which the steps below
    // go.
    QCOMPARE(dialog.findMatches(), QList<Node *>({first, second}));

    dialog.onSelectNext();
    QCOMPARE(scene.nodes(true), QList<Node *>({first}));
    QCOMPARE(dialog.resultsText(), QStringLiteral("Selected item 1 of 2 item(s) matching \"SALES\" IN names OR comments"));
    dialog.onSelectNext();
    QCOMPARE(scene.nodes(true), QList<Node *>({second}));
    // The second of two matches was selected, so Next starts over at the first.
    dialog.onSelectNext();
    QCOMPARE(scene.nodes(true), QList<Node *>({first}));
    // Going back from the first match leads to the last one.
    dialog.onSelectPrev();
    QCOMPARE(scene.nodes(true), QList<Node *>({second}));

    dialog.onSelectAll();
    QCOMPARE(scene.nodes(true).size(), 2);
    QCOMPARE(dialog.resultsText(), QStringLiteral("Selected 2 item(s) matching \"SALES\" IN names OR comments"));
    // Several selected: Previous starts from the last match.
    dialog.onSelectPrev();
    QCOMPARE(scene.nodes(true), QList<Node *>({second}));
}

void TestFindItems::nothingFoundClearsSelection()
{
    TestScene scene;
    Node *input = scene.placeInput(QPointF(100, 100));
    // Selected beforehand, so the test can see that a search without matches clears the selection
    // instead of leaving it.
    input->setSelected(true);
    FindItemsDialog dialog(nullptr, &scene);
    dialog.findChild<QLineEdit *>()->setText(QStringLiteral("absent"));
    dialog.onSelectAll();
    QVERIFY(scene.nodes(true).isEmpty());
    QCOMPARE(dialog.resultsText(), QStringLiteral("No items matching \"absent\" IN names"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestFindItems)
#include "tst_finditems.moc"
