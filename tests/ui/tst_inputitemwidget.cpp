// The input panel: each option edit is one named undo step written into the
// item, remembered for new inputs where it should be, and read again; the
// rows follow the file type; a new file, the run button, the clipboard
// import and the fixed widths; every option survives a saved document.
#include <QtTest>

#include "../core/testapplication.h"
#include "inputpanelfixtures.h"

#include "core/appaccess.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/transformdocument.h"
#include "ui/panels/browsefilewidget.h"
#include "ui/panels/delimwidget.h"
#include "ui/panels/fixedwidthautomanualwidget.h"
#include "ui/panels/fixedwidthmanualdialog.h"
#include "ui/panels/fixedwidthpreviewwidget.h"
#include "ui/panels/headerlabel.h"
#include "ui/panels/inputitemwidget.h"
#include "ui/panels/metainfowidget.h"
#include "ui/panels/schemawidget.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace {

// The options that options() edits through the panel. editOption() has one case for each, so a new
// value needs a case there and a data row.
enum class Option {
    Delimiter,
    CustomDelimiter,
    RepeatedDelimiters,
    Quoting,
    Encoding,
    IgnoreRows,
    HasHeader,
    Trim,
    Simplify,
    IgnoreEmptyRows,
    IgnoreEmptyColumns,
    FileType,
};

// Picks an entry by its stored value, so the tests don't depend on the order of entries. QVERIFY
// returns from this helper alone: when the value is missing the failure is recorded, but the
// calling slot runs on.
void selectData(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    QVERIFY(index >= 0);
    // Choosing the entry that is already current emits no change signal, so the value asked for
    // has to differ from the current one to count as an edit.
    combo->setCurrentIndex(index);
}

// The option set through the panel as a user would.
void editOption(InputItemWidget &panel, Option option)
{
    switch (option) {
    case Option::Delimiter:
        selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Semicolon));
        break;
    case Option::CustomDelimiter:
        // Two edits in one case: choosing Custom and typing the character. That is why options()
        // looks at the last undo name and doesn't count the steps.
        selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Custom));
        QTest::keyClicks(panel.delimiterChooser()->customEdit(), QStringLiteral("#"));
        break;
    case Option::RepeatedDelimiters:
        panel.ignoreRepeatedDelimCheckBox()->setChecked(true);
        break;
    case Option::Quoting:
        selectData(panel.quotingCombo(), int(Quoting::Unquoted));
        break;
    case Option::Encoding:
        // findText() matches the whole text and its letter case. A name that isn't listed gives
        // -1, which would clear the choice instead of setting an encoding.
        panel.encodingCombo()->setCurrentIndex(panel.encodingCombo()->findText(QStringLiteral("windows-1252")));
        break;
    case Option::IgnoreRows:
        panel.ignoreRowsSpinBox()->setValue(2);
        break;
    case Option::HasHeader:
        // A check box signals only when its state changes. The cases that switch off rely on the
        // option being on in a new input, and the cases that switch on rely on it being off.
        panel.hasHeaderCheckBox()->setChecked(false);
        break;
    case Option::Trim:
        panel.trimCheckBox()->setChecked(false);
        break;
    case Option::Simplify:
        panel.simplifyCheckBox()->setChecked(false);
        break;
    case Option::IgnoreEmptyRows:
        panel.ignoreEmptyRowsCheckBox()->setChecked(false);
        break;
    case Option::IgnoreEmptyColumns:
        panel.ignoreEmptyColsCheckBox()->setChecked(true);
        break;
    case Option::FileType:
        selectData(panel.fileTypeCombo(), int(FileFormat::PlainText));
        break;
    }
}

// The labels of the rows the form shows; a check box row by its text.
QStringList shownRows(const InputItemWidget &panel)
{
    // Lists what the form layout contains, without asking whether a widget is visible. A row that
    // was merely hidden would still be listed, so the panel has to take unused rows out of the
    // form.
    QStringList rows;
    const QFormLayout *form = panel.optionForm();
    for (int row = 0; row < form->rowCount(); ++row) {
        // Either item may be null, for instance in a row without a label, so both are tested
        // before use.
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        const auto *checkBox = field ? qobject_cast<QCheckBox *>(field->widget()) : nullptr;
        // A check box carries its own text, so it is tried first. Other rows go by their label and
        // keep its colon, as in "Type:". A row with neither adds nothing to the list.
        if (checkBox)
            rows.append(checkBox->text());
        else if (label && qobject_cast<QLabel *>(label->widget()))
            rows.append(qobject_cast<QLabel *>(label->widget())->text());
    }
    return rows;
}

// An edit made in the panel as a user makes it, and what the item then holds.
using PanelEdit = std::function<void(InputItemWidget &)>;
using ItemCheck = std::function<bool(const InputNode &)>;

// Every key an input option may be remembered under.
const QStringList defaultKeys{"delimiter",         "custom_delimiter",    "ignore_repeated_delim", "quoting",
                              "encoding",          "long_or_wide",        "trim_whitespace",       "simplify_whitespace",
                              "ignore_empty_rows", "ignore_hidden_excel_rows", "show_meta_info",   "meta_info_text",
                              "meta_info_col_name"};

} // namespace

// These types travel as test data columns, which needs a metatype. The macro has to be used
// outside the unnamed namespace because it specialises a Qt template.
Q_DECLARE_METATYPE(Option)
Q_DECLARE_METATYPE(PanelEdit)
Q_DECLARE_METATYPE(ItemCheck)

class TestInputItemWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase() once before all tests, and init() and cleanup() around each test
    // and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();
    void openingRecordsNothing();
    void options_data();
    void options();
    void everyRowIsBound_data();
    void everyRowIsBound();
    void rowsFollowTheType_data();
    void rowsFollowTheType();
    void clipboardInputRows();
    void watchAndAliasOnlyNeedSaving();
    void newFile_data();
    void newFile();
    void runButtonReadsTheChooserPath();
    void clipboardImport_data();
    void clipboardImport();
    void runButtonTips_data();
    void runButtonTips();
    void fixedWidthsGuessedThenSetByHand();
    void manualWidthsUnchangedKeepOnlyTheMode();
    void schemaAndMetaInfoReachTheItem();
    void roundTrip_data();
    void roundTrip();
    void encodingTipSaysWhatAutomaticDoes();

private:
    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Writes the content to in.csv and places an input that reads it. Returns null when the file
    // can't be written. A second call in the same test overwrites the file of the first.
    InputNode *inputFor(const QByteArray &content, int fileType = 0);

    // Declared first, so it exists before the window, the scene and the panels, and is destroyed
    // after the members below it.
    TestApplication m_application;
    // Holds the files the tests write and is removed with the test object. It isn't renewed
    // between tests, so files of earlier tests are still there.
    QTemporaryDir m_dir;
    // Counts up over all rows of everyRowIsBound() to give each one a file extension of its own.
    int m_fileNumber = 0;
    std::unique_ptr<PanelTestWindow> m_window;
    std::unique_ptr<TestScene> m_scene;
    // The button that message boxes are answered with. It is read when a question comes up, so a
    // test can set it at any time before that.
    QMessageBox::StandardButton m_answer = QMessageBox::Yes;
};

void TestInputItemWidget::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
}

// Gives each test and data row a fresh window and scene with Auto Run on, an empty message log and
// Yes as the answer. Remembered input defaults aren't reset here, which everyRowIsBound() has to
// work around.
void TestInputItemWidget::init()
{
    m_window = std::make_unique<PanelTestWindow>();
    m_window->autoRun->setChecked(true);
    m_scene = std::make_unique<TestScene>();
    m_application.messages.clear();
    m_answer = QMessageBox::Yes;
    // Replaces real message boxes, which would block the run. Each question is logged, so tests
    // can check whether and what was asked, and is answered from m_answer.
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return m_answer;
    });
}

void TestInputItemWidget::cleanup()
{
    // The scene goes before the window, the reverse of the order in init().
    m_scene.reset();
    m_window.reset();
}

InputNode *TestInputItemWidget::inputFor(const QByteArray &content, int fileType)
{
    // The name ends in csv, and it is under this extension that options() looks up the remembered
    // defaults.
    const QString path = file(QStringLiteral("in.csv"));
    if (!writeBytes(path, content))
        return nullptr;
    return placeFileInput(*m_scene, path, fileType);
}

// Building the panel must change nothing: no undo step is prepared and the input stays up to date.
// It also fixes how undo names are formed: from the row's label without its colon, or from the
// check box's text.
void TestInputItemWidget::openingRecordsNothing()
{
    InputNode *input = inputFor("a,b\n1,2\n");
    // The list has this encoding in lower case, so the upper-case name matches no entry. The combo
    // shows Automatic, but the item must not be overwritten with that.
    input->setEncoding(QStringLiteral("WINDOWS-1252"));
    InputItemWidget panel(nullptr, input);
    QCOMPARE(m_window->prepared.size(), 0);
    QCOMPARE(panel.fileChooser()->path(true), file(QStringLiteral("in.csv")));
    QCOMPARE(panel.fileTypeCombo()->currentData().toInt(), int(FileFormat::DelimitedText));
    // A file input offers all eight types; clipboardInputRows() expects the two Excel types to be
    // left out for pasted text.
    QCOMPARE(panel.fileTypeCombo()->count(), 8);
    // Letter case counts: the item keeps its name until the user chooses.
    QCOMPARE(panel.encodingCombo()->currentText(), QStringLiteral("Automatic"));
    QCOMPARE(input->encoding(), QStringLiteral("WINDOWS-1252"));
    QCOMPARE(panel.optionChangeText(panel.quotingCombo()), QStringLiteral("'Quoting' change"));
    QCOMPARE(panel.optionChangeText(panel.trimCheckBox()), QStringLiteral("'trim whitespace' change"));
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
}

// Each row has content chosen so that the option visibly changes what is read. In the expected
// lines H: marks the header and | separates cells, so H:a|b is a header with two names. An empty
// default key means that nothing is remembered for new inputs.
void TestInputItemWidget::options_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Option>("option");
    QTest::addColumn<QString>("undoName");
    QTest::addColumn<QString>("defaultKey");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // An invalid value for rows with an empty key; options() skips the comparison there.
    const QVariant none;
    QTest::newRow("delimiter") << QByteArray("a;b\n1;2\n") << Option::Delimiter << "'Delimiter' change" << "delimiter"
                               << QVariant(int(DelimiterType::Semicolon)) << QStringList{"H:a;b", "1;2"}
                               << QStringList{"H:a|b", "1|2"};
    QTest::newRow("custom delimiter") << QByteArray("a#b\n1#2\n") << Option::CustomDelimiter << "'Delimiter' change"
                                      << "custom_delimiter" << QVariant(QStringLiteral("#"))
                                      << QStringList{"H:a#b", "1#2"} << QStringList{"H:a|b", "1|2"};
    QTest::newRow("repeated delimiters") << QByteArray("a,b\n1,,2\n") << Option::RepeatedDelimiters
                                         << "'ignore repeated delimiters' change" << "ignore_repeated_delim"
                                         << QVariant(true) << QStringList{"H:a|b|3", "1||2"}
                                         << QStringList{"H:a|b", "1|2"};
    // Unquoted treats the quote marks as ordinary characters, so they stay in the cell.
    QTest::newRow("quoting") << QByteArray("a,b\n\"x\",2\n") << Option::Quoting << "'Quoting' change" << "quoting"
                             << QVariant(int(Quoting::Unquoted)) << QStringList{"H:a|b", "x|2"}
                             << QStringList{"H:a|b", "\"x\"|2"};
    // The bytes E9 and F6 aren't valid UTF-8 here, so each becomes the replacement character
    // U+FFFD. Read as windows-1252 they are the letters é and ö.
    QTest::newRow("encoding") << QByteArray("name,town\nJos\xe9,K\xf6ln\n") << Option::Encoding << "'Encoding' change"
                              << "encoding" << QVariant(QStringLiteral("windows-1252"))
                              << QStringList{"H:name|town", QStringLiteral("Jos\uFFFD|K\uFFFDln")}
                              << QStringList{"H:name|town", QString::fromUtf8("Jos\xc3\xa9|K\xc3\xb6ln")};
    // Without skipping, the title line becomes the header, and the second column that later lines
    // need is named 2. Skipping two lines makes a,b the header.
    QTest::newRow("ignore rows") << QByteArray("title\nnotes\na,b\n1,2\n") << Option::IgnoreRows << "'Ignore' change"
                                 << "" << none << QStringList{"H:title|2", "notes|", "a|b", "1|2"}
                                 << QStringList{"H:a|b", "1|2"};
    // With the header off, the line a,b turns into data, and the expected lines start without H:.
    QTest::newRow("has header") << QByteArray("a,b\n1,2\n") << Option::HasHeader << "'has header' change" << ""
                                << none << QStringList{"H:a|b", "1|2"} << QStringList{"a|b", "1|2"};
    // Simplify stays on in this row. The blanks around 1 survive all the same, so simplifying
    // doesn't strip the ends of a cell.
    QTest::newRow("trim") << QByteArray("a,b\n 1 ,2\n") << Option::Trim << "'trim whitespace' change"
                          << "trim_whitespace" << QVariant(false) << QStringList{"H:a|b", "1|2"}
                          << QStringList{"H:a|b", " 1 |2"};
    // The cell holds a tab inside quotes. Simplified it becomes a space; with the option off the
    // tab is kept.
    QTest::newRow("simplify") << QByteArray("a,b\n\"x\ty\",2\n") << Option::Simplify
                              << "'simplify whitespace' change" << "simplify_whitespace" << QVariant(false)
                              << QStringList{"H:a|b", "x y|2"} << QStringList{"H:a|b", "x\ty|2"};
    // The line with a lone comma gives two empty cells. It counts as an empty row and is dropped
    // until the option is off, when it shows as a single |.
    QTest::newRow("ignore empty rows") << QByteArray("a,b\n1,2\n,\n3,4\n") << Option::IgnoreEmptyRows
                                       << "'ignore empty rows' change" << "ignore_empty_rows" << QVariant(false)
                                       << QStringList{"H:a|b", "1|2", "3|4"} << QStringList{"H:a|b", "1|2", "|", "3|4"};
    // Column b has a name but no values. The name doesn't save it: the column is dropped once the
    // option is on.
    QTest::newRow("ignore empty columns") << QByteArray("a,b,c\n1,,3\n") << Option::IgnoreEmptyColumns
                                          << "'ignore empty columns' change" << "" << none
                                          << QStringList{"H:a|b|c", "1||3"} << QStringList{"H:a|c", "1|3"};
    // As plain text a whole line is one cell, so the commas stay in the text.
    QTest::newRow("type") << QByteArray("a,b\n1,2\n") << Option::FileType << "'Type' change" << "" << none
                          << QStringList{"H:a|b", "1|2"} << QStringList{"H:a,b", "1,2"};
}

// Follows one option from the panel to the data. The edit marks the item as needing an update and
// asks for the timer, but the data is read again only in processChanges(), which the test calls
// itself instead of waiting for the timer.
void TestInputItemWidget::options()
{
    QFETCH(QByteArray, content);
    QFETCH(Option, option);
    QFETCH(QString, undoName);
    QFETCH(QString, defaultKey);
    QFETCH(QVariant, defaultValue);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    InputNode *input = inputFor(content);
    QVERIFY(input);
    // Shows that the option isn't yet in effect; without this a default that already gives the
    // expected result would pass unnoticed.
    QCOMPARE(datasetLines(input->dataset()), before);

    InputItemWidget panel(nullptr, input);
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);
    editOption(panel, option);
    QVERIFY(!m_window->prepared.isEmpty());
    // Only the last name is compared, because the custom delimiter case makes more than one edit.
    QCOMPARE(m_window->prepared.last(), undoName);
    QCOMPARE(input->state(), int(ItemStatus::NeedsUpdating));
    QVERIFY(restart.count() >= 1);
    QVERIFY(needsSave.count() >= 1);
    // Remembered for new inputs of the same kind of file.
    if (!defaultKey.isEmpty()) {
        // The two zeros stand for medium and file type, the arguments that everyRowIsBound() takes
        // from the input. Together with the extension csv they decide which new inputs get the
        // default.
        QVERIFY(settings()->hasInputDefault(0, 0, QStringLiteral("csv"), defaultKey));
        // The value is compared as well as the key, so a default stored under the right name with
        // an old value fails.
        QCOMPARE(settings()->inputDefault(0, 0, QStringLiteral("csv"), defaultKey), defaultValue);
    }

    panel.processChanges();
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(datasetLines(input->dataset()), after);
}

// One row for each control: the edit, the undo name, a check on the item, the keys remembered
// afterwards and whether the data must be read again. Edits are stored as functions because no
// panel exists yet when this table is built.
void TestInputItemWidget::everyRowIsBound_data()
{
    QTest::addColumn<PanelEdit>("before");
    QTest::addColumn<PanelEdit>("edit");
    QTest::addColumn<QString>("undoName");
    QTest::addColumn<ItemCheck>("stored");
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<bool>("readAgain");
    // Most rows need neither a preparation nor a special flag, so both have defaults: the input is
    // read again, and an empty before function is skipped by the test.
    auto row = [](const char *name, const PanelEdit &edit, const QString &undoName, const ItemCheck &stored,
                  const QStringList &remembered, bool readAgain = true, const PanelEdit &before = PanelEdit()) {
        QTest::newRow(name) << before << edit << undoName << stored << remembered << readAgain;
    };
    // Takes a pointer to the getter and not to the check box itself, since the box belongs to a
    // panel that is built later.
    auto check = [](QCheckBox *(InputItemWidget::*box)() const, bool on) {
        return PanelEdit([box, on](InputItemWidget &panel) { (panel.*box)()->setChecked(on); });
    };
    // The parameter is a plain function pointer, so the lambdas passed in must capture nothing;
    // one with a capture wouldn't convert.
    auto choose = [](QComboBox *(*combo)(InputItemWidget &), int data) {
        return PanelEdit([combo, data](InputItemWidget &panel) { selectData(combo(panel), data); });
    };
    // The answer is arranged before the index changes. The dialog opens while setCurrentIndex() is
    // still running, so arranging it afterwards would be too late.
    auto choosing = [](QComboBox *(*combo)(InputItemWidget &), int index, bool accepted) {
        return PanelEdit([combo, index, accepted](InputItemWidget &panel) {
            answerNextDialog<QDialog>(&panel, [accepted](QDialog *dialog) {
                if (accepted)
                    dialog->accept();
                else
                    dialog->reject();
            });
            combo(panel)->setCurrentIndex(index);
        });
    };
    const auto schemaCombo = [](InputItemWidget &panel) { return panel.schemaChooser()->comboBox(); };
    const auto metaInfoCombo = [](InputItemWidget &panel) { return panel.metaInfoChooser()->positionCombo(); };
    // An index into the combo, not a stored value: choosing() sets the index directly, while
    // selectData() looks values up.
    const int manualEntry = 1;

    row("Type", choose([](InputItemWidget &panel) { return panel.fileTypeCombo(); }, int(FileFormat::PlainText)),
        "'Type' change", [](const InputNode &item) { return item.fileType() == int(FileFormat::PlainText); }, {});
    // Only the type of delimiter is chosen, but both keys are expected: the custom character is
    // remembered along with it.
    row("Delimiter",
        choose([](InputItemWidget &panel) { return panel.delimiterChooser()->comboBox(); },
               int(DelimiterType::Semicolon)),
        "'Delimiter' change",
        [](const InputNode &item) { return item.delimiterType() == int(DelimiterType::Semicolon); },
        {"delimiter", "custom_delimiter"});
    row("ignore repeated delimiters", check(&InputItemWidget::ignoreRepeatedDelimCheckBox, true),
        "'ignore repeated delimiters' change", [](const InputNode &item) { return item.ignoreRepeatedDelimiters(); },
        {"ignore_repeated_delim"});
    row("Quoting", choose([](InputItemWidget &panel) { return panel.quotingCombo(); }, int(Quoting::Unquoted)),
        "'Quoting' change", [](const InputNode &item) { return item.quoting() == int(Quoting::Unquoted); },
        {"quoting"});
    // Manual widths open the widths dialog at once; cancelled, the mode stays.
    row("Columns",
        choosing([](InputItemWidget &panel) { return panel.fixedWidthChooser()->comboBox(); }, manualEntry, false),
        "fixed widths", [](const InputNode &item) { return item.fixedWidthMode() == int(FixedWidthMode::Manual); },
        {});
    row("Encoding",
        [](InputItemWidget &panel) {
            panel.encodingCombo()->setCurrentIndex(panel.encodingCombo()->findText(QStringLiteral("windows-1252")));
        },
        "'Encoding' change", [](const InputNode &item) { return item.encoding() == QLatin1String("windows-1252"); },
        {"encoding"});
    row("Ignore", [](InputItemWidget &panel) { panel.ignoreRowsSpinBox()->setValue(3); }, "'Ignore' change",
        [](const InputNode &item) { return item.ignoredRows() == 3; }, {});
    row("has header", check(&InputItemWidget::hasHeaderCheckBox, false), "'has header' change",
        [](const InputNode &item) { return !item.hasHeader(); }, {});
    // Switched on first: the editor that opens then reports a change of its own.
    row("Use schema", choosing(schemaCombo, 0, true), "'Use schema' change",
        [](const InputNode &item) { return !item.schema().inUse; }, {}, true, choosing(schemaCombo, 1, true));
    // The stored value is compared with Long itself, so a new input must start with the other
    // direction for this choice to be a change.
    row("Format",
        choose([](InputItemWidget &panel) { return panel.longWideCombo(); }, int(ReshapeDirection::Long)),
        "'Format' change", [](const InputNode &item) { return item.jsonArraysAsRows() == int(ReshapeDirection::Long); },
        {"long_or_wide"});
    row("trim whitespace", check(&InputItemWidget::trimCheckBox, false), "'trim whitespace' change",
        [](const InputNode &item) { return !item.trimWhitespace(); }, {"trim_whitespace"});
    row("simplify whitespace", check(&InputItemWidget::simplifyCheckBox, false), "'simplify whitespace' change",
        [](const InputNode &item) { return !item.simplifyWhitespace(); }, {"simplify_whitespace"});
    row("ignore empty rows", check(&InputItemWidget::ignoreEmptyRowsCheckBox, false), "'ignore empty rows' change",
        [](const InputNode &item) { return !item.ignoreEmptyRows(); }, {"ignore_empty_rows"});
    // Nothing is remembered here, in contrast to empty rows just above. The same holds for hidden
    // columns against hidden rows.
    row("ignore empty columns", check(&InputItemWidget::ignoreEmptyColsCheckBox, true),
        "'ignore empty columns' change", [](const InputNode &item) { return item.ignoreEmptyColumns(); }, {});
    // All rows of this table use the same kind of content, so a control must exist and take edits
    // even where the form leaves its row out. Of the types in rowsFollowTheType(), Excel alone
    // shows this one.
    row("ignore hidden rows", check(&InputItemWidget::ignoreHiddenRowsCheckBox, true), "'ignore hidden rows' change",
        [](const InputNode &item) { return item.ignoreHiddenExcelRows(); }, {"ignore_hidden_excel_rows"});
    row("ignore hidden columns", check(&InputItemWidget::ignoreHiddenColsCheckBox, true),
        "'ignore hidden columns' change", [](const InputNode &item) { return item.ignoreHiddenExcelColumns(); }, {});
    // The last argument is false: watching doesn't alter the data, so the input must not be read
    // again.
    row("watch file", check(&InputItemWidget::watchCheckBox, true), "'watch file' change",
        [](const InputNode &item) { return item.watching(); }, {}, false);
    // Added first: the text asked for then is a change of its own.
    row("Meta info", choosing(metaInfoCombo, int(MetaInfoPosition::AtEnd), true), "'Meta info' change",
        [](const InputNode &item) { return item.showMetaInfo() == int(MetaInfoPosition::AtEnd); },
        {"show_meta_info", "meta_info_text", "meta_info_col_name"}, true,
        choosing(metaInfoCombo, int(MetaInfoPosition::AtStart), true));
    // onTimeOut() is called directly, so the test applies the text without waiting for the edit's
    // delay.
    row("Alias",
        [](InputItemWidget &panel) {
            panel.aliasEdit()->setText(QStringLiteral("sales"));
            panel.aliasEdit()->onTimeOut();
        },
        "'Alias' change", [](const InputNode &item) { return item.alias() == QLatin1String("sales"); }, {}, false);
}

// Each row's edit: one undo step named after the row, the value in the item,
// remembered for new inputs where the row says so, and the item read again
// (or, for what changes no data, only the document marked as changed).
void TestInputItemWidget::everyRowIsBound()
{
    QFETCH(PanelEdit, before);
    QFETCH(PanelEdit, edit);
    QFETCH(QString, undoName);
    QFETCH(ItemCheck, stored);
    QFETCH(QStringList, remembered);
    QFETCH(bool, readAgain);
    // A file name of its own: no default remembered by another row counts here.
    const QString path = file(QStringLiteral("in.x%1").arg(++m_fileNumber));
    // This file isn't made with inputFor(), which always writes in.csv and would bring in the
    // defaults other rows have remembered for that extension.
    QVERIFY(writeBytes(path, "a,b\n1,2\n"));
    InputNode *input = placeFileInput(*m_scene, path);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    InputItemWidget panel(nullptr, input);
    // An empty function tests as false. When there is a preparation, its change is processed and
    // its undo names are dropped, so that the checks below see the row's own edit alone.
    if (before) {
        before(panel);
        panel.processChanges();
        QCOMPARE(input->state(), int(ItemStatus::UpToDate));
        m_window->prepared.clear();
    }
    // Created after the preparation for the same reason: its signals must not be counted.
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);

    edit(panel);
    verifyOptionEdit(m_window->prepared, undoName, *input, readAgain, restart, needsSave);
    // A failed check inside verifyOptionEdit() ends that helper but not this slot, so the slot has
    // to stop by itself.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(stored(*input));
    QStringList keys;
    for (const QString &key : defaultKeys) {
        // Looked up with the input's values after the edit. For the Type row that means under the
        // new file type.
        if (settings()->hasInputDefault(input->medium(), input->fileType(), input->fileExtension(), key))
            keys.append(key);
    }
    // The found keys come in the order of defaultKeys, so the expected lists must follow that
    // order: delimiter before custom_delimiter. Comparing the whole list also fails on a key that
    // should not have been remembered.
    QCOMPARE(keys, remembered);
    // Ends the watch that the "watch file" row leaves on; for the others it changes nothing.
    input->setWatching(false);
}

// The expected rows in their order on the form. Entries with a colon are labels and those without
// are check boxes. The common and tail parts are shared by the four types, and Excel puts its two
// hidden-row options between them.
void TestInputItemWidget::rowsFollowTheType_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("rows");
    const QStringList common{"trim whitespace", "simplify whitespace", "ignore empty rows", "ignore empty columns"};
    const QStringList tail{"watch file", "Meta info:", "Alias:"};
    QTest::newRow("delimited") << int(FileFormat::DelimitedText)
                               << QStringList{"File:", "Type:", "Delimiter:", "ignore repeated delimiters",
                                              "Quoting:", "Encoding:", "Ignore:", "has header", "Use schema:"}
                                      + common + tail;
    // JSON has no encoding, skipped rows or header option, but it alone of these four has Format.
    QTest::newRow("json") << int(FileFormat::Json) << QStringList{"File:", "Type:", "Use schema:", "Format:"} + common
                                                          + tail;
    QTest::newRow("fixed width") << int(FileFormat::FixedWidth)
                                 << QStringList{"File:", "Type:", "Columns:", "Encoding:", "Ignore:", "has header",
                                                "Use schema:"}
                                        + common + tail;
    QTest::newRow("excel") << int(FileFormat::ExcelXlsx)
                           << QStringList{"File:", "Type:", "Ignore:", "has header", "Use schema:"} + common
                                  + QStringList{"ignore hidden rows", "ignore hidden columns"} + tail;
}

void TestInputItemWidget::rowsFollowTheType()
{
    QFETCH(int, fileType);
    QFETCH(QStringList, rows);
    InputNode *input = inputFor("a,b\n1,2\n");
    InputItemWidget panel(nullptr, input);
    // Chosen in the panel: the rows change with the choice.
    selectData(panel.fileTypeCombo(), fileType);
    // The item has to take the type at once, without processChanges(). For delimited text the
    // choice is no change, so that row checks the form as the panel first opens.
    QCOMPARE(input->fileType(), fileType);
    QCOMPARE(shownRows(panel), rows);
}

// An input made from pasted text has no file, so the panel has no file chooser, watch box or alias
// edit, and their getters return null. Code that uses these getters has to allow for that.
void TestInputItemWidget::clipboardInputRows()
{
    auto *input = m_scene->place(new InputNode(int(FileFormat::DelimitedText), QStringLiteral("a,b\n1,2\n")), {0, 0});
    InputItemWidget panel(nullptr, input);
    QVERIFY(!panel.fileChooser());
    QVERIFY(!panel.watchCheckBox());
    QVERIFY(!panel.aliasEdit());
    // -1 is what findData() returns for a missing entry: the Excel types aren't offered for text.
    QCOMPARE(panel.fileTypeCombo()->findData(int(FileFormat::ExcelXlsx)), -1);
    QCOMPARE(panel.fileTypeCombo()->findData(int(FileFormat::ExcelXls)), -1);
    // The text is already a QString, so there are no bytes left to decode and no encoding to
    // choose.
    QVERIFY(!shownRows(panel).contains(QStringLiteral("Encoding:")));
    QVERIFY(shownRows(panel).contains(QStringLiteral("Delimiter:")));
}

// Watching and the alias leave the data as it is. Each edit asks for the document to be saved,
// which makes two signals, but none restarts the timer, and the input stays up to date.
void TestInputItemWidget::watchAndAliasOnlyNeedSaving()
{
    InputNode *input = inputFor("a,b\n1,2\n");
    InputItemWidget panel(nullptr, input);
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);
    panel.watchCheckBox()->setChecked(true);
    QVERIFY(input->watching());
    // Besides the stored option the watch itself must be running, which a stored flag alone
    // wouldn't show.
    QVERIFY(input->isWatchArmed());
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'watch file' change"));
    panel.aliasEdit()->setText(QStringLiteral(" sales "));
    panel.aliasEdit()->onTimeOut();
    // The blanks around the typed text are gone: " sales " is stored as "sales".
    QCOMPARE(input->alias(), QStringLiteral("sales"));
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'Alias' change"));
    QCOMPARE(needsSave.count(), 2);
    QCOMPARE(restart.count(), 0);
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    // Ends the file watch that this test switched on.
    input->setWatching(false);
}

// With Auto Run on the new file is read as soon as it is entered. With it off the path changes,
// but the old data stays and the input needs updating.
void TestInputItemWidget::newFile_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("lines");
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const int delimited = int(FileFormat::DelimitedText);
    const int upToDate = int(ItemStatus::UpToDate);
    QTest::newRow("read at once") << true << "other.csv" << yes << delimited << upToDate
                                  << QStringList{"H:c|d", "3|4"};
    QTest::newRow("Auto Run off") << false << "other.csv" << yes << delimited << int(ItemStatus::NeedsUpdating)
                                  << QStringList{"H:a|b", "1|2"};
    QTest::newRow("other type taken") << true << "other.json" << yes << int(FileFormat::Json) << upToDate
                                      << QStringList{"H:c", "3"};
    // The JSON text is read as delimited text. It is one line without a comma, so it becomes a
    // header with a single name and no data rows.
    QTest::newRow("other type refused") << true << "other.json" << no << delimited << upToDate
                                        << QStringList{"H:[{\"c\": 3}]"};
}

void TestInputItemWidget::newFile()
{
    QFETCH(bool, autoRun);
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(int, fileType);
    QFETCH(int, state);
    QFETCH(QStringList, lines);
    // Both files are written for every row, and the row's name decides which one is entered.
    QVERIFY(writeBytes(file(QStringLiteral("other.csv")), "c,d\n3,4\n"));
    QVERIFY(writeBytes(file(QStringLiteral("other.json")), "[{\"c\": 3}]"));
    InputNode *input = inputFor("a,b\n1,2\n");
    // Set after the input has been placed, so each row starts from data that was already read,
    // whatever its Auto Run setting.
    m_window->autoRun->setChecked(autoRun);
    m_answer = QMessageBox::StandardButton(answer);
    InputItemWidget panel(nullptr, input);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);
    QLineEdit *edit = panel.fileChooser()->lineEdit();
    // Selecting the old path first makes the typed one replace it; otherwise the two would run
    // together. Return then enters the path.
    edit->selectAll();
    QTest::keyClicks(edit, file(name));
    QTest::keyClick(edit, Qt::Key_Return);

    QCOMPARE(m_window->prepared.last(), QStringLiteral("'File' change"));
    QCOMPARE(input->path(), file(name));
    QCOMPARE(input->fileType(), fileType);
    QCOMPARE(input->state(), state);
    QCOMPARE(datasetLines(input->dataset()), lines);
    QCOMPARE(panel.header()->text(), input->displayName());
    // One signal although the file and its type may both change.
    QCOMPARE(needsSave.count(), 1);
    // The user is asked only when the new extension points to another type: csv stays delimited
    // text and brings up no question.
    const bool asked = name.endsWith(QLatin1String(".json"));
    QCOMPARE(m_application.messages.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(m_application.messages.first().text, QStringLiteral("Change file type to 'JSON'?"));
    // The form has to follow the type that was finally taken: the Format row appears after Yes and
    // stays away after No.
    QCOMPARE(shownRows(panel).contains(QStringLiteral("Format:")), fileType == int(FileFormat::Json));
}

// The chooser can hold a path with a sheet name behind it in brackets. Running splits the two and
// strips the blanks, so "[ Sheet 2 ]" gives the sheet name "Sheet 2".
void TestInputItemWidget::runButtonReadsTheChooserPath()
{
    QVERIFY(writeBytes(file(QStringLiteral("book.csv")), "s\n1\n"));
    InputNode *input = inputFor("a,b\n1,2\n");
    // Auto Run is off, so the checks below depend on the click on the run button to read the file.
    m_window->autoRun->setChecked(false);
    InputItemWidget panel(nullptr, input);
    panel.fileChooser()->setPath(file(QStringLiteral("book.csv")) + QStringLiteral("[ Sheet 2 ]"));
    panel.runButton()->click();
    QCOMPARE(input->path(), file(QStringLiteral("book.csv")));
    QCOMPARE(input->sheetName(), QStringLiteral("Sheet 2"));
    QCOMPARE(input->state(), int(ItemStatus::UpToDate));
    QCOMPARE(datasetLines(input->dataset()), (QStringList{"H:s", "1"}));
}

// With Auto Run on the run button imports, and with it off a separate button does. Text that looks
// like JSON brings up the question about the type, and the answer decides how it is read.
void TestInputItemWidget::clipboardImport_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("lines");
    const int yes = QMessageBox::Yes;
    QTest::newRow("same type") << true << "x;y\n5;6\n" << yes << int(FileFormat::DelimitedText)
                               << QStringList{"H:x|y", "5|6"};
    QTest::newRow("json taken") << false << "[{\"k\": 7}]" << yes << int(FileFormat::Json) << QStringList{"H:k", "7"};
    QTest::newRow("json refused") << true << "[{\"k\": 7}]" << int(QMessageBox::No) << int(FileFormat::DelimitedText)
                                  << QStringList{"H:[{\"k\": 7}]"};
    // An empty clipboard must change nothing: the lines are those of the text the input was made
    // with.
    QTest::newRow("empty clipboard") << true << "" << yes << int(FileFormat::DelimitedText)
                                     << QStringList{"H:a|b", "1|2"};
}

void TestInputItemWidget::clipboardImport()
{
    QFETCH(bool, autoRun);
    QFETCH(QString, text);
    QFETCH(int, answer);
    QFETCH(int, fileType);
    QFETCH(QStringList, lines);
    m_window->autoRun->setChecked(autoRun);
    m_answer = QMessageBox::StandardButton(answer);
    auto *input = m_scene->place(new InputNode(int(FileFormat::DelimitedText), QStringLiteral("a,b\n1,2\n")), {0, 0});
    // Reads the starting text first; the empty-clipboard row expects these lines to be still there
    // at the end.
    readSelected(*m_scene, input);
    InputItemWidget panel(nullptr, input);
    // isVisibleTo() asks whether the button would show if the panel did. The panel itself is never
    // shown here, so isVisible() would be false in both cases.
    QCOMPARE(panel.importButton()->isVisibleTo(&panel), !autoRun);
    QSignalSpy flush(&panel, &ItemWidget::flushTimer);
    QApplication::clipboard()->setText(text);
    // With Auto Run on the run button imports.
    if (autoRun)
        panel.runButton()->click();
    else
        panel.importButton()->click();
    // An import asks for the timer to be flushed once, so the new text is handled without the
    // usual wait. An empty clipboard asks for nothing.
    QCOMPARE(flush.count(), text.isEmpty() ? 0 : 1);
    if (!text.isEmpty()) {
        QCOMPARE(m_window->prepared.last(), QStringLiteral("import from clipboard"));
        QCOMPARE(input->text(), text);
        // The import stores the text and marks the input, but reading waits for processChanges().
        // The type is therefore compared after that call.
        QCOMPARE(input->state(), int(ItemStatus::NeedsUpdating));
        panel.processChanges();
    }
    QCOMPARE(input->fileType(), fileType);
    QCOMPARE(shownRows(panel).contains(QStringLiteral("Delimiter:")), fileType == int(FileFormat::DelimitedText));
    QCOMPARE(shownRows(panel).contains(QStringLiteral("Format:")), fileType == int(FileFormat::Json));
    QCOMPARE(datasetLines(input->dataset()), lines);
}

// The tips differ by kind of input and by Auto Run. A clipboard input has no watch box, so its
// watch tip is left empty and isn't compared.
void TestInputItemWidget::runButtonTips_data()
{
    QTest::addColumn<bool>("clipboard");
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("runTip");
    QTest::addColumn<QString>("watchTip");
    QTest::newRow("file, Auto Run") << false << true << "Read from file."
                                    << "Check to automatically re-input the file every time it changes.";
    QTest::newRow("file") << false << false << "Read from file.\nDoes not run items downstream."
                          << "Check to automatically set the input to status 'needs update' every time the file "
                             "changes.";
    QTest::newRow("clipboard, Auto Run") << true << true << "Import from clipboard." << "";
    QTest::newRow("clipboard") << true << false
                               << "Process data previously imported from the clipboard.\nDoes not run items "
                                  "downstream.\nPress the 'Import from clipboard' button to re-import from the "
                                  "clipboard."
                               << "";
}

void TestInputItemWidget::runButtonTips()
{
    QFETCH(bool, clipboard);
    QFETCH(bool, autoRun);
    QFETCH(QString, runTip);
    QFETCH(QString, watchTip);
    InputNode *input = clipboard ? m_scene->place(new InputNode(0, QStringLiteral("a\n1\n")), {0, 0})
                                 : inputFor("a\n1\n");
    InputItemWidget panel(nullptr, input);
    // Toggled after the panel is built: the main window asks it to follow.
    m_window->autoRun->setChecked(autoRun);
    // The panel doesn't notice the toggle by itself in this test, so without this call the tips
    // would be those from when it was built.
    panel.updateRunButton();
    QCOMPARE(panel.runButton()->toolTip(), runTip);
    // The button and tip checks depend on the kind of input: a file input is asked for its watch
    // box, which a clipboard input lacks, and a clipboard input for its import button.
    if (!clipboard)
        QCOMPARE(panel.watchCheckBox()->toolTip(), watchTip);
    else
        QCOMPARE(panel.importButton()->isVisibleTo(&panel), !autoRun);
}

void TestInputItemWidget::fixedWidthsGuessedThenSetByHand()
{
    // The widths follow from the first line: "id" and two blanks make 4, "name" and three blanks
    // make 7, and "town" makes 4.
    InputNode *input = inputFor("id  name   town\n1   Ann    Oslo\n22  Bob    Rome\n", int(FileFormat::FixedWidth));
    QCOMPARE(datasetLines(input->dataset()), (QStringList{"H:id|name|town", "1|Ann|Oslo", "22|Bob|Rome"}));
    QCOMPARE(input->fixedWidths(), (QList<int>{4, 7, 4}));
    InputItemWidget panel(nullptr, input);
    // While the widths are guessed there is nothing to edit by hand, so the ellipsis button is
    // hidden.
    QVERIFY(!panel.fixedWidthChooser()->editButton()->isVisibleTo(&panel));

    // Manual: the dialog opens on the guessed widths over the file's lines.
    bool opened = false;
    // Arranged before Manual is chosen, because the dialog opens during that choice. The flag
    // shows that the function really ran: without it, a dialog that never opened would skip the
    // checks inside unnoticed.
    answerNextDialog<FixedWidthManualDialog>(&panel, [&opened](FixedWidthManualDialog *dialog) {
        opened = true;
        QCOMPARE(dialog->widths(), (QList<int>{4, 7, 4}));
        QCOMPARE(dialog->preview()->rulerRows(), 2);
        // Split "name   " after the third character: 7 gives 4 and 3, then 3 and 4 by hand.
        dialog->preview()->colClicked(1, false);
        // The middle column of 7 becomes 4 and 3, so the list grows from {4, 7, 4} to {4, 4, 3,
        // 4}.
        dialog->splitButton()->click();
        dialog->accept();
    });
    selectData(panel.fixedWidthChooser()->comboBox(), int(FixedWidthMode::Manual));
    QVERIFY(opened);
    // The step made by choosing the mode has its own name; editing through the ellipsis further
    // down is called "manual fixed widths".
    QCOMPARE(m_window->prepared.last(), QStringLiteral("fixed widths"));
    QCOMPARE(input->fixedWidthMode(), int(FixedWidthMode::Manual));
    QCOMPARE(input->fixedWidths(), (QList<int>{4, 4, 3, 4}));
    QVERIFY(panel.fixedWidthChooser()->editButton()->isVisibleTo(&panel));
    panel.processChanges();
    // The new third column covers the three blanks behind "name". It has no header text and is
    // named 3 after its position, and its cells are empty in both lines.
    QCOMPARE(datasetLines(input->dataset()), (QStringList{"H:id|name|3|town", "1|Ann||Oslo", "22|Bob||Rome"}));

    // The ellipsis: merged back.
    answerNextDialog<FixedWidthManualDialog>(&panel, [](FixedWidthManualDialog *dialog) {
        dialog->preview()->colClicked(1, false);
        // The true argument adds this column to the one already picked. Columns 1 and 2 are
        // merged, and 4 and 3 make 7 again.
        dialog->preview()->colClicked(2, true);
        QVERIFY(dialog->mergeButton()->isEnabled());
        dialog->mergeButton()->click();
        dialog->accept();
    });
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    panel.fixedWidthChooser()->editButton()->click();
    QCOMPARE(m_window->prepared.last(), QStringLiteral("manual fixed widths"));
    QCOMPARE(input->fixedWidths(), (QList<int>{4, 7, 4}));
    // Changed widths make the input read again, and the one edit asks for that once.
    QCOMPARE(restart.count(), 1);
    panel.processChanges();
    QCOMPARE(datasetLines(input->dataset()), (QStringList{"H:id|name|town", "1|Ann|Oslo", "22|Bob|Rome"}));
}

// Accepting the dialog without a change switches the mode to Manual and keeps the guessed widths,
// so going manual by itself loses nothing.
void TestInputItemWidget::manualWidthsUnchangedKeepOnlyTheMode()
{
    InputNode *input = inputFor("ab cd\n12 34\n", int(FileFormat::FixedWidth));
    // Taken before the panel exists, to compare with what is stored after the switch.
    const QList<int> guessed = input->fixedWidths();
    InputItemWidget panel(nullptr, input);
    answerNextDialog<FixedWidthManualDialog>(&panel, [](FixedWidthManualDialog *dialog) { dialog->accept(); });
    selectData(panel.fixedWidthChooser()->comboBox(), int(FixedWidthMode::Manual));
    QCOMPARE(input->fixedWidthMode(), int(FixedWidthMode::Manual));
    QCOMPARE(input->fixedWidths(), guessed);
    // Unchanged widths from the ellipsis: no re-read.
    answerNextDialog<FixedWidthManualDialog>(&panel, [](FixedWidthManualDialog *dialog) { dialog->reject(); });
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    // The dialog is cancelled, and the call reports that with false. No restart may follow, since
    // nothing has to be read again.
    QVERIFY(!panel.editManualFixedWidths());
    QCOMPARE(restart.count(), 0);
}

// Carries a schema and then the meta info from their dialogs to the item and on to the data. The
// second part builds on the first: its header b|a|Source still has the order that the schema set.
void TestInputItemWidget::schemaAndMetaInfoReachTheItem()
{
    InputNode *input = inputFor("a,b\n1,2\n");
    InputItemWidget panel(nullptr, input);
    answerNextDialog<QDialog>(&panel, [](QDialog *dialog) {
        // Dialog parts are found by object name, so renaming one gives null here and a crash on
        // the next line.
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("m_tableWidget"));
        QCOMPARE(table->rowCount(), 2);
        // The first table column holds the column names, one row for each column of the file.
        // Swapping the names asks for b before a.
        table->item(0, 0)->setText(QStringLiteral("b"));
        table->item(1, 0)->setText(QStringLiteral("a"));
        dialog->accept();
    });
    panel.schemaChooser()->comboBox()->setCurrentIndex(1);
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'Use schema' change"));
    QVERIFY(input->schema().inUse);
    QCOMPARE(input->schema().columnNames, (QStringList{"b", "a"}));
    panel.processChanges();
    QCOMPARE(datasetLines(input->dataset()), (QStringList{"H:b|a", "2|1"}));

    answerNextDialog<QDialog>(&panel, [](QDialog *dialog) {
        auto *text = dialog->findChild<QLineEdit *>(QStringLiteral("m_textEdit"));
        text->setText(QStringLiteral("from $(FileName)"));
        dialog->findChild<QLineEdit *>(QStringLiteral("m_newColNameLineEdit"))->setText(QStringLiteral("Source"));
        dialog->accept();
    });
    // The enum value is used as the index, so the combo's entries have to stay in the order of
    // MetaInfoPosition.
    panel.metaInfoChooser()->positionCombo()->setCurrentIndex(int(MetaInfoPosition::EveryRow));
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'Meta info' change"));
    QCOMPARE(input->showMetaInfo(), int(MetaInfoPosition::EveryRow));
    // The item keeps the placeholder as typed. It is filled in on reading, which gives "from
    // in.csv" in the data below.
    QCOMPARE(input->metaInfoText(), QStringLiteral("from $(FileName)"));
    QCOMPARE(input->metaInfoColumnName(), QStringLiteral("Source"));
    QCOMPARE(settings()->inputDefault(0, 0, QStringLiteral("csv"), QStringLiteral("meta_info_col_name")),
             QVariant(QStringLiteral("Source")));
    panel.processChanges();
    QCOMPARE(datasetLines(input->dataset()), (QStringList{"H:b|a|Source", "2|1|from in.csv"}));
}

// These names select the branches in roundTrip(). A name without a branch fails there with a
// message that gives the name.
void TestInputItemWidget::roundTrip_data()
{
    QTest::addColumn<QString>("option");
    for (const char *name : {"type", "delimiter", "custom delimiter", "repeated delimiters", "quoting", "encoding",
                             "ignore rows", "has header", "trim", "simplify", "ignore empty rows",
                             "ignore empty columns", "hidden rows", "hidden columns", "long or wide", "fixed widths",
                             "watch", "alias", "schema", "meta info", "file"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Changes one option through the panel, saves the scene, loads the document into a second scene
// and compares the option there. Each branch sets value to a function that reads its option, so
// the same function serves for the first input and the reloaded one.
void TestInputItemWidget::roundTrip()
{
    QFETCH(QString, option);
    QVERIFY(writeBytes(file(QStringLiteral("other.csv")), "c,d\n3,4\n"));
    InputNode *input = inputFor("id  name\n1   Ann\n");
    InputItemWidget panel(nullptr, input);
    // Each option away from its default, through the panel, and the item's value read back.
    std::function<QVariant(const InputNode *)> value;
    // Flips the box whatever its state, so the branches needn't know the default and the saved
    // value is sure to differ from it.
    auto check = [&panel](QCheckBox *box) { box->setChecked(!box->isChecked()); };
    if (option == QLatin1String("type")) {
        selectData(panel.fileTypeCombo(), int(FileFormat::Xml));
        value = [](const InputNode *node) { return QVariant(node->fileType()); };
    } else if (option == QLatin1String("delimiter")) {
        selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Pipe));
        value = [](const InputNode *node) { return QVariant(node->delimiterType()); };
    } else if (option == QLatin1String("custom delimiter")) {
        selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Custom));
        // Any character already in the edit is marked, so ~ replaces it instead of being added to
        // it.
        panel.delimiterChooser()->customEdit()->selectAll();
        QTest::keyClicks(panel.delimiterChooser()->customEdit(), QStringLiteral("~"));
        value = [](const InputNode *node) { return QVariant(QString(node->delimiterChar())); };
    } else if (option == QLatin1String("repeated delimiters")) {
        check(panel.ignoreRepeatedDelimCheckBox());
        value = [](const InputNode *node) { return QVariant(node->ignoreRepeatedDelimiters()); };
    } else if (option == QLatin1String("quoting")) {
        selectData(panel.quotingCombo(), int(Quoting::Quoted));
        value = [](const InputNode *node) { return QVariant(node->quoting()); };
    } else if (option == QLatin1String("encoding")) {
        panel.encodingCombo()->setCurrentIndex(panel.encodingCombo()->findText(QStringLiteral("UTF-16LE")));
        value = [](const InputNode *node) { return QVariant(node->encoding()); };
    } else if (option == QLatin1String("ignore rows")) {
        panel.ignoreRowsSpinBox()->setValue(3);
        value = [](const InputNode *node) { return QVariant(node->ignoredRows()); };
    } else if (option == QLatin1String("has header")) {
        check(panel.hasHeaderCheckBox());
        value = [](const InputNode *node) { return QVariant(node->hasHeader()); };
    } else if (option == QLatin1String("trim")) {
        check(panel.trimCheckBox());
        value = [](const InputNode *node) { return QVariant(node->trimWhitespace()); };
    } else if (option == QLatin1String("simplify")) {
        check(panel.simplifyCheckBox());
        value = [](const InputNode *node) { return QVariant(node->simplifyWhitespace()); };
    } else if (option == QLatin1String("ignore empty rows")) {
        check(panel.ignoreEmptyRowsCheckBox());
        value = [](const InputNode *node) { return QVariant(node->ignoreEmptyRows()); };
    } else if (option == QLatin1String("ignore empty columns")) {
        check(panel.ignoreEmptyColsCheckBox());
        value = [](const InputNode *node) { return QVariant(node->ignoreEmptyColumns()); };
    } else if (option == QLatin1String("hidden rows")) {
        check(panel.ignoreHiddenRowsCheckBox());
        value = [](const InputNode *node) { return QVariant(node->ignoreHiddenExcelRows()); };
    } else if (option == QLatin1String("hidden columns")) {
        check(panel.ignoreHiddenColsCheckBox());
        value = [](const InputNode *node) { return QVariant(node->ignoreHiddenExcelColumns()); };
    } else if (option == QLatin1String("long or wide")) {
        // The combo has two entries, 0 and 1, so subtracting from 1 picks the other one.
        panel.longWideCombo()->setCurrentIndex(1 - panel.longWideCombo()->currentIndex());
        value = [](const InputNode *node) { return QVariant(node->jsonArraysAsRows()); };
    } else if (option == QLatin1String("fixed widths")) {
        answerNextDialog<FixedWidthManualDialog>(&panel, [](FixedWidthManualDialog *dialog) {
            // Widths that differ from the guess: the line "id  name" is 8 characters long and
            // these add up to 11. A reload that guessed again would therefore be noticed.
            dialog->setWidths({4, 2, 5});
            dialog->accept();
        });
        selectData(panel.fixedWidthChooser()->comboBox(), int(FixedWidthMode::Manual));
        // The mode is compared together with the widths, so losing either of them in the document
        // fails the test.
        value = [](const InputNode *node) {
            QStringList widths;
            for (const int width : node->fixedWidths())
                widths.append(QString::number(width));
            return QVariant(QVariantList{node->fixedWidthMode(), widths});
        };
    } else if (option == QLatin1String("watch")) {
        check(panel.watchCheckBox());
        value = [](const InputNode *node) { return QVariant(node->watching()); };
    } else if (option == QLatin1String("alias")) {
        panel.aliasEdit()->setText(QStringLiteral("sales"));
        panel.aliasEdit()->onTimeOut();
        value = [](const InputNode *node) { return QVariant(node->alias()); };
    } else if (option == QLatin1String("schema")) {
        answerNextDialog<QDialog>(&panel, [](QDialog *dialog) {
            auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("m_tableWidget"));
            // Column 1 of the schema table holds the missing values. This and the two combos below
            // change settings beyond the names, so the comparison covers more than default values.
            table->item(0, 1)->setText(QStringLiteral("n/a"));
            dialog->findChild<QComboBox *>(QStringLiteral("m_extraColsComboBox"))->setCurrentIndex(1);
            dialog->findChild<QComboBox *>(QStringLiteral("m_reorderedColsComboBox"))->setCurrentIndex(1);
            dialog->accept();
        });
        panel.schemaChooser()->comboBox()->setCurrentIndex(1);
        value = [](const InputNode *node) {
            const Schema schema = node->schema();
            // missingCols isn't changed in the dialog but is compared all the same, so a reload
            // that altered it would fail.
            return QVariant(QVariantList{schema.inUse, schema.columnNames, schema.missingValues, schema.missingCols,
                                         schema.reorderCols, schema.extraCols});
        };
    } else if (option == QLatin1String("meta info")) {
        answerNextDialog<QDialog>(&panel, [](QDialog *dialog) {
            // The placeholder must come back as written and not as the text it stands for.
            dialog->findChild<QLineEdit *>(QStringLiteral("m_textEdit"))->setText(QStringLiteral("$(UserName)"));
            dialog->accept();
        });
        panel.metaInfoChooser()->positionCombo()->setCurrentIndex(int(MetaInfoPosition::AtEnd));
        value = [](const InputNode *node) {
            return QVariant(QVariantList{node->showMetaInfo(), node->metaInfoText(), node->metaInfoColumnName()});
        };
    } else if (option == QLatin1String("file")) {
        panel.fileChooser()->lineEdit()->selectAll();
        QTest::keyClicks(panel.fileChooser()->lineEdit(), file(QStringLiteral("other.csv")));
        QTest::keyClick(panel.fileChooser()->lineEdit(), Qt::Key_Return);
        value = [](const InputNode *node) { return QVariant(node->path()); };
    }
    // Still empty when no branch matched the option's name, and calling an empty std::function
    // would throw.
    QVERIFY2(value, qPrintable(option));
    // Read before saving, as the value that the reloaded input has to give.
    const QVariant set = value(input);
    QVERIFY(!m_window->prepared.isEmpty());

    const QString document = file(QStringLiteral("flow.transform"));
    QString error;
    // The error text becomes the failure message, so a document that can't be saved or loaded says
    // why.
    QVERIFY2(saveTransformDocument(*m_scene, QString(), BatchValues(), document, true, &error), qPrintable(error));
    // A separate scene, so the values found in it can only have come from the document.
    TestScene reopened;
    DocumentContent content;
    QVERIFY2(loadTransformDocument(&reopened, document, &content, &error), qPrintable(error));
    QCOMPARE(reopened.inputNodes().size(), 1);
    // The cast gives null if the reloaded item isn't an input, which the next check catches before
    // it is used.
    auto *again = qobject_cast<InputNode *>(reopened.inputNodes().first());
    QVERIFY(again);
    QCOMPARE(value(again), set);
    // The "watch" row leaves two watching inputs, the edited one and the reloaded one, so both are
    // switched off.
    again->setWatching(false);
    input->setWatching(false);
}

void TestInputItemWidget::encodingTipSaysWhatAutomaticDoes()
{
    InputNode *input = inputFor("a,b\n1,2\n");
    InputItemWidget panel(nullptr, input);
    // Only the beginning of the tip is compared, so the text behind it may change freely.
    QVERIFY(panel.encodingCombo()->toolTip().startsWith(
        QStringLiteral("Choose the file encoding.\n'Automatic' reads UTF-8, or UTF-16 or UTF-32 when the file starts "
                       "with their byte-order mark; it does not guess from the content.")));
}

// The moc include has to follow because the Q_OBJECT class is declared in this source file.
DARTFOLD_TEST_APPLESS_MAIN(TestInputItemWidget)
#include "tst_inputitemwidget.moc"
