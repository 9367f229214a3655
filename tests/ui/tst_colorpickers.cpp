/*
 * Checks a button that shows a colour and lets the user change it, and a combo box that offers
 * named colours. The button's chooser is modal and blocks its caller, so a test queues the answer
 * first and then triggers the button by mouse, key or direct call. The combo box is tested without
 * dialogs, through its entries and current colour.
 */
#include <QtTest>

#include "../core/testapplication.h"
#include "ui/widgets/colorbutton.h"
#include "ui/widgets/colorcombobox.h"

#include <QColorDialog>

namespace {

// Answers the next colour chooser: accepted with the colour, or cancelled
// when it is invalid. Records whether a chooser ran.
void answerChooser(bool *opened, const QColor &color)
{
    // The zero timer fires inside the chooser's own event loop. If no chooser is active by then,
    // the flag is left as it was. The flag must still exist when the timer fires.
    QTimer::singleShot(0, [opened, color] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *opened = true;
        if (color.isValid()) {
            dialog->setCurrentColor(color);
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
}

} // namespace

class TestColorPickers : public QObject
{
    Q_OBJECT

private slots:
    void swatchStyle_data();
    void swatchStyle();
    void chooser();
    void keys_data();
    void keys();
    void comboColors();

private:
    TestApplication m_application;
};

void TestColorPickers::swatchStyle_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("styleSheet");

    QTest::newRow("dark gets white text")
        << QColor(0, 0, 128) << "ColorButton{background-color: rgb(0, 0, 128); color: rgb(255, 255, 255); }";
    QTest::newRow("light gets black text")
        << QColor(255, 255, 200) << "ColorButton{background-color: rgb(255, 255, 200); color: rgb(0, 0, 0); }";
    // An invalid colour leaves the style sheet empty, so the button keeps its normal look.
    QTest::newRow("no colour, no sheet") << QColor() << "";
}

void TestColorPickers::swatchStyle()
{
    QFETCH(QColor, color);
    QFETCH(QString, styleSheet);

    ColorButton button(nullptr, color);
    QCOMPARE(button.styleSheet(), styleSheet);
    QCOMPARE(button.color(), color);
}

void TestColorPickers::chooser()
{
    ColorButton button(nullptr, Qt::red);
    QSignalSpy changes(&button, &ColorButton::colorChanged);
    bool opened = false;
    answerChooser(&opened, Qt::blue);
    QTest::mouseClick(&button, Qt::LeftButton);
    QVERIFY(opened);
    QCOMPARE(button.color(), QColor(Qt::blue));
    QCOMPARE(changes.count(), 1);

    // Cancelling keeps the colour, and still reports it.
    answerChooser(&opened, QColor());
    button.onChangeColor();
    QCOMPARE(button.color(), QColor(Qt::blue));
    QCOMPARE(changes.count(), 2);

    // Without a colour, cancelling reports nothing.
    ColorButton empty(nullptr, QColor());
    QSignalSpy emptyChanges(&empty, &ColorButton::colorChanged);
    answerChooser(&opened, QColor());
    empty.onChangeColor();
    QCOMPARE(emptyChanges.count(), 0);
}

void TestColorPickers::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");

    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier) << true;
    QTest::newRow("return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // Only the main Return key opens the chooser; Enter on the keypad does not.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
}

void TestColorPickers::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);

    ColorButton button(nullptr, Qt::red);
    bool opened = false;
    answerChooser(&opened, QColor());
    QTest::keyClick(&button, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // If the key opened nothing, the queued answer is still pending. It is run here, while its
    // flag is alive, so that it cannot fire later and answer another test's chooser.
    QCoreApplication::processEvents();
    QCOMPARE(opened, opens);
}

void TestColorPickers::comboColors()
{
    // Green is listed twice on purpose: choosing it by colour must select the first match, index
    // 1.
    ColorComboBox combo(nullptr, {{Qt::yellow, QStringLiteral("Yellow")},
                                  {Qt::green, QStringLiteral("Green")},
                                  {Qt::green, QStringLiteral("Also green")}});
    QCOMPARE(combo.count(), 3);
    QCOMPARE(combo.currentColor(), QColor(Qt::yellow));
    QCOMPARE(combo.itemData(0, Qt::DecorationRole).value<QPixmap>().size(), QSize(16, 16));
    combo.setCurrentColor(Qt::green);
    QCOMPARE(combo.currentIndex(), 1);
    // A colour that is not listed leaves the selection alone.
    combo.setCurrentColor(Qt::magenta);
    QCOMPARE(combo.currentIndex(), 1);
    // With no entries there is no current colour, and the result is an invalid QColor.
    QCOMPARE(ColorComboBox(nullptr, {}).currentColor(), QColor());
}

DARTFOLD_TEST_APPLESS_MAIN(TestColorPickers)
#include "tst_colorpickers.moc"
