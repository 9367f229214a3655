// The menu narrowed by typing, and the pane widgets that make it.
#include <QtTest>

#include "ui/widgets/panewidgets.h"
#include "ui/widgets/typeablemenu.h"

#include <QAction>

namespace {

// Lists the entries in menu order with "-" for a separator, so a test also sees whether separators
// disappear while a filter is on.
QStringList visibleTexts(const QMenu &menu)
{
    QStringList texts;
    for (const QAction *action : menu.actions()) {
        if (action->isVisible())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

} // namespace

// No menu is opened on the screen in these tests: keys are sent straight to the menu object and
// the visible actions are read back.
class TestTypeableMenu : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void initialFilter_data();
    void initialFilter();
    void entriesIgnoreCaseByTheOneRule_data();
    void entriesIgnoreCaseByTheOneRule();
    void activeActionStaysWhileVisible();
    void paneWidgetsMakeTypeableMenus();
};

void TestTypeableMenu::typing_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("visible");
    QTest::addColumn<QString>("active");

    const QStringList all{"Split Rows", "Sort", "-", "Split"};
    // Both entries contain "sp" whatever the case, and the first of them becomes active. The
    // separator goes as soon as anything is typed.
    QTest::newRow("S P") << QList<int>{Qt::Key_S, Qt::Key_P} << "SP" << QStringList{"Split Rows", "Split"}
                         << "Split Rows";
    // Back at an empty filter everything returns, the separator included, and no entry is active.
    QTest::newRow("S P, two backspaces") << QList<int>{Qt::Key_S, Qt::Key_P, Qt::Key_Backspace, Qt::Key_Backspace}
                                         << "" << all << "";
    // "SO" leaves only Sort, which becomes active. Delete takes off the last letter like
    // backspace, and Sort stays active although Split Rows is visible again before it.
    QTest::newRow("delete removes too") << QList<int>{Qt::Key_S, Qt::Key_O, Qt::Key_Delete} << "S"
                                        << QStringList{"Split Rows", "Sort", "Split"} << "Sort";
    QTest::newRow("a digit is not typed") << QList<int>{Qt::Key_5} << "" << all << "";
    QTest::newRow("contained, not only leading") << QList<int>{Qt::Key_R, Qt::Key_O} << "RO"
                                                 << QStringList{"Split Rows"} << "Split Rows";
    QTest::newRow("no match") << QList<int>{Qt::Key_X} << "X" << QStringList() << "";
    // Menu order decides, not how well an entry matches: Split Rows comes first and has a t
    // inside.
    QTest::newRow("contained before starting") << QList<int>{Qt::Key_T} << "T" << QStringList{"Split Rows", "Sort", "Split"}
                                               << "Split Rows";
}

void TestTypeableMenu::typing()
{
    QFETCH(QList<int>, keys);
    TypeableMenu menu(QPoint(10, 10), QString(), nullptr, QString());
    menu.addAction(QStringLiteral("Split Rows"));
    menu.addAction(QStringLiteral("Sort"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Split"));
    // The entries were added after the menu was made, so the filter is applied once before the
    // keys arrive.
    menu.updateFilter();
    for (const int key : keys)
        QTest::keyClick(&menu, Qt::Key(key));
    QTEST(menu.filterText(), "filter");
    QTEST(visibleTexts(menu), "visible");
    // Without an active action the text is a null QString, which compares equal to the empty text
    // in the table.
    QTEST(menu.activeAction() ? menu.activeAction()->text() : QString(), "active");
}

void TestTypeableMenu::initialFilter_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("letter") << "J" << "J" << QStringList{"Join"};
    QTest::newRow("space is dropped") << " " << "" << QStringList{"Join", "Sort"};
    // Only the space is removed and the case is kept, while typed keys appear as capitals in the
    // filter text.
    QTest::newRow("words") << "so rt" << "sort" << QStringList{"Sort"};
}

void TestTypeableMenu::initialFilter()
{
    QFETCH(QString, initial);
    TypeableMenu menu(QPoint(10, 10), QString(), nullptr, initial);
    menu.addAction(QStringLiteral("Join"));
    menu.addAction(QStringLiteral("Sort"));
    menu.updateFilter();
    QTEST(menu.filterText(), "filter");
    QTEST(visibleTexts(menu), "visible");
}

void TestTypeableMenu::entriesIgnoreCaseByTheOneRule_data()
{
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("visible");
    // Each character folded on its own: I is i, but İ and ı stay apart;
    // the long s is s, the Kelvin sign k, and every sigma alike.
    QTest::newRow("I L typed") << "" << QList<int>{Qt::Key_I, Qt::Key_L} << QStringList{"il", "IL"};
    // Plain "so" finds just the entry written with the long s, as no other entry has an s followed
    // by an o.
    QTest::newRow("S O typed") << "" << QList<int>{Qt::Key_S, Qt::Key_O} << QStringList{"\u017Fort"};
    QTest::newRow("K typed") << "" << QList<int>{Qt::Key_K} << QStringList{"\u212Aelvin"};
    // This filter is given to the constructor, so the row needs no keys. It ends in the final
    // sigma, while the entries end in the capital and the ordinary one.
    QTest::newRow("Greek, final sigma") << QStringLiteral("οδος") << QList<int>() << QStringList{"ΟΔΟΣ", "οδοσ"};
}

void TestTypeableMenu::entriesIgnoreCaseByTheOneRule()
{
    QFETCH(QString, initial);
    QFETCH(QList<int>, keys);
    TypeableMenu menu(QPoint(10, 10), QString(), nullptr, initial);
    for (const QString &text : {QStringLiteral("İL"), QStringLiteral("il"), QStringLiteral("IL"), QStringLiteral("ıl"),
                                QStringLiteral("\u017Fort"), QStringLiteral("\u212Aelvin"), QStringLiteral("ΟΔΟΣ"),
                                QStringLiteral("οδοσ")})
        menu.addAction(text);
    menu.updateFilter();
    for (const int key : keys)
        QTest::keyClick(&menu, Qt::Key(key));
    QTEST(visibleTexts(menu), "visible");
}

void TestTypeableMenu::activeActionStaysWhileVisible()
{
    TypeableMenu menu(QPoint(10, 10), QString(), nullptr, QString());
    menu.addAction(QStringLiteral("Sort"));
    QAction *split = menu.addAction(QStringLiteral("Split"));
    // The second entry is chosen on purpose. S matches both, so jumping to the first match would
    // show up as Sort.
    menu.setActiveAction(split);
    QTest::keyClick(&menu, Qt::Key_S);
    QCOMPARE(menu.activeAction(), split);
    // "SO" hides Split, so the active entry has to move to one that is still visible.
    QTest::keyClick(&menu, Qt::Key_O);
    QCOMPARE(menu.activeAction()->text(), QStringLiteral("Sort"));
}

void TestTypeableMenu::paneWidgetsMakeTypeableMenus()
{
    PaneWidgets widgets;
    // The menu has no parent, so the test owns it. It comes back as a plain QMenu, and the cast
    // below confirms the real type.
    std::unique_ptr<QMenu> menu(widgets.createTypeableMenu(QPoint(5, 5), QString(), nullptr, QStringLiteral("S")));
    auto *typeable = qobject_cast<TypeableMenu *>(menu.get());
    QVERIFY(typeable);
    menu->addAction(QStringLiteral("Join"));
    menu->addAction(QStringLiteral("Sort"));
    // Join and Sort were added after the menu got its filter "S", and this call applies it to
    // them. Join has no s and disappears.
    widgets.updateMenuFilter(menu.get());
    QCOMPARE(visibleTexts(*menu), QStringList{QStringLiteral("Sort")});
}

DARTFOLD_TEST_MAIN(TestTypeableMenu)
#include "tst_typeablemenu.moc"
