// The small widgets of the side panes: command buttons, collapsible section
// headers, the delayed filter field and the highlighted check box.
#include <QtTest>

#include "../core/testapplication.h"
#include "ui/panels/collapsibleheaderlabel.h"
#include "ui/widgets/actionbutton.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"
#include "ui/widgets/hoverbutton.h"

#include <QKeySequence>

class TestPaletteWidgets : public QObject
{
    Q_OBJECT

private slots:
    void actionButtonToolTip_data();
    void actionButtonToolTip();
    void actionButtonDisablesOnlyTheCommand();
    void headerShowsAndHidesItsWidgets();
    void filterEditReportsOnceAndClearsOnEscape();
    void checkBoxHighlightedWhileEnabledAndUnchecked_data();
    void checkBoxHighlightedWhileEnabledAndUnchecked();

private:
    TestApplication m_application;
};

void TestPaletteWidgets::actionButtonToolTip_data()
{
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("expected");
    const QString more = QStringLiteral("\nClick the ? button for more details.");
    QTest::newRow("with shortcut") << "Add it. (%1)" << "Alt+O"
                                   << QStringLiteral("Add it. (%1)").arg(QKeySequence(QStringLiteral("Alt+O"))
                                                                             .toString(QKeySequence::NativeText))
                                          + more;
    QTest::newRow("without shortcut") << "Add it." << "" << QStringLiteral("Add it.") + more;
}

void TestPaletteWidgets::actionButtonToolTip()
{
    QFETCH(QString, toolTip);
    QFETCH(QString, shortcut);
    QFETCH(QString, expected);
    ActionButton button(nullptr, QStringLiteral("To File"), toolTip, QStringLiteral("Output_data"), shortcut);
    button.refreshToolTip();
    QCOMPARE(button.hoverButton()->toolTip(), expected);
    QCOMPARE(button.helpButton()->toolTip(), expected);
    QCOMPARE(button.hoverButton()->shortcut(), QKeySequence(shortcut));
    QSignalSpy help(&button, &ActionButton::helpRequested);
    button.helpButton()->click();
    QCOMPARE(help.value(0).value(0).toString(), QStringLiteral("Output_data"));
}

void TestPaletteWidgets::actionButtonDisablesOnlyTheCommand()
{
    ActionButton button(nullptr, QStringLiteral("From File"), QString(), QStringLiteral("Input_data"), QString());
    QSignalSpy clicked(&button, &ActionButton::clicked);
    button.setButtonEnabled(false);
    QVERIFY(!button.isButtonEnabled());
    QVERIFY(button.helpButton()->isEnabled());
    button.hoverButton()->click();
    QCOMPARE(clicked.size(), 0);
    button.setButtonEnabled(true);
    button.hoverButton()->click();
    QCOMPARE(clicked.size(), 1);
}

void TestPaletteWidgets::headerShowsAndHidesItsWidgets()
{
    QWidget parent;
    auto *header = new CollapsibleHeaderLabel(QStringLiteral("Input"), Qt::blue, Qt::white, Qt::black, &parent);
    auto *first = new QWidget(&parent);
    auto *second = new QWidget(&parent);
    header->addWidget(first);
    header->addWidget(second);
    QSignalSpy opened(header, &CollapsibleHeaderLabel::opened);
    QVERIFY(header->isOpen());
    QVERIFY(header->styleSheet().contains(QStringLiteral("background: #0000ff; color: #ffffff")));

    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(!header->isOpen());
    QVERIFY(first->isHidden() && second->isHidden());
    QCOMPARE(opened.size(), 0);
    delete second;
    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(header->isOpen());
    QVERIFY(!first->isHidden());
    QCOMPARE(opened.size(), 1);
}

void TestPaletteWidgets::filterEditReportsOnceAndClearsOnEscape()
{
    DelayedFilterEdit edit(nullptr, QStringLiteral("Transform keywords"));
    QSignalSpy changed(&edit, &DelayedFilterEdit::delayedEditTextChanged);
    QCOMPARE(edit.hintText(), QStringLiteral("Transform keywords"));
    QTest::keyClicks(&edit, QStringLiteral("sort"));
    QVERIFY(edit.hasPendingChange());
    QCOMPARE(changed.size(), 0);
    edit.flushPendingChange();
    edit.flushPendingChange();
    QCOMPARE(changed.size(), 1);
    QTest::keyClick(&edit, Qt::Key_Escape);
    QVERIFY(edit.text().isEmpty());
    QVERIFY(edit.hasPendingChange());
}

void TestPaletteWidgets::checkBoxHighlightedWhileEnabledAndUnchecked_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("highlighted");
    QTest::newRow("enabled, unchecked") << true << false << true;
    QTest::newRow("enabled, checked") << true << true << false;
    QTest::newRow("disabled, unchecked") << false << false << false;
}

void TestPaletteWidgets::checkBoxHighlightedWhileEnabledAndUnchecked()
{
    QFETCH(bool, enabled);
    QFETCH(bool, checked);
    QFETCH(bool, highlighted);
    HighlightUncheckedCheckBox box(QStringLiteral("show advanced"));
    box.setChecked(checked);
    box.setEnabled(enabled);
    QCOMPARE(box.isHighlighted(), highlighted);
    box.grab();
    QCOMPARE(box.styleSheet().contains(QLatin1String("#fc3300")), highlighted);
}

DARTFOLD_TEST_APPLESS_MAIN(TestPaletteWidgets)
#include "tst_palettewidgets.moc"
