/*
 * Drives the table of replace terms through its buttons, keys, cell editors and the clipboard, and
 * checks what ends up in the parameter. A test builds a ReplaceEditor with starting terms, makes
 * one edit, and then compares the stored terms or document text, the recorded undo steps and the
 * change signals. An edit that changes something must give one step and one signal; one that
 * changes nothing must give neither. The fixture is new for each run of a test, but the
 * application object and the clipboard are shared, so tests set or clear those before relying on
 * them.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/replacetablewidget.h"
#include "ui/parameters/replacetermsparameterwidget.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

using Terms = QList<ReplaceTerm>;

// Holds one editor and its parameter. The editor keeps a pointer to the parameter, so the
// parameter is declared first and destroyed after it.
struct ReplaceEditor
{
    ReplaceEditor()
        : parameter(ParameterKind::ReplaceTerms, QStringLiteral("Replace"), QStringLiteral("Replace"),
                    replaceTermsToVariant(defaultReplaceTerms()))
    {
    }
    // The terms go into the parameter before the editor exists, and the spy is attached after it,
    // so loading is not counted as a change. Recorded undo steps are not cleared here: building
    // must not record one, which showsStoredTerms() checks.
    void build(const Terms &terms)
    {
        parameter.setValue(replaceTermsToVariant(terms));
        editor = std::make_unique<ReplaceTermsParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &ReplaceTermsParameterWidget::parameterValueChanged);
        editor->resize(600, 300);
        editor->show();
    }
    ReplaceTableWidget *table() const { return editor->table(); }
    // Column 0 holds the match type box, columns 1 and 2 the text to replace and the replacement.
    // The cast gives null for a row that does not exist or a cell of another type, and the tests
    // use the result unchecked.
    QComboBox *matchType(int row) const { return qobject_cast<QComboBox *>(table()->cellWidget(row, 0)); }
    QLineEdit *edit(int row, int column) const { return qobject_cast<QLineEdit *>(table()->cellWidget(row, column)); }
    // Buttons are found by the start of their tool tip, so rewording a tool tip means changing the
    // tests that name it.
    QToolButton *button(const char *toolTipStart) const
    {
        return toolButton(editor.get(), QString::fromLatin1(toolTipStart));
    }
    // Adds whole rows to the selection one range at a time, which allows gaps such as rows 0 and
    // 2. Clearing first keeps an earlier selection from mixing in.
    void selectRows(const QList<int> &rows) const
    {
        table()->clearSelection();
        for (int row : rows)
            table()->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 2), true);
    }
    Terms storedTerms() const { return parameter.toReplaceTerms(); }

    UndoRecorder window;
    Parameter parameter;
    std::unique_ptr<ReplaceTermsParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

// One value for each way of editing. A new one needs a case in the switch of editIsOneUndoStep()
// as well as a data row, or the row would edit nothing and fail.
enum class Edit { Add, InsertKey, MoveUp, MoveDown, Remove, BackspaceKey, Clear, ChooseType, TypeReplace, TypeWith,
                  Paste };

// The number in front is the match type: 0 shows as "Text", 2 as "Regex" and 3 as "Empty". The
// last term carries a text although its type does not use it, to show that the text is kept.
const Terms threeTerms{{0, QStringLiteral("a"), QStringLiteral("b")},
                       {2, QStringLiteral("x+"), QStringLiteral("y")},
                       {3, QStringLiteral("kept"), QStringLiteral("-")}};

} // namespace
// Test data columns need their types known to the meta-type system. The declarations must be
// outside any namespace and before the first use; the one for ReplaceTerm also makes lists of
// terms usable.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(ReplaceTerm)

class TestReplaceTermsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void showsStoredTerms();
    void newTransformHasOneEmptyTerm();
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();
    void buttonsFollowSelection_data();
    void buttonsFollowSelection();
    void deleteKeysWithoutSelection();
    void copyThenPasteDuplicates();
    void paste_data();
    void paste();

private:
    TestApplication m_application;
};

void TestReplaceTermsParameterWidget::showsStoredTerms()
{
    ReplaceEditor fixture;
    fixture.build(threeTerms);
    QCOMPARE(fixture.table()->rowCount(), 3);
    QCOMPARE(fixture.matchType(1)->currentText(), QStringLiteral("Regex"));
    // Eleven entries match the type numbers 0 to 10 that pasting accepts.
    QCOMPARE(fixture.matchType(2)->count(), 11);
    QCOMPARE(fixture.matchType(2)->currentText(), QStringLiteral("Empty"));
    QCOMPARE(fixture.edit(1, 1)->text(), QStringLiteral("x+"));
    // "Empty" needs no text to replace; the text stays.
    QVERIFY(fixture.edit(1, 1)->isEnabled());
    QVERIFY(!fixture.edit(2, 1)->isEnabled());
    QCOMPARE(fixture.edit(2, 1)->text(), QStringLiteral("kept"));
    // The value read back from the cell widgets equals the stored one, so showing terms does not
    // alter them.
    QCOMPARE(fixture.editor->value(), fixture.parameter.value());
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
}

void TestReplaceTermsParameterWidget::newTransformHasOneEmptyTerm()
{
    ReplaceEditor fixture;
    fixture.build(defaultReplaceTerms());
    QCOMPARE(fixture.table()->rowCount(), 1);
    QCOMPARE(fixture.matchType(0)->currentText(), QStringLiteral("Text"));
    QVERIFY(fixture.edit(0, 1)->text().isEmpty());
    QVERIFY(fixture.edit(0, 2)->text().isEmpty());
}

// The expected document is a flat list with three fields for each term: match type, text,
// replacement. Special characters are percent-encoded within a field, so "x+" is written as
// "x%2B".
void TestReplaceTermsParameterWidget::editIsOneUndoStep_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("document");

    const QStringList a{"0", "a", "b"};
    const QStringList x{"2", "x%2B", "y"};
    const QStringList kept{"3", "kept", "-"};
    // An added term starts as type 0 with empty texts, even though the term before it has type 3.
    QTest::newRow("add") << Edit::Add << a + x + kept + QStringList{"0", "", ""};
    QTest::newRow("Insert key") << Edit::InsertKey << a + x + kept + QStringList{"0", "", ""};
    // Rows 1 and 2 pass the first term as a block: a, x, kept becomes x, kept, a.
    QTest::newRow("move up") << Edit::MoveUp << x + kept + a;
    QTest::newRow("move down") << Edit::MoveDown << kept + a + x;
    QTest::newRow("remove") << Edit::Remove << x;
    QTest::newRow("Backspace key") << Edit::BackspaceKey << x;
    // With no terms left the document is an empty text, not a term with three empty fields.
    QTest::newRow("clear") << Edit::Clear << QStringList{""};
    // The new type takes the place of 2, while "x+" stays in the document although its field is
    // now disabled.
    QTest::newRow("choose a match type") << Edit::ChooseType << a + QStringList{"10", "x%2B", "y"} + kept;
    QTest::newRow("type the text to replace") << Edit::TypeReplace << QStringList{"0", "a%20", "b"} + x + kept;
    QTest::newRow("type the replacement") << Edit::TypeWith << a + x + QStringList{"3", "kept", "-%25"};
    QTest::newRow("paste") << Edit::Paste << a + x + kept + QStringList{"5", "%2C", "%22"};
}

void TestReplaceTermsParameterWidget::editIsOneUndoStep()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, document);

    ReplaceEditor fixture;
    fixture.build(threeTerms);
    ReplaceTableWidget *table = fixture.table();
    switch (edit) {
    case Edit::Add:
        fixture.button("Add a replace")->click();
        break;
    case Edit::InsertKey:
        QTest::keyClick(table, Qt::Key_Insert);
        break;
    case Edit::MoveUp:
        fixture.selectRows({1, 2});
        fixture.button("Move selected replace term(s) up")->click();
        // The selection moves with the terms, so pressing the button again would continue with the
        // same ones.
        QCOMPARE(table->selectedRows(), (QList<int>{0, 1}));
        break;
    case Edit::MoveDown:
        fixture.selectRows({0, 1});
        fixture.button("Move selected replace term(s) down")->click();
        QCOMPARE(table->selectedRows(), (QList<int>{1, 2}));
        break;
    case Edit::Remove:
        fixture.selectRows({0, 2});
        fixture.button("Remove selected")->click();
        break;
    case Edit::BackspaceKey:
        fixture.selectRows({0, 2});
        QTest::keyClick(table, Qt::Key_Backspace);
        break;
    case Edit::Clear:
        fixture.button("Remove all")->click();
        break;
    case Edit::ChooseType:
        // Setting the index in code sends the same index change signal as a choice by the user.
        // Type 10 also needs no text, hence the disabled field.
        fixture.matchType(1)->setCurrentIndex(10);
        QVERIFY(!fixture.edit(1, 1)->isEnabled());
        break;
    case Edit::TypeReplace:
        // Puts the cursor at the end without selecting, so the space is appended and "a" becomes
        // "a ". With the text selected, the key would replace it.
        fixture.edit(0, 1)->end(false);
        QTest::keyClick(fixture.edit(0, 1), Qt::Key_Space);
        break;
    case Edit::TypeWith:
        fixture.edit(2, 2)->end(false);
        // The percent sign is itself the escape character, so "-%" must be written as "-%25".
        QTest::keyClick(fixture.edit(2, 2), Qt::Key_Percent);
        break;
    case Edit::Paste:
        // The quoted fields read as a comma and a single quotation mark, because a doubled quote
        // inside quotes stands for one. A plain split at commas would give the wrong fields.
        setClipboardText(QStringLiteral("5,\",\",\"\"\"\""));
        fixture.button("Paste in")->click();
        break;
    }
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Replace' change")});
    // The step must also be closed, not just opened, or later edits would run into it.
    QCOMPARE(fixture.window.finished, 1);
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.changes->first().first().toBool(), true);
    QCOMPARE(fixture.parameter.writeValue(), documentText(document));
}

void TestReplaceTermsParameterWidget::buttonsFollowSelection_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");

    QTest::newRow("none") << QList<int>() << false << false << false;
    QTest::newRow("first") << QList<int>{0} << true << false << true;
    QTest::newRow("middle") << QList<int>{1} << true << true << true;
    QTest::newRow("last") << QList<int>{2} << true << true << false;
    // Row 0 cannot go up and row 2 cannot go down, so both moves are off: one selected row at the
    // edge blocks the move for the whole selection.
    QTest::newRow("first and last") << QList<int>{0, 2} << true << false << false;
}

void TestReplaceTermsParameterWidget::buttonsFollowSelection()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, remove);
    QFETCH(bool, up);
    QFETCH(bool, down);

    ReplaceEditor fixture;
    fixture.build(threeTerms);
    fixture.selectRows(selected);
    QCOMPARE(fixture.button("Remove selected")->isEnabled(), remove);
    QCOMPARE(fixture.button("Move selected replace term(s) up")->isEnabled(), up);
    QCOMPARE(fixture.button("Move selected replace term(s) down")->isEnabled(), down);
    // Adding and removing all do not depend on the selection, so they stay enabled in all of these
    // cases.
    QVERIFY(fixture.button("Add a replace")->isEnabled());
    QVERIFY(fixture.button("Remove all")->isEnabled());
}

void TestReplaceTermsParameterWidget::deleteKeysWithoutSelection()
{
    ReplaceEditor fixture;
    fixture.build(threeTerms);
    // Clearing the selection in Qt leaves the current cell alone, so this also checks that the
    // keys go by the selected rows and not by the current one.
    fixture.table()->clearSelection();
    QTest::keyClick(fixture.table(), Qt::Key_Delete);
    QTest::keyClick(fixture.table(), Qt::Key_Backspace);
    QCOMPARE(fixture.table()->rowCount(), 3);
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
}

void TestReplaceTermsParameterWidget::copyThenPasteDuplicates()
{
    const Terms terms{{2, QStringLiteral("a|b"), QStringLiteral("x")}, {0, QStringLiteral("a,b"), QStringLiteral("c")}};
    ReplaceEditor fixture;
    fixture.build(terms);
    // Nothing has been selected at this point, and the copy takes all terms.
    QVERIFY(fixture.button("Copy replacement")->isEnabled());
    fixture.button("Copy replacement")->click();
    // Lines are separated by a carriage return and line feed, with none at the end. "a,b" is
    // quoted because it contains the separator; "a|b" needs no quotes.
    QCOMPARE(clipboardText(), QStringLiteral("2,a|b,x\r\n0,\"a,b\",c"));
    fixture.button("Paste in")->click();
    // Pasted terms go after the existing ones, and both arrive in one undo step.
    QCOMPARE(fixture.storedTerms(), terms + terms);
    QCOMPARE(fixture.window.prepared.size(), 1);
}

// A pasted line may have fewer than three fields. What it lacks is taken from the last term in the
// table, or from an empty type 0 term if the table has none.
void TestReplaceTermsParameterWidget::paste_data()
{
    QTest::addColumn<Terms>("before");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<Terms>("added");
    QTest::addColumn<QString>("message");

    const Terms regex{{2, QStringLiteral("r"), QStringLiteral("z")}};
    QTest::newRow("two columns keep the match type") << regex << QStringLiteral("foo,bar")
                                                     << Terms{{2, QStringLiteral("foo"), QStringLiteral("bar")}}
                                                     << QString();
    // The last term supplies the replacement "bar"; the "z" of the term before it plays no part.
    QTest::newRow("one column after a pasted term")
        << regex + Terms{{2, QStringLiteral("foo"), QStringLiteral("bar")}} << QStringLiteral("p\nq")
        << Terms{{2, QStringLiteral("p"), QStringLiteral("bar")}, {2, QStringLiteral("q"), QStringLiteral("bar")}}
        << QString();
    QTest::newRow("one column") << regex << QStringLiteral("p\nq")
                                << Terms{{2, QStringLiteral("p"), QStringLiteral("z")},
                                         {2, QStringLiteral("q"), QStringLiteral("z")}}
                                << QString();
    QTest::newRow("match type 7 is Symbols") << Terms() << QStringLiteral("7,s,t")
                                             << Terms{{7, QStringLiteral("s"), QStringLiteral("t")}} << QString();
    QTest::newRow("into an empty table") << Terms() << QStringLiteral("only")
                                         << Terms{{0, QStringLiteral("only"), QString()}} << QString();
    QTest::newRow("empty clipboard") << regex << QString() << Terms() << QString();
    // The first line is valid on its own, yet nothing is added: a bad type number in a later line
    // rejects the whole paste. 12 is above the highest type, 10.
    QTest::newRow("match type out of range")
        << regex << QStringLiteral("1,a,b\n12,c,d") << Terms()
        << QStringLiteral("Nothing was pasted: in line 2, '12' is not a match type number from 0 to 10.");
    QTest::newRow("match type not a number")
        << regex << QStringLiteral("abc,c,d") << Terms()
        << QStringLiteral("Nothing was pasted: in line 1, 'abc' is not a match type number from 0 to 10.");
}

void TestReplaceTermsParameterWidget::paste()
{
    QFETCH(Terms, before);
    QFETCH(QString, clipboard);
    QFETCH(Terms, added);
    QFETCH(QString, message);

    // The messages are collected in the application object shared by the data rows, so those of an
    // earlier row have to go first.
    m_application.messages.clear();
    ReplaceEditor fixture;
    fixture.build(before);
    setClipboardText(clipboard);
    fixture.table()->onPaste();
    QCOMPARE(fixture.storedTerms(), before + added);
    // However many lines are pasted, there is one signal, and none if nothing was added.
    QCOMPARE(fixture.changes->count(), added.isEmpty() ? 0 : 1);
    QCOMPARE(m_application.messages.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QVERIFY2(m_application.messages.first().text.startsWith(message),
                 qPrintable(m_application.messages.first().text));
}

DARTFOLD_TEST_APPLESS_MAIN(TestReplaceTermsParameterWidget)
#include "tst_replacetermsparameterwidget.moc"
