// The If rules editor end to end: rules made with the editor as a user makes
// them, saved in a document with a CSV input and output, run by the real
// program with "-cli".
#include <QtTest>

#include "core/enums.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/parameter.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"
#include "ui/parameters/ifparameterwidget.h"
#include "ui/parameters/iftablewidget.h"
#include "ui/parameters/singlecolumnfilteredwidget.h"

#include "../core/testapplication.h"
#include "onetransformdocument.h"
#include "programrun.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Feeds six rows of people through an If transform whose rules are entered through the editor's
// widgets, then compares the bytes the program writes. The set-up registers the transform kinds
// and writes the CSV; the test builds a scene on that file, edits the rules in the scene's own
// transform, saves the scene and gives the saved document to the runner. Rows are addressed by
// number and shift as clauses are added, so the order of the editing calls matters.
const QByteArray peopleCsv = "name,city,score\n"
                             "Dora,\"Oslo, NO\",7\n"
                             "Ann,Bergen,12\n"
                             "Carl,OSLO,7\n"
                             "Bob,\"Lyon, FR\",12\n"
                             "Eve,Paris,3.5\n"
                             "Abe,Rome,12\n";

// Borrows the editor, which must outlive it. Cell widgets are looked up again on each call, since
// adding or moving clauses changes which row they sit in.
class RulesTyping
{
public:
    explicit RulesTyping(IfParameterWidget *editor) : m_editor(editor) {}

    IfTableWidget *table() const { return m_editor->table(); }
    void chooseColumn(int row, int position) const
    {
        qobject_cast<SingleColumnFilteredWidget *>(table()->cellWidget(row, IfTableWidget::ColumnColumn))
            ->setCurrentIndex(position);
    }
    void chooseOperator(int row, ComparisonOperator op) const
    {
        // Uses the enum value as the combo box index, so the box must list the operators in the
        // order of ComparisonOperator.
        qobject_cast<QComboBox *>(table()->cellWidget(row, IfTableWidget::OperatorColumn))->setCurrentIndex(int(op));
    }
    // Into the Value cell of a condition row, or the text of a THEN or ELSE row.
    void type(int row, const QString &text) const
    {
        const int kind = table()->rowKind(row);
        const int column = kind == IfTableWidget::Then || kind == IfTableWidget::Else ? IfTableWidget::ColumnColumn
                                                                                      : IfTableWidget::ValueColumn;
        auto *line = qobject_cast<QLineEdit *>(table()->cellWidget(row, column));
        line->setFocus();
        // Key events edit the line as a keyboard does, so textEdited is emitted, which setText
        // would not do. The keys insert at the cursor and do not replace text already there.
        QTest::keyClicks(line, text);
    }
    void select(int row) const
    {
        // setRangeSelected adds to what is selected, so the old selection has to go first for the
        // next button to act on this row alone.
        table()->clearSelection();
        table()->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, 3), true);
    }
    // Finds the button by how its tooltip begins, so the texts passed in must follow the editor's
    // wording. If none matches, the test fails with the wanted text as its message.
    void click(const QString &toolTipStart) const
    {
        const QList<QToolButton *> buttons = m_editor->findChildren<QToolButton *>();
        for (QToolButton *button : buttons) {
            if (button->toolTip().startsWith(toolTipStart)) {
                button->click();
                return;
            }
        }
        QFAIL(qPrintable(toolTipStart));
    }

private:
    IfParameterWidget *m_editor;
};

} // namespace

class TestIfEditorRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void editedRulesRun();

private:
    TestApplication m_application;
    ProgramRunner m_runner;
};

void TestIfEditorRun::initTestCase()
{
    // The registry can be local because the prototypes are installed on the application object,
    // which lives as long as the test object.
    TransformRegistry registry;
    registerTransformKinds(registry);
    registry.installPrototypes(*m_application.application());
    m_runner.writeFile(QStringLiteral("people.csv"), peopleCsv);
}

void TestIfEditorRun::editedRulesRun()
{
    OneTransformScene made(m_runner.path(QStringLiteral("people.csv")), QStringLiteral("If"),
                           m_runner.path(QStringLiteral("graded.csv")));
    QVERIFY2(made.error.isEmpty(), qPrintable(made.error));
    Transform *transform = made.transform();
    // Lets the typed "oslo" match both "Oslo, NO" and "OSLO" in the data.
    transform->optionByName(QStringLiteral("Case_Sensitive"))->setValue(false);

    IfParameterWidget editor(nullptr, transform->optionByName(QStringLiteral("If")));
    editor.show();
    RulesTyping rules(&editor);
    // IF score > 10 THEN big
    rules.chooseColumn(0, 3);
    rules.chooseOperator(0, ComparisonOperator::GreaterThan);
    rules.type(0, QStringLiteral("10"));
    rules.type(1, QStringLiteral("big"));
    // ELSE IF score > 5 AND city contains oslo THEN medium
    rules.click(QStringLiteral("Add an ELSE IF"));
    // The new clause took rows 2 and 3 and pushed ELSE down to row 4. Position 3 is score, the
    // third CSV column, and position 2 is city, so the file's columns count from 1 here.
    rules.chooseColumn(2, 3);
    rules.chooseOperator(2, ComparisonOperator::GreaterThan);
    rules.type(2, QStringLiteral("5"));
    // Add an AND works from the selected row: the new condition lands in row 3, so this clause's
    // THEN moves to row 4 and ELSE to row 5.
    rules.select(2);
    rules.click(QStringLiteral("Add an AND"));
    rules.chooseColumn(3, 2);
    rules.type(3, QStringLiteral("oslo"));
    rules.type(4, QStringLiteral("medium"));
    // ELSE IF any cell matches ^[CE] THEN "CE: " and the city, moved above the clause before it.
    rules.table()->clearSelection();
    // With nothing selected the clause goes in after the last one, as rows 5 and 6, and ELSE
    // becomes row 7. Its column is left as it starts out, which matches any cell.
    rules.click(QStringLiteral("Add an ELSE IF"));
    rules.chooseOperator(5, ComparisonOperator::MatchesRegex);
    rules.type(5, QStringLiteral("^[CE]"));
    rules.type(6, QStringLiteral("CE: $(city)"));
    rules.type(7, QStringLiteral("small"));
    // The clause order becomes score > 10, then the regex, then score > 5 with oslo. Carl shows
    // that the move took effect, as he meets both of the last two.
    rules.select(5);
    rules.click(QStringLiteral("Move selected IF/ELSE IF(s) up"));

    const QString document = m_runner.path(QStringLiteral("graded.transform"));
    const QString error = made.save(document);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const ProgramResult result = m_runner.run({document, QStringLiteral("-cli")});
    // Checked before the exit code, which means nothing for a program that did not finish.
    QVERIFY(result.finished);
    QVERIFY2(result.exitCode == 0, qPrintable(result.standardError + result.standardOutput));
    // The first clause that holds decides. Dora has 7, which is not above 10, no cell starting
    // with C or E, and oslo in her city: medium. Carl also has 7 and oslo, but the regex now comes
    // first: "CE: OSLO". Eve's 3.5 fails both score tests and her name matches. Scores compare as
    // numbers; as text, 7 would be above 10. Cities with a comma must come back quoted.
    QCOMPARE(m_runner.readFile(QStringLiteral("graded.csv")), QByteArray("name,city,score,If\n"
                                                                        "Dora,\"Oslo, NO\",7,medium\n"
                                                                        "Ann,Bergen,12,big\n"
                                                                        "Carl,OSLO,7,CE: OSLO\n"
                                                                        "Bob,\"Lyon, FR\",12,big\n"
                                                                        "Eve,Paris,3.5,CE: Paris\n"
                                                                        "Abe,Rome,12,big\n"));
}

DARTFOLD_TEST_APPLESS_MAIN(TestIfEditorRun)
#include "tst_ifeditorrun.moc"
