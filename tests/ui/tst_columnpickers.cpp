// The shared column pickers: the column combo's attention frame, the two-line
// entries of the column delegates, the operator list's full texts and the
// empty look of the column tables.
#include <QtTest>

#include "../core/testapplication.h"
#include "core/enumtexts.h"
#include "parameterfixtures.h"
#include "ui/widgets/columncombobox.h"
#include "ui/widgets/columncombodelegate.h"
#include "ui/widgets/columnstablewidget.h"
#include "ui/widgets/operatorcomboboxdelegate.h"

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {

// Keeps the texts and check indicators the item views ask the style to draw.
class RecordingStyle : public QProxyStyle
{
public:
    // A fixed base style keeps the drawing independent of the platform's own style. The proxy
    // takes ownership of it.
    RecordingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // Notes what the item looks like at the moment the style is asked to draw it, then draws it as
    // usual. Text that a delegate paints by itself doesn't pass through here, which is what the
    // tests below rely on.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_ItemViewItem) {
            const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option);
            texts.append(item->text);
            checkBoxes.append(item->features.testFlag(QStyleOptionViewItem::HasCheckIndicator));
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawControl() is const. Both lists keep growing, so a test clears them
    // before the painting it wants to look at.
    mutable QStringList texts;
    mutable QList<bool> checkBoxes;
};

// Builds the option a view would hand to its delegate. Setting the widget lets the delegate find
// the style to draw with, and the rectangle has the size of the images the tests paint on.
QStyleOptionViewItem itemOption(const QWidget *widget)
{
    QStyleOptionViewItem option;
    option.initFrom(widget);
    option.widget = widget;
    option.rect = QRect(0, 0, 300, 40);
    return option;
}

} // namespace

class TestColumnPickers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void comboFrame_data();
    void comboFrame();
    void twoLineSizes_data();
    void twoLineSizes();
    void twoLineLeavesTextToItself();
    void operatorListTexts();
    void columnsTableLook_data();
    void columnsTableLook();

private:
    // Built together with the test object, so the application is there before the first slot
    // creates a widget.
    TestApplication m_application;
    // Owned by the application once it is set as its style. The pointer is kept to read the
    // recorded lists.
    RecordingStyle *m_style = nullptr;
};

// Runs once before the other tests, so the widgets they create draw through the recording style.
void TestColumnPickers::initTestCase()
{
    m_style = new RecordingStyle;
    QApplication::setStyle(m_style);
}

// The frame needs three things at once: entry 0 is current, the combo is enabled and highlighting
// is on. Each later row takes away one of them.
void TestColumnPickers::comboFrame_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("highlight");
    QTest::addColumn<bool>("framed");

    QTest::newRow("no column chosen") << 0 << true << true << true;
    QTest::newRow("a column chosen") << 1 << true << true << false;
    QTest::newRow("disabled") << 0 << false << true << false;
    QTest::newRow("highlight off") << 0 << true << false << false;
}

void TestColumnPickers::comboFrame()
{
    QFETCH(int, current);
    QFETCH(bool, enabled);
    QFETCH(bool, highlight);
    QFETCH(bool, framed);

    ColumnComboBox combo;
    // The two lists run in parallel, a name and its sample values for each entry. Entry 0 stands
    // for no choice and has no samples.
    combo.setItems({QStringLiteral("<None selected>"), QStringLiteral("city")}, {QString(), QStringLiteral("( Oslo )")},
                   current);
    combo.setEnabled(enabled);
    combo.setHighlight(highlight);
    combo.resize(200, 30);
    QCOMPARE(showsAttentionFrame(&combo), framed);
}

void TestColumnPickers::twoLineSizes_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("samples");

    QTest::newRow("combo, samples wider") << false << "id" << "( 1, 2, 3 )";
    QTest::newRow("combo, name wider") << false << "a rather long name" << "( 1 )";
    QTest::newRow("list, samples wider") << true << "id" << "( 1, 2, 3 )";
    QTest::newRow("list, no samples") << true << "name" << "";
}

// The size has to hold both lines: the wider of name and samples sets the width, and the height is
// a little over two text lines.
void TestColumnPickers::twoLineSizes()
{
    QFETCH(bool, list);
    QFETCH(QString, name);
    QFETCH(QString, samples);

    QListWidget view;
    auto *item = new QListWidgetItem(name, &view);
    // The delegates take the second line from the user role of the same item.
    item->setData(Qt::UserRole, samples);
    ColumnComboDelegate combo;
    ColumnListViewDelegate column;
    // A reference, so that sizeHint() is the one of the delegate chosen and not of a sliced copy.
    const ColumnComboDelegate &delegate = list ? column : combo;
    const QStyleOptionViewItem option = itemOption(&view);
    const QSize size = delegate.sizeHint(option, view.model()->index(0, 0));
    const QFontMetrics metrics(option.font);
    const int wider = qMax(metrics.horizontalAdvance(name), metrics.horizontalAdvance(samples));
    // The combo's entries get 10 pixels more than the text, the list's entries none.
    QCOMPARE(size.width(), wider + (list ? 0 : 10));
    // The product is cut to whole pixels: a line height of 17 gives 37.4 and so 37.
    QCOMPARE(size.height(), int(2.2 * metrics.height()));
}

void TestColumnPickers::twoLineLeavesTextToItself()
{
    // The style draws background, selection and check box, never the text:
    // the delegate writes both lines itself. An invalid index draws nothing.
    QListWidget view;
    auto *item = new QListWidgetItem(QStringLiteral("city"), &view);
    item->setData(Qt::UserRole, QStringLiteral("( Oslo )"));
    // A check state on the item is what makes the view option carry a check indicator.
    item->setCheckState(Qt::Checked);
    ColumnListViewDelegate delegate;
    QImage image(300, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    m_style->texts.clear();
    m_style->checkBoxes.clear();
    delegate.paint(&painter, itemOption(&view), view.model()->index(0, 0));
    delegate.paint(&painter, itemOption(&view), QModelIndex());
    // One entry proves two things: the valid index reached the style once, with its text removed,
    // and the invalid index didn't reach it at all.
    QCOMPARE(m_style->texts, QStringList{QString()});
    // Taking the text out must leave the check box in the option, or the list could not show what
    // is checked.
    QCOMPARE(m_style->checkBoxes, QList<bool>{true});
}

// The combo keeps the short operator texts as its items, while its list shows the full ones. The
// delegate swaps them as it paints.
void TestColumnPickers::operatorListTexts()
{
    QComboBox combo;
    for (int op = 0; op < 21; ++op)
        combo.addItem(comparisonOperatorText(op, true));
    // Row 21 lies past the 21 operators and has no full text to look up, so its own text must be
    // drawn.
    combo.addItem(QStringLiteral("<Any>"));
    OperatorComboBoxDelegate::install(&combo);
    // The list must be made wider than the combo's short texts need, or the full ones would be cut
    // off.
    QVERIFY(combo.view()->minimumWidth()
            > combo.fontMetrics().horizontalAdvance(comparisonOperatorText(ComparisonOperator::DoesNotMatchRegex)));
    QCOMPARE(combo.itemText(13), QStringLiteral("!rx"));

    QImage image(300, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    m_style->texts.clear();
    for (int row = 0; row < combo.count(); ++row)
        combo.itemDelegate()->paint(&painter, itemOption(combo.view()), combo.model()->index(row, 0));
    QStringList expected;
    for (int op = 0; op < 21; ++op)
        expected.append(comparisonOperatorText(op));
    expected.append(QStringLiteral("<Any>"));
    QCOMPARE(m_style->texts, expected);
}

void TestColumnPickers::columnsTableLook_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("framed");

    QTest::newRow("empty") << 0 << true << true;
    QTest::newRow("empty, disabled") << 0 << false << false;
    QTest::newRow("with a row") << 1 << true << false;
}

// The frame asks for a first row, so it shows on an empty table that the user can change and goes
// once there is a row or the table is disabled.
void TestColumnPickers::columnsTableLook()
{
    QFETCH(int, rows);
    QFETCH(bool, enabled);
    QFETCH(bool, framed);

    ColumnsTableWidget table;
    table.setColumnCount(2);
    table.setRowCount(rows);
    table.setEnabled(enabled);
    table.resize(300, 150);
    QCOMPARE(showsAttentionFrame(&table), framed);
    QCOMPARE(table.editTriggers(), QAbstractItemView::AllEditTriggers);
    QVERIFY(table.verticalHeader()->isHidden());
    // Delete and Backspace stay window shortcuts.
    QKeyEvent deleteKey(QEvent::ShortcutOverride, Qt::Key_Delete, Qt::NoModifier);
    // A new event starts out accepted. Without this the check below would fail even if the table
    // left the event alone.
    deleteKey.ignore();
    QApplication::sendEvent(&table, &deleteKey);
    // An accepted override would make the key ordinary input for the table, and the window's
    // shortcut wouldn't fire.
    QVERIFY(!deleteKey.isAccepted());
}

DARTFOLD_TEST_APPLESS_MAIN(TestColumnPickers)
#include "tst_columnpickers.moc"
