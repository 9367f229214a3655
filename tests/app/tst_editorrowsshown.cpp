// The table editors of a transform's panel as a person meets them: a document
// holding the transform with its rows is opened in the window at the size it
// takes on a large screen (1400 x 900), or maximised on a small one (1366 x
// 768, less the desktop's panels), the item is selected in the scene,
// and the pane shows its panel with options and data. Every row the editor
// holds is in view, without a scroll bar: an editor that asks for the height
// of its rows gets it before the data tabs take the rest.
#include <QtTest>

#include "app/itempane.h"
#include "app/mainwindow.h"
#include "core/appaccess.h"
#include "core/enums.h"
#include "core/verifyrules.h"
#include "graph/connection.h"
#include "graph/graphscene.h"
#include "graph/transformnode.h"
#include "io/inputnode.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "transform/columnoption.h"
#include "transform/filterterms.h"
#include "transform/ifrules.h"
#include "transform/parameter.h"
#include "transform/renameentry.h"
#include "transform/replaceterm.h"
#include "transform/sortlevel.h"
#include "transform/transform.h"
#include "transform/transformregistry.h"
#include "ui/panels/itemwidget.h"
#include "ui/parameters/parameterwidget.h"
#include "ui/parameters/tablewidget.h"
#include "ui/parameters/verifyrulesparameterwidget.h"
#include "ui/parameters/verifyruleswidget.h"

#include "../core/testapplication.h"
#include "programrun.h"
#include "selectedtransform.h"
#include "testwaits.h"
#include "windowfixture.h"

#include <QScrollBar>
#include <QTreeWidgetItemIterator>

namespace {

// Sets the rows of the transform's editor from the columns of its input.
using RowsMaker = TransformOptions;

QList<ColumnId> inputColumns(const Transform *transform, const QString &name, int count)
{
    QList<ColumnId> columns;
    for (int number = 1; number <= count; ++number)
        columns.append(transform->optionByName(name)->columnIdForNumber(number));
    return columns;
}

QVariant levels(const Transform *transform, const QString &name, int count)
{
    QList<SortLevel> levels;
    for (const ColumnId &column : inputColumns(transform, name, count))
        levels.append({column, true});
    return sortLevelsToVariant(levels);
}

// The rows of a table in full view of its viewport.
int rowsInView(const QTableWidget *table)
{
    int shown = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QRect place = table->visualRect(table->model()->index(row, 0));
        shown += place.top() >= 0 && place.bottom() < table->viewport()->height() ? 1 : 0;
    }
    return shown;
}

// The tree's rows that are shown (not hidden, every parent expanded), and
// those of them in full view.
void treeRows(const QTreeWidget *tree, int *shownRows, int *inView)
{
    *shownRows = 0;
    *inView = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        bool shown = !(*it)->isHidden();
        for (const QTreeWidgetItem *parent = (*it)->parent(); shown && parent; parent = parent->parent())
            shown = parent->isExpanded() && !parent->isHidden();
        if (!shown)
            continue;
        ++*shownRows;
        const QRect place = tree->visualItemRect(*it);
        *inView += place.top() >= 0 && place.bottom() < tree->viewport()->height() ? 1 : 0;
    }
}

} // namespace

Q_DECLARE_METATYPE(RowsMaker)

class TestEditorRowsShown : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void tableRowsShown_data();
    void tableRowsShown();
    void verifyRulesShown_data();
    void verifyRulesShown();

private:
    // "<kind>.transform": an input of the file, the transform of the kind
    // with its rows made, an output; opened in a window of the size given,
    // the transform selected. The panel shown, or null.
    ItemWidget *openAndSelect(const QString &kind, const QString &file, const RowsMaker &rows, const QSize &size);

    TestApplication m_application;
    ProgramRunner m_runner;
    std::unique_ptr<MainWindow> m_window;
};

void TestEditorRowsShown::initTestCase()
{
    installWindowKinds(*m_application.application());
    QByteArray wide;
    for (int line = 0; line < 3; ++line) {
        QStringList cells;
        for (int column = 1; column <= 14; ++column)
            cells.append(line == 0 ? QStringLiteral("c%1").arg(column) : QString::number(line * 100 + column));
        wide.append(cells.join(QLatin1Char(',')).toUtf8() + '\n');
    }
    m_runner.writeFile(QStringLiteral("wide.csv"), wide);
    m_runner.writeFile(QStringLiteral("pair.csv"), "id,name\n1,Ann\n2,Bob\n");
}

void TestEditorRowsShown::cleanup()
{
    if (m_window)
        m_window->setWindowModified(false);
    m_window.reset();
}

ItemWidget *TestEditorRowsShown::openAndSelect(const QString &kind, const QString &file, const RowsMaker &rows,
                                               const QSize &size)
{
    const QString document = writeTransformDocument(m_runner.folder(), kind, file, rows);
    ItemWidget *panel = document.isEmpty() ? nullptr : openAndSelectTransform(m_window, document, size);
    if (!panel)
        return nullptr;
    // The pane lays the panel out once it is shown.
    QTest::qWait(100);
    return panel;
}

void TestEditorRowsShown::tableRowsShown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parameter"); // whose editor is counted
    QTest::addColumn<RowsMaker>("rows");
    QTest::addColumn<int>("count");          // the rows the editor holds; -1: as it makes them
    QTest::addColumn<bool>("fits");          // whether the pane has room for them all
    QTest::addColumn<QSize>("size");         // of the window

    const QSize large(1400, 900);
    QTest::newRow("pivot, three levels") << "Pivot" << "Rows" << RowsMaker([](Transform *transform) {
        transform->optionByName(QStringLiteral("Rows"))->setValue(levels(transform, QStringLiteral("Rows"), 3));
    }) << 3 << true << large;
    // Maximised on a 1366 x 768 screen, below a desktop panel of 40 or 28
    // pixels; the one level of the columns table below.
    for (const QSize &small : {QSize(1366, 728), QSize(1366, 740)}) {
        QTest::addRow("pivot, three levels, %d x %d", small.width(), small.height())
            << "Pivot" << "Rows" << RowsMaker([](Transform *transform) {
                   transform->optionByName(QStringLiteral("Rows"))
                       ->setValue(levels(transform, QStringLiteral("Rows"), 3));
                   transform->optionByName(QStringLiteral("Columns"))
                       ->setValue(levels(transform, QStringLiteral("Columns"), 1));
               })
            << 3 << true << small;
    }
    QTest::newRow("sort, eight levels") << "Sort" << "Columns" << RowsMaker([](Transform *transform) {
        transform->optionByName(QStringLiteral("Columns"))->setValue(levels(transform, QStringLiteral("Columns"), 8));
    }) << 8 << true << large;
    QTest::newRow("filter, eight terms") << "Filter" << "Columns" << RowsMaker([](Transform *transform) {
        FilterTerms terms;
        terms.terms.clear();
        for (const ColumnId &column : inputColumns(transform, QStringLiteral("Columns"), 8))
            terms.terms.append(Condition(column, int(ComparisonOperator::EqualTo), QStringLiteral("1")));
        transform->optionByName(QStringLiteral("Columns"))->setValue(filterTermsToVariant(terms));
    }) << 8 << true << large;
    QTest::newRow("replace, six terms") << "Replace_Multi" << "Replace" << RowsMaker([](Transform *transform) {
        QList<ReplaceTerm> terms;
        for (int term = 1; term <= 6; ++term)
            terms.append({0, QString::number(term), QStringLiteral("x")});
        transform->optionByName(QStringLiteral("Replace"))->setValue(replaceTermsToVariant(terms));
    }) << 6 << true << large;
    QTest::newRow("rename, fourteen columns") << "Rename_Cols" << "RenameColumns" << RowsMaker([](Transform *) {})
                                              << 14 << true << large;
    // Beside the other options of Unique fourteen rows need more than the
    // pane: the data tabs keep only their least height.
    QTest::newRow("unique, fourteen columns") << "Unique" << "Column_Options" << RowsMaker([](Transform *) {})
                                              << 14 << false << large;
    QTest::newRow("if, four clauses") << "If" << "If" << RowsMaker([](Transform *transform) {
        IfRules rules = IfRules::defaultRules();
        rules.clauses = QList<IfClause>() << rules.clauses << rules.clauses << rules.clauses << rules.clauses;
        transform->optionByName(QStringLiteral("If"))->setValue(ifRulesToVariant(rules));
    }) << -1 << true << large;
}

void TestEditorRowsShown::tableRowsShown()
{
    QFETCH(QString, kind);
    QFETCH(QString, parameter);
    QFETCH(RowsMaker, rows);
    QFETCH(int, count);
    QFETCH(bool, fits);
    QFETCH(QSize, size);
    ItemWidget *panel = openAndSelect(kind, QStringLiteral("wide.csv"), rows, size);
    QVERIFY(panel);
    const QWidget *editor = parameterEditor(panel, parameter);
    QVERIFY(editor);
    const TableWidget *table = editor->findChild<TableWidget *>();
    QVERIFY(table);
    if (count < 0)
        count = table->rowCount();
    QCOMPARE(table->rowCount(), count);
    // The layout settles once the run that the document starts has ended.
    if (!fits) {
        const QTabWidget *tabs = panel->findChild<QTabWidget *>();
        QTRY_COMPARE_WITH_TIMEOUT(tabs->height(), tabs->minimumSizeHint().height(), testWaitMs);
        QVERIFY(rowsInView(table) < count);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(rowsInView(table), count, testWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!table->verticalScrollBar()->isVisible(), testWaitMs);
}

void TestEditorRowsShown::verifyRulesShown_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("default size") << QSize(1400, 900);
}

void TestEditorRowsShown::verifyRulesShown()
{
    QFETCH(QSize, size);
    ItemWidget *panel = openAndSelect(QStringLiteral("Verify"), QStringLiteral("pair.csv"),
                                      RowsMaker([](Transform *) {}), size);
    QVERIFY(panel);
    auto *editor = panel->findChild<VerifyRulesParameterWidget *>();
    QVERIFY(editor);
    const auto rowsInView = [editor] {
        int shownRows = 0;
        int inView = 0;
        treeRows(editor->tree(), &shownRows, &inView);
        return shownRows == 10 ? inView : -1;
    };
    QTRY_COMPARE_WITH_TIMEOUT(rowsInView(), 10, testWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!editor->tree()->verticalScrollBar()->isVisible(), testWaitMs);
}

DARTFOLD_TEST_APPLESS_MAIN(TestEditorRowsShown)
#include "tst_editorrowsshown.moc"
