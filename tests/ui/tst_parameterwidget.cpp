/*
 * Types into a bare-bones editor and follows the edit through ParameterWidget::commitAndNotify()
 * into the parameter, the undo recorder and the parameterValueChanged signal. One test uses a real
 * parameter and checks that the value is stored and the undo step closed by the time the signal
 * arrives. The other passes a null parameter, where the signal still comes but no undo step may
 * appear.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "../graph/testnodes.h"
#include "graph/undocheckpoint.h"
#include "transform/parameter.h"
#include "ui/parameters/parameterwidget.h"

#include <QLineEdit>

namespace {

// The least editor: a line edit whose text is the value.
class ProbeEditor : public QLineEdit, public ParameterWidget
{
    Q_OBJECT

public:
    ProbeEditor(QWidget *parent, Parameter *parameter) : QLineEdit(parent), ParameterWidget(parameter)
    {
        refresh();
        // textEdited is sent for typing but not for setText(), so refresh() can fill the editor
        // without starting a commit.
        connect(this, &QLineEdit::textEdited, this, &ProbeEditor::onChanged);
    }

    // Without a parameter the editor shows empty text instead of reading through a null pointer.
    void refresh() override { setText(parameter() ? parameter()->toString() : QString()); }
    bool isPopupOpen() const override { return false; }
    void updateIcons() override {}
    QVariant value() const override { return text(); }

signals:
    void parameterValueChanged(bool startTimer) override;
    void processNow() override;
    void userInteraction() override;

public slots:
    void onChanged() { commitAndNotify(); }
};

} // namespace

class TestParameterWidget : public QObject
{
    Q_OBJECT

private slots:
    void commitIsOneNamedStep_data();
    void commitIsOneNamedStep();
    void withoutParameter();

private:
    TestApplication m_application;
};

void TestParameterWidget::commitIsOneNamedStep_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("stepName");

    QTest::newRow("labelled") << QStringLiteral("has header") << QStringLiteral("'has header' change");
    // The step name is empty here, yet one step must still be recorded: the list is compared with
    // a single empty entry, not with an empty list.
    QTest::newRow("no label, no name") << QString() << QString();
}

void TestParameterWidget::commitIsOneNamedStep()
{
    QFETCH(QString, label);
    QFETCH(QString, stepName);

    UndoRecorder window;
    Parameter parameter(ParameterKind::Text, QStringLiteral("Header"), label, QStringLiteral("old"));
    parameter.setToolTip(QStringLiteral("tip"));
    ProbeEditor editor(nullptr, &parameter);
    ParameterWidget *face = &editor;
    QCOMPARE(face->parameterName(), QStringLiteral("Header"));
    QCOMPARE(face->toolTip(), QStringLiteral("tip"));

    // The panel hears of the edit only once the parameter holds it.
    QStringList seen;
    QList<bool> startTimers;
    connect(&editor, &ProbeEditor::parameterValueChanged, this, [&](bool startTimer) {
        seen.append(parameter.toString());
        startTimers.append(startTimer);
        // Listeners run inside the signal, so an undo step still open here would take in whatever
        // they change.
        QVERIFY(!UndoCheckpoint::isOpen());
    });
    // setText() left the cursor behind "old", so the key press gives "oldx".
    QTest::keyClick(&editor, Qt::Key_X);
    QCOMPARE(parameter.toString(), QStringLiteral("oldx"));
    QCOMPARE(seen, QStringList{QStringLiteral("oldx")});
    QCOMPARE(startTimers, QList<bool>{true});
    QCOMPARE(window.prepared, QStringList{stepName});
    QCOMPARE(window.finished, 1);
}

void TestParameterWidget::withoutParameter()
{
    UndoRecorder window;
    ProbeEditor editor(nullptr, nullptr);
    QSignalSpy changes(&editor, &ProbeEditor::parameterValueChanged);
    QCOMPARE(editor.parameterName(), QString());
    QTest::keyClick(&editor, Qt::Key_X);
    QCOMPARE(window.prepared, QStringList());
    QCOMPARE(changes.count(), 1);
}

DARTFOLD_TEST_APPLESS_MAIN(TestParameterWidget)
#include "tst_parameterwidget.moc"
