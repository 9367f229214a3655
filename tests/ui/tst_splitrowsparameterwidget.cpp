/*
 * Checks the editor that sets how rows are split: by matching names (mode 0), by repeated names
 * (mode 1) or every n columns (mode 2). A fixture stores settings in a parameter, builds the
 * editor on it and finds the controls by object name. Tests then compare three views of the same
 * settings: what the controls show and enable, what the editor reads back from them, and what the
 * parameter writes to the document after an edit. Stored values outside the allowed range are
 * replaced on the way.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "parameterfixtures.h"
#include "transform/parameter.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/parameters/splitrowsparameterwidget.h"
#include "ui/widgets/highlightemptylineedit.h"
#include "ui/widgets/operatorcomboboxdelegate.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace {

// "id" appears twice, so a name alone cannot tell the first column from the third; the start
// column row below expects number 3.
const QStringList names{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("id")};

// The arguments follow the order of the document fields: mode, times, every, start column,
// operator, value.
SplitRowsSettings settingsOf(int mode, int times, int every, ColumnId start, int op, const QString &value)
{
    SplitRowsSettings settings;
    settings.mode = mode;
    settings.times = times;
    settings.every = every;
    settings.startColumn = start;
    settings.matchOperator = op;
    settings.matchValue = value;
    return settings;
}

struct SplitEditor
{
    SplitEditor() : source(names), parameter(ParameterKind::SplitRows, QStringLiteral("SplitRows"),
                                             QStringLiteral("Split Rows"), &source)
    {
    }
    // The settings go in before the editor exists, so it reads them as stored values and not as an
    // edit. Tests rely on this when they expect no undo steps and no change signals right after
    // building.
    void build(const SplitRowsSettings &settings = SplitRowsSettings())
    {
        parameter.setValue(splitRowsSettingsToVariant(settings));
        editor = std::make_unique<SplitRowsParameterWidget>(nullptr, &parameter);
        changes = std::make_unique<QSignalSpy>(editor.get(), &SplitRowsParameterWidget::parameterValueChanged);
        editor->resize(700, 120);
        editor->show();
    }
    // The names are the object names set inside the editor. If one is renamed there, findChild
    // returns null here and the test using it crashes.
    template<typename Widget>
    Widget *child(const char *name) const
    {
        return editor->findChild<Widget *>(QString::fromLatin1(name));
    }
    QRadioButton *matching() const { return child<QRadioButton>("m_matchingColNameRadioButton"); }
    QRadioButton *everyN() const { return child<QRadioButton>("m_everyNColsRadioButton"); }
    QRadioButton *automatic() const { return child<QRadioButton>("m_autoByColNameRadioButton"); }
    QComboBox *operators() const { return child<QComboBox>("m_matchOperationComboBox"); }
    HighlightEmptyLineEdit *value() const { return child<HighlightEmptyLineEdit>("m_matchValueEdit"); }
    QSpinBox *times() const { return child<QSpinBox>("m_timesSpinBox"); }
    QSpinBox *every() const { return child<QSpinBox>("m_everySpinBox"); }
    NodeColumnComboBox *start() const { return child<NodeColumnComboBox>("m_startColComboBox"); }
    QLabel *startLabel() const { return child<QLabel>("m_startingLabel"); }

    UndoRecorder window;
    StateSource source;
    Parameter parameter;
    std::unique_ptr<SplitRowsParameterWidget> editor;
    std::unique_ptr<QSignalSpy> changes;
};

enum class Edit { SpacedMode, AutomaticMode, Times, Every, StartColumn, Operator, Value };

} // namespace
// Test data columns need registered types, and Q_DECLARE_METATYPE works only at global scope, so
// both lines stand outside the namespace above.
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(SplitRowsSettings)

class TestSplitRowsParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void defaultSettings();
    void modeEnablesItsControls_data();
    void modeEnablesItsControls();
    void countsNameTheirUnits();
    void readsBackWhatItShows_data();
    void readsBackWhatItShows();
    void editIsOneUndoStep_data();
    void editIsOneUndoStep();

private:
    TestApplication m_application;
};

void TestSplitRowsParameterWidget::defaultSettings()
{
    SplitEditor fixture;
    fixture.build();
    QVERIFY(fixture.matching()->isChecked());
    QCOMPARE(fixture.operators()->currentText(), QStringLiteral("="));
    // Entries run from 0 to 18, so a stored operator of 19 is already beyond the list.
    QCOMPARE(fixture.operators()->count(), 19);
    // The open list names each operator in full.
    QVERIFY(qobject_cast<OperatorComboBoxDelegate *>(fixture.operators()->itemDelegate()));
    QVERIFY(fixture.value()->isHighlighted());
    QCOMPARE(fixture.times()->value(), 1);
    QCOMPARE(fixture.times()->suffix(), QStringLiteral(" time"));
    QCOMPARE(fixture.startLabel()->text(), QStringLiteral("before"));
    QCOMPARE(fixture.every()->value(), 1);
    QCOMPARE(fixture.every()->suffix(), QStringLiteral(" column"));
    QVERIFY(!fixture.every()->isEnabled());
    QCOMPARE(fixture.start()->currentText(), QStringLiteral("<None selected>"));
    // Three columns and the empty choice in front of them.
    QCOMPARE(fixture.start()->count(), 4);
    QCOMPARE(fixture.start()->itemData(1, Qt::UserRole).toString(), QStringLiteral("( 0, 10 )"));
    QCOMPARE(fixture.changes->count(), 0);
    QCOMPARE(fixture.window.prepared, QStringList());
}

// The spacing needs mode 2 and more than one split: with times at 1 there is no second split to
// space out, so every stays disabled. The start column is framed in mode 2 while none is chosen.
void TestSplitRowsParameterWidget::modeEnablesItsControls_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("times");
    QTest::addColumn<QList<bool>>("enabled"); // operator, value, times, start, every
    QTest::addColumn<bool>("startFramed");

    QTest::newRow("matching names") << 0 << 1 << QList<bool>{true, true, false, false, false} << false;
    QTest::newRow("every n, once") << 2 << 1 << QList<bool>{false, false, true, true, false} << true;
    QTest::newRow("every n, twice") << 2 << 2 << QList<bool>{false, false, true, true, true} << true;
    QTest::newRow("repeated names") << 1 << 2 << QList<bool>{false, false, false, false, false} << false;
}

void TestSplitRowsParameterWidget::modeEnablesItsControls()
{
    QFETCH(int, mode);
    QFETCH(int, times);
    QFETCH(QList<bool>, enabled);
    QFETCH(bool, startFramed);

    SplitEditor fixture;
    fixture.build(settingsOf(mode, times, 1, ColumnId(), 1, QString()));
    // The extra parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    QCOMPARE((QList<bool>{fixture.operators()->isEnabled(), fixture.value()->isEnabled(), fixture.times()->isEnabled(),
                          fixture.start()->isEnabled(), fixture.every()->isEnabled()}),
             enabled);
    QCOMPARE(fixture.start()->isHighlighted(), startFramed);
    QCOMPARE(showsAttentionFrame(fixture.start()), startFramed);
    // The radio buttons are not in mode order: the second is mode 2.
    QRadioButton *checked = mode == 0 ? fixture.matching() : mode == 2 ? fixture.everyN() : fixture.automatic();
    QVERIFY(checked->isChecked());
}

// Starts at one and one, then changes the counts in the live editor, so the plural words and the
// enabled spacing have to come from its reaction to the change and not from building.
void TestSplitRowsParameterWidget::countsNameTheirUnits()
{
    SplitEditor fixture;
    fixture.build(settingsOf(2, 1, 1, ColumnId(), 1, QString()));
    fixture.times()->setValue(2);
    fixture.every()->setValue(2);
    QCOMPARE(fixture.times()->suffix(), QStringLiteral(" times"));
    QCOMPARE(fixture.startLabel()->text(), QStringLiteral("starting before"));
    QCOMPARE(fixture.every()->suffix(), QStringLiteral(" columns"));
    QVERIFY(fixture.every()->isEnabled());
}

void TestSplitRowsParameterWidget::readsBackWhatItShows_data()
{
    QTest::addColumn<SplitRowsSettings>("stored");
    QTest::addColumn<SplitRowsSettings>("readBack");
    QTest::addColumn<QString>("startShown");

    const ColumnId name(7, 2);
    const ColumnId gone(99, 1);
    const SplitRowsSettings spaced = settingsOf(2, 3, 2, name, 4, QStringLiteral("v"));
    QTest::newRow("as stored") << spaced << spaced << QStringLiteral("name");
    // An unknown mode becomes 0, and an operator beyond the list becomes 1, not the last entry.
    // Counts are clamped instead: 0 rises to 1 and 20000 drops to 9999.
    QTest::newRow("unknown mode") << settingsOf(7, 1, 1, ColumnId(), 1, QString())
                                  << settingsOf(0, 1, 1, ColumnId(), 1, QString()) << QStringLiteral("<None selected>");
    QTest::newRow("counts beyond the range") << settingsOf(2, 0, 20000, name, 1, QString())
                                             << settingsOf(2, 1, 9999, name, 1, QString()) << QStringLiteral("name");
    QTest::newRow("operator beyond the list") << settingsOf(0, 1, 1, ColumnId(), 19, QString())
                                              << settingsOf(0, 1, 1, ColumnId(), 1, QString())
                                              << QStringLiteral("<None selected>");
    // A column gone upstream stays chosen, shown as missing.
    QTest::newRow("start column gone") << settingsOf(2, 2, 1, gone, 1, QString())
                                       << settingsOf(2, 2, 1, gone, 1, QString()) << QStringLiteral("<Missing column>");
}

void TestSplitRowsParameterWidget::readsBackWhatItShows()
{
    QFETCH(SplitRowsSettings, stored);
    QFETCH(SplitRowsSettings, readBack);
    QFETCH(QString, startShown);

    SplitEditor fixture;
    fixture.build(stored);
    QCOMPARE(fixture.start()->currentText(), startShown);
    // Reads from the editor and not from the parameter, so the result shows what the controls made
    // of the stored settings.
    QCOMPARE(splitRowsSettingsFromVariant(fixture.editor->value()), readBack);
}

// Each row changes a single field of the starting settings and leaves the other five as they were,
// except that the expected text is the stored form: the space typed after "id" is written as %20.
void TestSplitRowsParameterWidget::editIsOneUndoStep_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("document");

    // Mode 0, times 2, every 1, no start column, "=", value "id".
    QTest::newRow("every n columns") << Edit::SpacedMode << QStringList{"2", "2", "1", "0", "1", "id"};
    QTest::newRow("repeated names") << Edit::AutomaticMode << QStringList{"1", "2", "1", "0", "1", "id"};
    QTest::newRow("times") << Edit::Times << QStringList{"0", "3", "1", "0", "1", "id"};
    QTest::newRow("every") << Edit::Every << QStringList{"0", "2", "4", "0", "1", "id"};
    QTest::newRow("start column") << Edit::StartColumn << QStringList{"0", "2", "1", "3", "1", "id"};
    QTest::newRow("operator") << Edit::Operator << QStringList{"0", "2", "1", "0", "3", "id"};
    QTest::newRow("value") << Edit::Value << QStringList{"0", "2", "1", "0", "1", "id%20"};
}

void TestSplitRowsParameterWidget::editIsOneUndoStep()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, document);

    SplitEditor fixture;
    fixture.build(settingsOf(0, 2, 1, ColumnId(), 1, QStringLiteral("id")));
    switch (edit) {
    case Edit::SpacedMode:
        // A radio button reacts only within its click area, and the centre of a wide one can lie
        // outside it, so the click goes near the left edge.
        QTest::mouseClick(fixture.everyN(), Qt::LeftButton, {}, QPoint(5, fixture.everyN()->height() / 2));
        QVERIFY(fixture.everyN()->isChecked());
        break;
    case Edit::AutomaticMode:
        fixture.automatic()->click();
        break;
    // Times, every and start column are disabled in mode 0, but their setters still work from
    // code, and the edit has to be committed all the same.
    case Edit::Times:
        fixture.times()->setValue(3);
        break;
    case Edit::Every:
        fixture.every()->setValue(4);
        break;
    case Edit::StartColumn:
        fixture.start()->setCurrentIndex(3);
        break;
    case Edit::Operator:
        fixture.operators()->setCurrentIndex(3);
        break;
    case Edit::Value:
        // Puts the cursor at the end without selecting, so the space is added to "id" and does not
        // replace it.
        fixture.value()->end(false);
        QTest::keyClick(fixture.value(), Qt::Key_Space);
        break;
    }
    QCOMPARE(fixture.window.prepared, QStringList{QStringLiteral("'Split Rows' change")});
    QCOMPARE(fixture.changes->count(), 1);
    QCOMPARE(fixture.parameter.writeValue(), documentText(document));
}

DARTFOLD_TEST_APPLESS_MAIN(TestSplitRowsParameterWidget)
#include "tst_splitrowsparameterwidget.moc"
