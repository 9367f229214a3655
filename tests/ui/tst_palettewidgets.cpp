// The small widgets of the side panes: command buttons, collapsible section
// headers, the delayed filter field and the highlighted check box.
#include <QtTest>

#include "../core/testapplication.h"
#include "ui/panels/collapsibleheaderlabel.h"
#include "ui/widgets/actionbutton.h"
#include "ui/widgets/delayedfilteredit.h"
#include "ui/widgets/helpbutton.h"
#include "ui/widgets/helptopics.h"
#include "ui/widgets/highlightuncheckedcheckbox.h"
#include "ui/widgets/hoverbutton.h"
#include "ui/widgets/howdoibutton.h"
#include "ui/widgets/tips.h"

#include <QKeySequence>
#include <QMenu>
#include <QTemporaryDir>

// Builds each widget on its own, drives it through clicks, keys and setters, and compares tool
// tips, signals, style sheets and menu entries with what is expected. A slot with a _data partner
// runs once per row of that partner and fetches its columns by name, so the column names in the
// pair must agree. The list tests write their own text file into a temporary folder, except the
// last one, which takes the list a button uses when it is given no path. The highlight test
// depends on stored settings and puts them into a known state before it builds a button.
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
    void howDoIList_data();
    void howDoIList();
    void howDoIHighlightUntilClicked();
    void howDoIListShipsWithTheProgram();

private:
    // One instance serves all the slots, so a slot that relies on a stored setting has to write it
    // first instead of expecting a default.
    TestApplication m_application;
};

void TestPaletteWidgets::actionButtonToolTip_data()
{
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("expected");
    const QString more = QStringLiteral("\nClick the ? button for more details.");
    // The expected text goes through QKeySequence because NativeText spells shortcuts differently
    // from one platform to another; a literal "Alt+O" would tie the row to one of them.
    QTest::newRow("with shortcut") << "Add it. (%1)" << "Alt+O"
                                   << QStringLiteral("Add it. (%1)").arg(QKeySequence(QStringLiteral("Alt+O"))
                                                                             .toString(QKeySequence::NativeText))
                                          + more;
    // Without a shortcut the template is shown as it stands, "%1" included.
    QTest::newRow("without shortcut") << "Add it. (%1)" << "" << QStringLiteral("Add it. (%1)") + more;
}

void TestPaletteWidgets::actionButtonToolTip()
{
    QFETCH(QString, toolTip);
    QFETCH(QString, shortcut);
    QFETCH(QString, expected);
    // The tip is there from construction.
    ActionButton button(nullptr, QStringLiteral("To File"), toolTip, QStringLiteral("Output_data"), shortcut);
    QCOMPARE(button.hoverButton()->objectName(), QStringLiteral("ActionButton"));
    QCOMPARE(button.hoverButton()->toolTip(), expected);
    QCOMPARE(button.helpButton()->toolTip(), expected);
    // An empty string gives an empty QKeySequence, so the row without a shortcut also checks that
    // none was assigned.
    QCOMPARE(button.hoverButton()->shortcut(), QKeySequence(shortcut));
    QSignalSpy help(&button, &ActionButton::helpRequested);
    button.helpButton()->click();
    // value() gives an invalid QVariant when no signal came, so a missing signal fails here as an
    // empty string instead of reading past the end of the spy.
    QCOMPARE(help.value(0).value(0).toString(), QStringLiteral("Output_data"));
}

void TestPaletteWidgets::actionButtonDisablesOnlyTheCommand()
{
    ActionButton button(nullptr, QStringLiteral("From File"), QString(), QStringLiteral("Input_data"), QString());
    QSignalSpy clicked(&button, &ActionButton::clicked);
    button.setButtonEnabled(false);
    QVERIFY(!button.isButtonEnabled());
    QVERIFY(button.helpButton()->isEnabled());
    // click() does nothing on a disabled button, so the spy must stay empty. The same call after
    // enabling has to give one signal, which shows that the zero did not come from a broken
    // connection.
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
    // The Qt colours given to the constructor come back as hex: blue is the background, white the
    // text.
    QVERIFY(header->styleSheet().contains(QStringLiteral("background: #0000ff; color: #ffffff")));

    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(!header->isOpen());
    // The parent is never shown, so isVisible() would be false in either state. isHidden() tells
    // an explicit hide from that.
    QVERIFY(first->isHidden() && second->isHidden());
    QCOMPARE(opened.size(), 0);
    // One of the header's widgets dies while the section is closed. The next click must still
    // reopen the other one without touching the deleted widget.
    delete second;
    QTest::mouseClick(header, Qt::LeftButton);
    QVERIFY(header->isOpen());
    QVERIFY(!first->isHidden());
    // The signal belongs to opening alone: the closing click left the count at 0, and this one
    // brings it to 1.
    QCOMPARE(opened.size(), 1);
}

void TestPaletteWidgets::filterEditReportsOnceAndClearsOnEscape()
{
    DelayedFilterEdit edit(nullptr, QStringLiteral("Transform keywords"));
    QSignalSpy changed(&edit, &DelayedFilterEdit::delayedEditTextChanged);
    QCOMPARE(edit.hintText(), QStringLiteral("Transform keywords"));
    QTest::keyClicks(&edit, QStringLiteral("sort"));
    // Four keystrokes leave one pending change and no signal yet, since the delay has not run out.
    QVERIFY(edit.hasPendingChange());
    QCOMPARE(changed.size(), 0);
    edit.flushPendingChange();
    // The second flush finds nothing pending, so the count stays at 1.
    edit.flushPendingChange();
    QCOMPARE(changed.size(), 1);
    QTest::keyClick(&edit, Qt::Key_Escape);
    QVERIFY(edit.text().isEmpty());
    // Clearing by Escape is a change like typing, so it waits for the delay too and is pending
    // again after the flush.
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
    // grab() renders the box without showing it, so anything set up during painting is in place
    // before the style sheet is read.
    box.grab();
    QCOMPARE(box.styleSheet().contains(QLatin1String("#fc3300")), highlighted);
}

void TestPaletteWidgets::howDoIList_data()
{
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("menu");
    // A line is platform^text^topic. Spaces around the fields and the case of the platform do not
    // matter, so " ALL ^ Sort it ^ Sort " counts as "all" with the text "Sort it". Lines for "all"
    // and "win" are taken, the "linux" line is left out.
    QTest::newRow("platforms") << "all^Join data^Join\n ALL ^ Sort it ^ Sort \nwin^Windows way^Windows\n"
                                  "linux^Elsewhere^Other"
                               << QStringList{"Join data", "Sort it", "Windows way"}
                               << QStringList{"Join data", "Sort it", "Windows way"};
    // Only a line with exactly three fields counts: two fields, four fields, an empty line and one
    // of spaces are all dropped without disturbing the valid line after them.
    QTest::newRow("wrong field counts and blank lines")
        << "all^Two fields\n\n   \nall^a^b^c\nall^Kept^Kept_topic" << QStringList{"Kept"} << QStringList{"Kept"};
    // The topic " " trims to nothing. The text stays in texts(), but the menu leaves it out
    // because there is no page to open.
    QTest::newRow("empty topic listed but not offered") << "all^No topic^ \nall^Yes^Yes_topic"
                                                        << QStringList{"No topic", "Yes"} << QStringList{"Yes"};
    QTest::newRow("repeated text takes the later topic")
        << "all^Same^First\nall^Same^Second" << QStringList{"Same", "Same"} << QStringList{"Same", "Same"};
}

void TestPaletteWidgets::howDoIList()
{
    QFETCH(QString, lines);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, menu);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("howdoi.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines.toUtf8());
    // Closing flushes the lines to disk, so the button finds the whole list.
    file.close();
    HowDoIButton button(nullptr, path);
    QCOMPARE(button.texts(), texts);
    QMenu shown;
    button.fillMenu(&shown);
    QStringList entries;
    for (const QAction *action : shown.actions()) {
        entries.append(action->text());
        // Each action carries its topic as data. For the repeated text both entries must therefore
        // hold "Second", the topic that lookup by text returns.
        QCOMPARE(action->data().toString(), button.topic(action->text()));
    }
    QCOMPARE(entries, menu);
    if (texts.contains(QStringLiteral("Same")))
        QCOMPARE(button.topic(QStringLiteral("Same")), QStringLiteral("Second"));
    // Without the list the menu is empty, and nothing is said.
    HowDoIButton missing(nullptr, dir.filePath(QStringLiteral("none.txt")));
    QVERIFY(missing.texts().isEmpty());
}

void TestPaletteWidgets::howDoIHighlightUntilClicked()
{
    Settings *store = m_application.application()->settings();
    store->setHowDoIClicked(false);
    // 10 is the last session count at which an unclicked button is still highlighted; at 11 a new
    // one starts plain.
    store->setValue(QStringLiteral("sessions"), 10);
    HowDoIButton early(nullptr);
    QVERIFY(early.styleSheet().contains(QStringLiteral("#fc3300")));
    store->setValue(QStringLiteral("sessions"), 11);
    QVERIFY(HowDoIButton(nullptr).styleSheet().isEmpty());
    // Back to a count that highlights, so the plain button built at the end can only come from the
    // recorded click.
    store->setValue(QStringLiteral("sessions"), 0);
    // The click runs the menu; close it as soon as it shows.
    QTimer::singleShot(0, [] {
        // click() does not return while the menu is open, so this has to be queued beforehand. It
        // then runs inside the menu's event loop, and closing the popup ends that loop.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    early.click();
    QVERIFY(early.styleSheet().isEmpty());
    QVERIFY(store->howDoIClicked());
    QVERIFY(store->boolValue(TipKeys::howDoI));
    QVERIFY(HowDoIButton(nullptr).styleSheet().isEmpty());
}

// Every question of the list that ships opens a help page of the program.
void TestPaletteWidgets::howDoIListShipsWithTheProgram()
{
    const HowDoIButton button(nullptr);
    // An empty list would let the loop below pass without checking anything, so a minimum size is
    // required first.
    QVERIFY(button.texts().size() >= 20);
    for (const QString &text : button.texts())
        QVERIFY2(QFile::exists(QStringLiteral("%1/%2.html").arg(helpFilePath(), button.topic(text))),
                 qPrintable(text));
}

DARTFOLD_TEST_APPLESS_MAIN(TestPaletteWidgets)
#include "tst_palettewidgets.moc"
