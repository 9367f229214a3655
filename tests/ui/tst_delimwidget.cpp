// The delimiter chooser: its entries with and without "Automatic", the custom
// character shown only for "Custom", and what it reports.
#include <QtTest>

#include "../core/testapplication.h"

#include "ui/panels/delimwidget.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QComboBox>

// entries() runs once for each row that entries_data() adds, while the other two slots run once
// and build their own widget.
class TestDelimWidget : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void customDelimiter();
    void outOfRangeKind();

private:
    // As a member it is constructed before the first slot runs and outlives the widgets, which are
    // local to the slots.
    TestApplication m_application;
};

void TestDelimWidget::entries_data()
{
    // The kind travels as an int, and entries() casts it back to DelimiterType.
    QTest::addColumn<bool>("withAutomatic");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("customShown");
    QTest::newRow("input, automatic") << true << int(DelimiterType::Automatic) << "Automatic" << "Automatic" << false;
    QTest::newRow("input, tab") << true << int(DelimiterType::Tab) << "Automatic" << "Tab (\\t)" << false;
    QTest::newRow("input, custom") << true << int(DelimiterType::Custom) << "Automatic" << "Custom" << true;
    // An output has no guess: the item's 0 shows as the first entry.
    QTest::newRow("output, automatic") << false << int(DelimiterType::Automatic) << "Comma (,)" << "Comma (,)"
                                       << false;
}

void TestDelimWidget::entries()
{
    QFETCH(bool, withAutomatic);
    QFETCH(int, kind);
    QFETCH(QString, first);
    QFETCH(QString, shown);
    QFETCH(bool, customShown);
    DelimWidget widget(nullptr, DelimiterType(kind), QStringLiteral("#"), withAutomatic);
    QComboBox *combo = widget.comboBox();
    // "Automatic" is the one extra entry, so "Custom" sits last at index 9 with it and at index 8
    // without it.
    QCOMPARE(combo->count(), withAutomatic ? 10 : 9);
    QCOMPARE(combo->itemText(0), first);
    QCOMPARE(combo->itemText(combo->count() - 1), QStringLiteral("Custom"));
    QCOMPARE(combo->currentText(), shown);
    // The widget is never shown, so isVisible() would be false in every row. isVisibleTo() tells
    // whether the edit would appear along with its parent.
    QCOMPARE(widget.customEdit()->isVisibleTo(&widget), customShown);
    // The custom character is reported whatever the chosen type is, so "#" comes back for Tab as
    // well.
    QCOMPARE(widget.delimiterChar(), QStringLiteral("#"));
    QVERIFY(combo->toolTip().endsWith(withAutomatic ? QStringLiteral("'Automatic' makes an intelligent guess.")
                                                    : QStringLiteral("If in doubt, choose Comma.")));
}

void TestDelimWidget::customDelimiter()
{
    DelimWidget widget(nullptr, DelimiterType::Comma, QString(), true);
    QSignalSpy changed(&widget, &DelimWidget::delimChanged);
    HighlightEmptyLineEdit *edit = widget.customEdit();
    QComboBox *combo = widget.comboBox();

    // The entry is looked up by its data, so the step does not depend on the order of the list.
    combo->setCurrentIndex(combo->findData(int(DelimiterType::Custom)));
    // The spy keeps a running total: 1 after this choice, then one more for each typed character,
    // up to 5.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(widget.delimiterType(), DelimiterType::Custom);
    QVERIFY(edit->isVisibleTo(&widget));
    QVERIFY(edit->isHighlighted());
    QCOMPARE(widget.delimiterChar(), QString());

    QTest::keyClicks(edit, QStringLiteral("#"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(widget.delimiterChar(), QStringLiteral("#"));
    // One character only: the next key replaces it.
    QTest::keyClicks(edit, QStringLiteral("~"));
    QCOMPARE(changed.count(), 3);
    QCOMPARE(edit->text(), QStringLiteral("~"));
    // A key that types an emoji: the whole character, two units, replaces it.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // keyClicks() sends one event per QChar and would split the emoji into its two surrogates. One
    // event with the whole text keeps them together.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, emoji, Qt::NoModifier);
    QCOMPARE(changed.count(), 4);
    QCOMPARE(widget.delimiterChar(), emoji);
    QTest::keyClicks(edit, QStringLiteral("~"));
    QCOMPARE(changed.count(), 5);
    QCOMPARE(edit->text(), QStringLiteral("~"));

    // Set by the program: not a user's edit.
    edit->setText(QStringLiteral("!"));
    QCOMPARE(changed.count(), 5);

    // Leaving "Custom" hides the edit but keeps its text, so "!" is still there on return.
    combo->setCurrentIndex(combo->findData(int(DelimiterType::Pipe)));
    QVERIFY(!edit->isVisibleTo(&widget));
    QCOMPARE(widget.delimiterChar(), QStringLiteral("!"));
    combo->setCurrentIndex(combo->findData(int(DelimiterType::Custom)));
    QCOMPARE(edit->text(), QStringLiteral("!"));
}

void TestDelimWidget::outOfRangeKind()
{
    // 42 matches no entry, so the first one is selected.
    DelimWidget widget(nullptr, DelimiterType(42), QString(), true);
    QCOMPARE(widget.comboBox()->currentIndex(), 0);
    // With 42 stored in the current entry, delimiterType() must fall back to Automatic and not
    // cast the number.
    widget.comboBox()->setItemData(0, 42);
    QCOMPARE(widget.delimiterType(), DelimiterType::Automatic);
}

DARTFOLD_TEST_APPLESS_MAIN(TestDelimWidget)
#include "tst_delimwidget.moc"
