// The "Filter columns" boxes of the Rename Cols and Unique editors as a
// person meets them: a document whose input names its columns in Greek,
// German, Turkish, Cherokee, Georgian, Deseret and Vithkuqi is opened in the
// window, the item is selected in the scene, and text typed into the box
// lists the columns that hold it whatever their case, by the one rule every
// search of the program follows (the Data tab's filter among them).
#include <QtTest>

#include "ui/parameters/tablewidget.h"
#include "ui/views/datatablemodel.h"
#include "ui/views/datatableview.h"
#include "ui/widgets/delayedfilteredit.h"

#include "../core/testapplication.h"
#include "../ui/caseblindnames.h"
#include "programrun.h"
#include "selectedtransform.h"
#include "testwaits.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QToolButton>

namespace {

// The names in the first column of the table's rows that are not hidden.
QStringList listedNames(const QTableWidget *table)
{
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->isRowHidden(row) && table->item(row, 0))
            names.append(table->item(row, 0)->text());
    }
    return names;
}

// The names of the data table's columns that are not hidden.
QStringList shownColumns(const DataTableView *view)
{
    const auto *model = qobject_cast<const DataTableModel *>(view->model());
    QStringList names;
    for (int column = 0; model && column < model->columnCount(); ++column) {
        if (!view->isColumnHidden(column))
            names.append(model->columnNames().value(column));
    }
    return names;
}

} // namespace

class TestColumnFilterBoxes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typedTextListsItsColumns_data();
    void typedTextListsItsColumns();

private:
    // The document of the kind opened in a window, the transform selected
    // as a click on it selects it; the editor of the parameter in its panel.
    QWidget *openEditor(const QString &kind, const QString &parameter);

    TestApplication m_application;
    ProgramRunner m_runner;
    std::unique_ptr<MainWindow> m_window;
};

void TestColumnFilterBoxes::initTestCase()
{
    installWindowKinds(*m_application.application());
    QStringList values;
    for (int column = 1; column <= caseBlindNames().size(); ++column)
        values.append(QString::number(column));
    m_runner.writeFile(QStringLiteral("names.csv"),
                       (caseBlindNames().join(QLatin1Char(',')) + QLatin1Char('\n') + values.join(QLatin1Char(','))
                        + QLatin1Char('\n'))
                           .toUtf8());
}

void TestColumnFilterBoxes::cleanup()
{
    if (m_window)
        m_window->setWindowModified(false);
    m_window.reset();
}

QWidget *TestColumnFilterBoxes::openEditor(const QString &kind, const QString &parameter)
{
    const QString document =
        writeTransformDocument(m_runner.folder(), kind, QStringLiteral("names.csv"), [](Transform *) {});
    ItemWidget *panel = document.isEmpty() ? nullptr : openAndSelectTransform(m_window, document, QSize(1400, 900));
    return panel ? parameterEditor(panel, parameter) : nullptr;
}

void TestColumnFilterBoxes::typedTextListsItsColumns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("listed");
    const QList<QPair<QString, QString>> editors = {{QStringLiteral("Rename_Cols"), QStringLiteral("RenameColumns")},
                                                    {QStringLiteral("Unique"), QStringLiteral("Column_Options")}};
    for (const auto &editor : editors) {
        for (const CaseBlindFilterCase &filter : caseBlindFilterCases())
            QTest::addRow("%s, %s", qPrintable(editor.first), filter.tag)
                << editor.first << editor.second << filter.typed << filter.listed;
    }
}

void TestColumnFilterBoxes::typedTextListsItsColumns()
{
    QFETCH(QString, kind);
    QFETCH(QString, parameter);
    QFETCH(QString, typed);
    QFETCH(QStringList, listed);
    QWidget *editor = openEditor(kind, parameter);
    QVERIFY(editor);
    const auto *table = editor->findChild<TableWidget *>();
    auto *box = editor->findChild<DelayedFilterEdit *>();
    QVERIFY(table);
    QVERIFY(box);
    QCOMPARE(box->hintText(), QStringLiteral("Filter columns"));
    QTRY_COMPARE_WITH_TIMEOUT(listedNames(table), caseBlindNames(), testWaitMs);

    QTest::mouseClick(box, Qt::LeftButton);
    typeText(box, typed);
    QCOMPARE(box->text(), typed);
    // The box lists what it finds once typing pauses.
    QTRY_VERIFY_WITH_TIMEOUT(!box->hasPendingChange(), testWaitMs);
    QCOMPARE(listedNames(table), listed);

    // The Data tab's filter of column names, in the same window, shows the same.
    ItemWidget *panel = m_window->itemPane()->panel();
    QTest::mouseClick(panel->filterButton(), Qt::LeftButton);
    panel->filterModeCombo()->setCurrentIndex(0);
    QCOMPARE(panel->filterModeCombo()->currentText(), QStringLiteral("Column name"));
    QTest::mouseClick(panel->filterEdit(), Qt::LeftButton);
    typeText(panel->filterEdit(), typed);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->filterEdit()->hasPendingChange(), testWaitMs);
    QCOMPARE(shownColumns(panel->dataView()), listed);
}

DARTFOLD_TEST_APPLESS_MAIN(TestColumnFilterBoxes)
#include "tst_columnfilterboxes.moc"
