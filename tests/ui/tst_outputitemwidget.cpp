// The output panel: each option edit is one named undo step written into the
// item, remembered for new outputs where it should be, and written again; the
// rows follow the file type and the single or multiple files choice; a new
// path or file type asks what keeps name and type in step; every option
// survives a saved document.
#include <QtTest>

#include "../core/testapplication.h"
#include "inputpanelfixtures.h"

#include "core/appaccess.h"
#include "core/messagebox.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"
#include "io/transformdocument.h"
#include "ui/panels/browsefilewidget.h"
#include "ui/panels/delimwidget.h"
#include "ui/panels/excelcolumnformats.h"
#include "ui/panels/jsoncolumntypes.h"
#include "ui/panels/outputitemwidget.h"
#include "ui/panels/writeheaderwidget.h"
#include "ui/panels/writemodewidget.h"
#include "ui/panels/writemodecombobox.h"
#include "ui/parameters/nodecolumncombobox.h"
#include "ui/widgets/delayededitlineedit.h"
#include "ui/widgets/highlightemptylineedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// Finds the entry by its stored value, so the order of the list does not matter. A missing value
// fails the test, but QVERIFY returns only from this helper and the calling test goes on.
void selectData(QComboBox *combo, int value)
{
    const int index = combo->findData(value);
    QVERIFY(index >= 0);
    combo->setCurrentIndex(index);
}

// A file that cannot be opened reads as empty, just like an empty file. A test that must tell the
// two apart also asks QFile::exists(), as options() does.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Wraps the numbers so that a manual choice list can sit inside a QVariant and be compared item by
// item before saving and after loading.
QVariant numbers(const QList<int> &values)
{
    QVariantList list;
    for (const int value : values)
        list.append(value);
    return list;
}

// Replaces the path as a user would: the first key typed overwrites the selected text, and Return
// finishes the entry, on which the panel acts.
void typePath(BrowseFileWidget *chooser, const QString &text)
{
    chooser->lineEdit()->selectAll();
    QTest::keyClicks(chooser->lineEdit(), text);
    QTest::keyClick(chooser->lineEdit(), Qt::Key_Return);
}

// Lists the rows of the form from top to bottom, each by the text a user would know it by. It
// reads the form itself, so it works on a panel that was never shown.
QStringList shownRows(const OutputItemWidget &panel)
{
    QStringList rows;
    const QFormLayout *form = panel.optionForm();
    for (int row = 0; row < form->rowCount(); ++row) {
        // itemAt() gives null for a role the row does not fill, so field, label and their widgets
        // are each checked before use.
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        QWidget *widget = field ? field->widget() : nullptr;
        const auto *labelWidget = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
        const QString labelText = labelWidget ? labelWidget->text().trimmed() : QString();
        // The order of the cases matters. A bare check box names its own row. The header chooser
        // comes next because it has check boxes too and would otherwise be listed by the text of
        // one of them. A row without a label but with a check box somewhere inside, such as "use
        // style template", takes that text, and the rest go by their label.
        if (const auto *checkBox = qobject_cast<QCheckBox *>(widget))
            rows.append(checkBox->text());
        else if (qobject_cast<WriteHeaderWidget *>(widget))
            rows.append(QStringLiteral("write header"));
        else if (labelText.isEmpty() && widget && widget->findChild<QCheckBox *>())
            rows.append(widget->findChild<QCheckBox *>()->text());
        else
            rows.append(labelText);
    }
    return rows;
}

// An edit made in the panel as a user makes it, and what the item then holds.
using PanelEdit = std::function<void(OutputItemWidget &)>;
using ItemCheck = std::function<bool(const OutputNode &)>;

// Every key an output option may be remembered under.
const QStringList defaultKeys{"delimiter",      "custom_delimiter", "quoting",       "line_endings",  "encoding",
                              "bom",            "remove_empty",     "xml_above_root", "xml_root_name", "xml_below_root",
                              "xml_row_name",   "escape_html",      "write_header",  "file_comment"};

// Replaces the line's text with one typed character, as one edit.
void typeOver(QLineEdit *edit, const QString &character)
{
    // Typing over a selection changes the text once. Clearing the line first would be a change of
    // its own and could add a second undo step.
    edit->selectAll();
    QTest::keyClicks(edit, character);
}

} // namespace

// Lets the function types travel through QTest's data table, which keeps its values as QVariants.
Q_DECLARE_METATYPE(PanelEdit)
Q_DECLARE_METATYPE(ItemCheck)

class TestOutputItemWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, while init() and cleanup() run around each test and each
    // data row.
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
    void multipleFiles();
    void aliasAndConfirmOnlyNeedSaving();
    void newPath_data();
    void newPath();
    void newType_data();
    void newType();
    void excelWithoutSheetShowsTheProductName();
    void writeModeWarnsOfSharedFiles();
    void columnFormatsByHand_data();
    void columnFormatsByHand();
    void encodingWithoutUtfDisablesTheMark();
    void roundTrip_data();
    void roundTrip();

private:
    // Full path of a name in the temporary folder, which all tests share and init() empties.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    OutputNode *outputFor(const QByteArray &content, int fileType = 0, const QString &name = QStringLiteral("out.csv"));

    TestApplication m_application;
    QTemporaryDir m_dir;
    // Not reset by init(), so each row of everyRowIsBound() gets a new extension: out.x1, out.x2
    // and so on. Remembered defaults are looked up by extension, so a row finds only what it
    // stored itself.
    int m_fileNumber = 0;
    std::unique_ptr<PanelTestWindow> m_window;
    std::unique_ptr<TestScene> m_scene;
    // Answers for the coming message boxes, used up from the front. Once the list is empty the
    // answer is Yes, so a test that expects a refusal must put a No here.
    QList<QMessageBox::StandardButton> m_answers;
};

void TestOutputItemWidget::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
}

void TestOutputItemWidget::init()
{
    m_window = std::make_unique<PanelTestWindow>();
    m_window->autoRun->setChecked(true);
    m_scene = std::make_unique<TestScene>();
    m_application.messages.clear();
    m_answers.clear();
    // Stands in for the message boxes, so no test blocks on one. The question is recorded first,
    // which lets tests check the wording and the number of questions as well as the effect of the
    // answer.
    setMessageBoxHandler([this](QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text,
                                QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        m_application.messages.append({icon, title, text});
        return m_answers.isEmpty() ? QMessageBox::Yes : m_answers.takeFirst();
    });
    // Files left by an earlier test would change the outcome. An old out.json, for instance, would
    // bring up the question about replacing it in newType() where only one question is expected.
    for (const QString &name : QDir(m_dir.path()).entryList(QDir::Files))
        QFile::remove(file(name));
}

void TestOutputItemWidget::cleanup()
{
    // Taken down in the reverse order of init(), so the window is still there while the scene is
    // destroyed.
    m_scene.reset();
    m_window.reset();
}

// input -> output, written once.
OutputNode *TestOutputItemWidget::outputFor(const QByteArray &content, int fileType, const QString &name)
{
    // Null means the input could not be written. Some callers check for it and the others use the
    // result directly.
    if (!writeBytes(file(QStringLiteral("in.csv")), content))
        return nullptr;
    InputNode *input = placeFileInput(*m_scene, file(QStringLiteral("in.csv")));
    auto *output = m_scene->place(new OutputNode(fileType, file(name), QString(), QStringLiteral("out")), {300, 0});
    // A new output may start from options remembered by an earlier test's edit, so the ones that
    // shape the expected bytes are set outright: commas, quotes where needed, Unix line ends, no
    // mark and no comment.
    output->setDelimiterType(int(DelimiterType::Comma));
    output->setQuote(int(OutputQuoting::AsNeeded));
    output->setLineEndings(int(LineEnding::Unix));
    output->setBom(false);
    output->setFileComment(QString());
    m_scene->link(input, output);
    // Marked as out of date, so that the run below writes the file. Tests therefore start with the
    // file in place and the item up to date.
    output->setState(int(ItemStatus::NeedsUpdating), false);
    m_scene->run(GraphScene::Changes, true);
    return output;
}

void TestOutputItemWidget::openingRecordsNothing()
{
    OutputNode *output = outputFor("a,b\n1,2\n");
    QCOMPARE(readBytes(file(QStringLiteral("out.csv"))), QByteArray("a,b\n1,2\n"));
    OutputItemWidget panel(nullptr, output);
    // Loading the item's values into the controls must not count as an edit. The state check at
    // the end makes sure that opening does not ask for a new run either.
    QCOMPARE(m_window->prepared.size(), 0);
    QCOMPARE(panel.fileChooser()->path(true), file(QStringLiteral("out.csv")));
    QCOMPARE(panel.fileTypeCombo()->count(), 10);
    QCOMPARE(panel.fileTypeCombo()->currentData().toInt(), int(FileFormat::DelimitedText));
    QCOMPARE(panel.writeModeChooser()->writeMode(), int(WriteMode::Overwrite));
    QCOMPARE(panel.optionChangeText(panel.quotingCombo()), QStringLiteral("'Quoting' change"));
    QCOMPARE(panel.optionChangeText(panel.bomCheckBox()), QStringLiteral("'Byte Order Mark' change"));
    QCOMPARE(panel.runButton()->toolTip(), QStringLiteral("Write to file."));
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
}

// The edits options() can make. An enum fits in a data row, and the switch there turns it into the
// action on the panel.
enum class Edit { Quoting, Delimiter, CustomDelimiter, LineEndings, WriteHeader, Encoding, Bom, TypeKeepingPath, Disabled };
Q_DECLARE_METATYPE(Edit)

void TestOutputItemWidget::options_data()
{
    // Each row gives the input, the edit, the name of the last undo step, the default it leaves
    // behind and the exact bytes of the next write. An empty key means that no default is checked,
    // and empty bytes mean that no file may exist.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("undoName");
    QTest::addColumn<QString>("defaultKey");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QByteArray>("written");
    // Fills the column in rows without a key, where it is not compared.
    const QVariant none;
    QTest::newRow("quoting") << QByteArray("a,b\n1,2\n") << Edit::Quoting << "'Quoting' change" << "quoting"
                             << QVariant(int(OutputQuoting::Always)) << QByteArray("\"a\",\"b\"\n\"1\",\"2\"\n");
    QTest::newRow("delimiter") << QByteArray("a,b\n1,2\n") << Edit::Delimiter << "'Delimiter' change"
                               << "delimiter" << QVariant(int(DelimiterType::Semicolon)) << QByteArray("a;b\n1;2\n");
    QTest::newRow("custom delimiter") << QByteArray("a,b\n1,2\n") << Edit::CustomDelimiter << "'Delimiter' change"
                                      << "custom_delimiter" << QVariant(QStringLiteral("#"))
                                      << QByteArray("a#b\n1#2\n");
    QTest::newRow("line endings") << QByteArray("a,b\n1,2\n") << Edit::LineEndings << "'Line endings' change"
                                  << "line_endings" << QVariant(int(LineEnding::Windows))
                                  << QByteArray("a,b\r\n1,2\r\n");
    // This step is named "write header", without the quotes and the word "change" that the other
    // names here have.
    QTest::newRow("write header") << QByteArray("a,b\n1,2\n") << Edit::WriteHeader << "write header"
                                  << "write_header" << QVariant(false) << QByteArray("1,2\n");
    // The accented letter shows the conversion: two bytes, C3 A9, in the UTF-8 input and the
    // single byte E9 in windows-1252.
    QTest::newRow("encoding") << QByteArray("name\nJos\xc3\xa9\n") << Edit::Encoding << "'Encoding' change"
                              << "encoding" << QVariant(QStringLiteral("windows-1252"))
                              << QByteArray("name\nJos\xe9\n");
    // The literal is split after the mark because a hex escape takes in as many hex digits as
    // follow, and the "a" of the header is one.
    QTest::newRow("byte order mark") << QByteArray("a\n1\n") << Edit::Bom << "'Byte Order Mark' change" << "bom"
                                     << QVariant(true) << QByteArray("\xef\xbb\xbf" "a\n1\n");
    // The file is still called out.csv but now holds JSON, and the 1 comes out as a number without
    // quotes.
    QTest::newRow("type, path kept") << QByteArray("a\n1\n") << Edit::TypeKeepingPath << "'Type' change" << ""
                                     << none << QByteArray("[\n  {\n    \"a\": 1\n  }\n]\n");
    QTest::newRow("disabled") << QByteArray("a\n1\n") << Edit::Disabled << "'Write mode' change" << "" << none
                              << QByteArray();
}

void TestOutputItemWidget::options()
{
    QFETCH(QByteArray, content);
    QFETCH(Edit, edit);
    QFETCH(QString, undoName);
    QFETCH(QString, defaultKey);
    QFETCH(QVariant, defaultValue);
    QFETCH(QByteArray, written);
    OutputNode *output = outputFor(content);
    QVERIFY(output);
    OutputItemWidget panel(nullptr, output);
    // Created after the panel, so signals sent while it was being built do not count.
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);
    switch (edit) {
    case Edit::Quoting:
        selectData(panel.quotingCombo(), int(OutputQuoting::Always));
        break;
    case Edit::Delimiter:
        selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Semicolon));
        break;
    case Edit::CustomDelimiter:
        // Two edits: choosing the custom entry and then typing the character. This is why the
        // checks below look at the last undo step and do not ask for exactly one.
        selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Custom));
        QTest::keyClicks(panel.delimiterChooser()->customEdit(), QStringLiteral("#"));
        break;
    case Edit::LineEndings:
        selectData(panel.lineEndingsCombo(), int(LineEnding::Windows));
        break;
    case Edit::WriteHeader:
        panel.writeHeaderChooser()->writeHeaderCheckBox()->setChecked(false);
        break;
    case Edit::Encoding:
        panel.encodingCombo()->setCurrentIndex(panel.encodingCombo()->findText(QStringLiteral("windows-1252")));
        break;
    case Edit::Bom:
        panel.bomCheckBox()->setChecked(true);
        break;
    case Edit::TypeKeepingPath:
        // Without this the default Yes would rename the file to out.json, and the bytes read from
        // out.csv below would not be there.
        m_answers = {QMessageBox::No};
        selectData(panel.fileTypeCombo(), int(FileFormat::Json));
        QCOMPARE(m_application.messages.last().text, QStringLiteral("Change file extension to 'json'?"));
        QCOMPARE(output->path(), file(QStringLiteral("out.csv")));
        break;
    case Edit::Disabled:
        // The index is taken from the enum, so the entries of this combo box must stay in the
        // order of WriteMode.
        panel.writeModeChooser()->writeModeCombo()->setCurrentIndex(int(WriteMode::Disabled));
        break;
    }
    QVERIFY(!m_window->prepared.isEmpty());
    QCOMPARE(m_window->prepared.last(), undoName);
    // The edit marks the item and asks for the timer, but the file is not written yet. That
    // happens in processChanges() below.
    QCOMPARE(output->state(), int(ItemStatus::NeedsUpdating));
    QVERIFY(restart.count() >= 1);
    QVERIFY(needsSave.count() >= 1);
    if (!defaultKey.isEmpty()) {
        // The default is looked up by medium 0, file type 0 and the extension, so it is kept for
        // csv files of this type and not for outputs in general.
        QVERIFY(settings()->hasOutputDefault(0, 0, QStringLiteral("csv"), defaultKey));
        QCOMPARE(settings()->outputDefault(0, 0, QStringLiteral("csv"), defaultKey), defaultValue);
    }

    // outputFor() has already written this file. Removing it proves that the bytes read below come
    // from the run after the edit.
    QVERIFY(QFile::remove(file(QStringLiteral("out.csv"))));
    // Called directly in place of waiting for the timer that the edit restarted.
    panel.processChanges();
    QCOMPARE(readBytes(file(QStringLiteral("out.csv"))), written);
    // An empty file and a missing one read the same, so this tells them apart. With writing
    // disabled the removed file must stay away.
    QCOMPARE(QFile::exists(file(QStringLiteral("out.csv"))), !written.isEmpty());
}

void TestOutputItemWidget::everyRowIsBound_data()
{
    // Each row carries its edit as a function on the panel and its check as a function on the
    // item. A new option thus needs one more row and no change in the test body.
    QTest::addColumn<int>("fileType");
    QTest::addColumn<PanelEdit>("edit");
    QTest::addColumn<QString>("undoName");
    QTest::addColumn<ItemCheck>("stored");
    QTest::addColumn<QStringList>("remembered");
    QTest::addColumn<bool>("writtenAgain");
    // Puts the arguments in column order. An edit is expected to lead to another write unless the
    // row ends in false.
    auto row = [](const char *name, FileFormat type, const PanelEdit &edit, const QString &undoName,
                  const ItemCheck &stored, const QStringList &remembered, bool writtenAgain = true) {
        QTest::newRow(name) << int(type) << edit << undoName << stored << remembered << writtenAgain;
    };
    // No panel exists yet when the rows are built, so this and the next helpers keep a way to
    // reach the control and call it once the test hands them a panel.
    auto check = [](QCheckBox *(OutputItemWidget::*box)() const, bool on) {
        return PanelEdit([box, on](OutputItemWidget &panel) { (panel.*box)()->setChecked(on); });
    };
    auto choose = [](QComboBox *(OutputItemWidget::*combo)() const, int data) {
        return PanelEdit([combo, data](OutputItemWidget &panel) { selectData((panel.*combo)(), data); });
    };
    // Reaches controls that sit inside another widget of the panel. A lambda converts only to a
    // function pointer with exactly its own return type, which is why some rows spell out "->
    // QComboBox *" or "-> QLineEdit *" where the accessor's own type is a more special one.
    auto pick = [](QComboBox *(*combo)(OutputItemWidget &), int index) {
        return PanelEdit([combo, index](OutputItemWidget &panel) { combo(panel)->setCurrentIndex(index); });
    };
    auto typeInto = [](QLineEdit *(*edit)(OutputItemWidget &), const QString &character) {
        return PanelEdit([edit, character](OutputItemWidget &panel) { typeOver(edit(panel), character); });
    };
    auto write = [](QPlainTextEdit *(OutputItemWidget::*edit)() const, const QString &text) {
        return PanelEdit([edit, text](OutputItemWidget &panel) { (panel.*edit)()->setPlainText(text); });
    };
    const FileFormat delimited = FileFormat::DelimitedText;

    // Choosing the mode leaves no default, so new outputs do not start out with multiple files
    // because of it.
    row("Output to", delimited, choose(&OutputItemWidget::outputToCombo, int(OutputFileMode::MultipleFiles)),
        "'Output to' change",
        [](const OutputNode &item) { return item.singleOrMulti() == int(OutputFileMode::MultipleFiles); }, {});
    // Index 0 stands for no column, so 1 is the first real one. The output is still in single file
    // mode, where the form has no such row, but a change made in code reaches the combo box all
    // the same.
    row("Files column", delimited, pick([](OutputItemWidget &panel) -> QComboBox * { return panel.filesColumnCombo(); }, 1),
        "'Files column' change", [](const OutputNode &item) { return !item.multiFileColumnRef().isNull(); }, {});
    // Asking before writing does not alter what is written, so the item stays up to date and only
    // the document needs saving.
    row("confirm files", delimited, check(&OutputItemWidget::confirmFilesCheckBox, false), "'confirm files' change",
        [](const OutputNode &item) { return !item.multiFileConfirm(); }, {}, false);
    // The new type brings up the question about the extension, which the test answers with No.
    row("Type", delimited, choose(&OutputItemWidget::fileTypeCombo, int(FileFormat::Json)), "'Type' change",
        [](const OutputNode &item) { return item.fileType() == int(FileFormat::Json); }, {});
    row("Value types", FileFormat::Json,
        pick([](OutputItemWidget &panel) { return panel.valueTypesChooser()->comboBox(); }, int(JsonTypesMode::String)),
        "'Value types' change", [](const OutputNode &item) { return item.jsonTypesMode() == int(JsonTypesMode::String); },
        {});
    // One edit leaves two defaults, the kind of delimiter and the custom character, although only
    // the kind was changed.
    row("Delimiter", delimited,
        [](OutputItemWidget &panel) { selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Semicolon)); },
        "'Delimiter' change",
        [](const OutputNode &item) { return item.delimiterType() == int(DelimiterType::Semicolon); },
        {"delimiter", "custom_delimiter"});
    row("Quoting", delimited, choose(&OutputItemWidget::quotingCombo, int(OutputQuoting::Always)), "'Quoting' change",
        [](const OutputNode &item) { return item.quote() == int(OutputQuoting::Always); }, {"quoting"});
    row("Line endings", delimited, choose(&OutputItemWidget::lineEndingsCombo, int(LineEnding::Windows)),
        "'Line endings' change", [](const OutputNode &item) { return item.lineEndings() == int(LineEnding::Windows); },
        {"line_endings"});
    row("Encoding", delimited,
        [](OutputItemWidget &panel) {
            panel.encodingCombo()->setCurrentIndex(panel.encodingCombo()->findText(QStringLiteral("windows-1252")));
        },
        "'Encoding' change", [](const OutputNode &item) { return item.encoding() == QLatin1String("windows-1252"); },
        {"encoding"});
    row("Byte Order Mark", delimited, check(&OutputItemWidget::bomCheckBox, true), "'Byte Order Mark' change",
        [](const OutputNode &item) { return item.bom(); }, {"bom"});
    row("Formatting", FileFormat::ExcelXlsx,
        pick([](OutputItemWidget &panel) { return panel.formattingChooser()->comboBox(); },
             int(ExcelFormatsMode::General)),
        "'Formatting' change",
        [](const OutputNode &item) { return item.excelFormatsMode() == int(ExcelFormatsMode::General); }, {});
    // A template chosen already: no file dialog opens. The box is no row's own widget: no name.
    row("use style template", FileFormat::ExcelXlsx,
        [](OutputItemWidget &panel) {
            // The order matters: ticking the box with no path set would open a file dialog and
            // hold up the test.
            panel.styleTemplateChooser()->setPath(QStringLiteral("/styles/look.xlsx"));
            panel.styleTemplateCheckBox()->setChecked(true);
        },
        "",
        [](const OutputNode &item) {
            return item.excelUseStyleTemplate() && item.excelStyleTemplatePath() == QLatin1String("/styles/look.xlsx");
        },
        {});
    row("remove empty", FileFormat::Json, check(&OutputItemWidget::removeEmptyCheckBox, false), "'remove empty' change",
        [](const OutputNode &item) { return !item.removeEmpty(); }, {"remove_empty"});
    row("Above root", FileFormat::Xml, write(&OutputItemWidget::aboveRootEdit, QStringLiteral("<!-- a -->")),
        "'Above root' change", [](const OutputNode &item) { return item.xmlAboveRoot() == QLatin1String("<!-- a -->"); },
        {"xml_above_root"});
    row("Root name", FileFormat::Xml,
        typeInto([](OutputItemWidget &panel) -> QLineEdit * { return panel.rootNameEdit(); }, QStringLiteral("r")),
        "'Root name' change", [](const OutputNode &item) { return item.xmlRoot() == QLatin1String("r"); },
        {"xml_root_name"});
    row("Below root", FileFormat::Xml, write(&OutputItemWidget::belowRootEdit, QStringLiteral("<!-- b -->")),
        "'Below root' change", [](const OutputNode &item) { return item.xmlBelowRoot() == QLatin1String("<!-- b -->"); },
        {"xml_below_root"});
    row("Row name", FileFormat::Xml,
        typeInto([](OutputItemWidget &panel) -> QLineEdit * { return panel.rowNameEdit(); }, QStringLiteral("w")),
        "'Row name' change", [](const OutputNode &item) { return item.xmlRow() == QLatin1String("w"); },
        {"xml_row_name"});
    row("escape special characters", FileFormat::Html, check(&OutputItemWidget::htmlEscapeCheckBox, false),
        "'escape special characters' change", [](const OutputNode &item) { return !item.htmlEncode(); },
        {"escape_html"});
    row("write header", delimited,
        [](OutputItemWidget &panel) { panel.writeHeaderChooser()->writeHeaderCheckBox()->setChecked(false); },
        "write header", [](const OutputNode &item) { return !item.writeHeader(); }, {"write_header"});
    row("Write mode", delimited,
        pick([](OutputItemWidget &panel) -> QComboBox * { return panel.writeModeChooser()->writeModeCombo(); },
             int(WriteMode::Append)),
        "'Write mode' change", [](const OutputNode &item) { return item.writeMode() == int(WriteMode::Append); }, {});
    // The second combo box of the write mode row. It shares the row and so the name of the undo
    // step, but it is stored apart from the write mode itself.
    row("Write mode, file or sheet", FileFormat::ExcelXlsx,
        pick([](OutputItemWidget &panel) { return panel.writeModeChooser()->overwriteCombo(); }, 0),
        "'Write mode' change", [](const OutputNode &item) { return item.overwriteSheet() == 0; }, {});
    row("File comment", FileFormat::Xml,
        typeInto([](OutputItemWidget &panel) { return panel.fileCommentEdit(); }, QStringLiteral("c")),
        "'File comment' change", [](const OutputNode &item) { return item.fileComment(false) == QLatin1String("c"); },
        {"file_comment"});
    row("Alias", delimited,
        [](OutputItemWidget &panel) {
            panel.aliasEdit()->setText(QStringLiteral("results"));
            // Ends the delay of the line edit by hand, so the alias reaches the item without
            // waiting.
            panel.aliasEdit()->onTimeOut();
        },
        "'Alias' change", [](const OutputNode &item) { return item.alias() == QLatin1String("results"); }, {}, false);
}

// Each row's edit: one undo step named after the row, the value in the item,
// remembered for new outputs where the row says so, and the item written
// again (or, for what changes no data, only the document marked as changed).
void TestOutputItemWidget::everyRowIsBound()
{
    QFETCH(int, fileType);
    QFETCH(PanelEdit, edit);
    QFETCH(QString, undoName);
    QFETCH(ItemCheck, stored);
    QFETCH(QStringList, remembered);
    QFETCH(bool, writtenAgain);
    // A file name of its own: no default remembered by another row counts here.
    OutputNode *output = outputFor("a,b\n1,2\n", fileType, QStringLiteral("out.x%1").arg(++m_fileNumber));
    QVERIFY(output);
    // Makes sure that the item starts up to date, as otherwise a stale state could not be put down
    // to the edit.
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
    OutputItemWidget panel(nullptr, output);
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);
    // Only a change of type asks something. In the other rows the answer stays unused, and init()
    // clears it.
    m_answers = {QMessageBox::No};

    edit(panel);
    verifyOptionEdit(m_window->prepared, undoName, *output, writtenAgain, restart, needsSave);
    // A failed check inside verifyOptionEdit() returns from that function alone, so this stops the
    // test before it goes on with a wrong state.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(stored(*output));
    // Goes through every known key and not just the expected ones, so a default stored by mistake
    // fails too. The keys come out in the order of defaultKeys, and the lists in the rows must
    // follow it.
    QStringList keys;
    for (const QString &key : defaultKeys) {
        if (settings()->hasOutputDefault(output->medium(), output->fileType(), output->fileExtension(), key))
            keys.append(key);
    }
    QCOMPARE(keys, remembered);
}

void TestOutputItemWidget::rowsFollowTheType_data()
{
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("rows");
    // The rows shared by the types, so each case below spells out only what differs. The order
    // counts, as the lists are compared from top to bottom.
    const QStringList head{"Output to:", "File:", "Type:"};
    const QStringList tail{"Write mode:", "Alias:"};
    const QStringList tailWithComment{"Write mode:", "File comment:", "Alias:"};
    QTest::newRow("delimited") << int(FileFormat::DelimitedText)
                               << head + QStringList{"Delimiter:", "Quoting:", "Line endings:", "Encoding:",
                                                     "Byte Order Mark", "write header"}
                                      + tail;
    // A workbook has no delimiter, quoting, line ends or encoding to choose, so those rows give
    // way to the formatting and the style template.
    QTest::newRow("excel") << int(FileFormat::ExcelXlsx)
                           << head + QStringList{"Formatting:", "use style template", "write header"} + tail;
    QTest::newRow("json") << int(FileFormat::Json)
                          << head + QStringList{"Value types:", "Line endings:", "Encoding:", "Byte Order Mark",
                                                "remove empty"}
                                 + tail;
    // XML and HTML take a comment in the file, so these two use the tail with the "File comment:"
    // row.
    QTest::newRow("xml") << int(FileFormat::Xml)
                         << head + QStringList{"Line endings:", "Encoding:", "Byte Order Mark", "remove empty",
                                               "Above root:", "Root name:", "Below root:", "Row name:"}
                                + tailWithComment;
    QTest::newRow("html") << int(FileFormat::Html)
                          << head + QStringList{"Line endings:", "Encoding:", "Byte Order Mark",
                                                "escape special characters", "write header"}
                                 + tailWithComment;
}

void TestOutputItemWidget::rowsFollowTheType()
{
    QFETCH(int, fileType);
    QFETCH(QStringList, rows);
    OutputNode *output = outputFor("a,b\n1,2\n");
    OutputItemWidget panel(nullptr, output);
    // Keeps the name out.csv, so only the type changes. In the delimited row the type is already
    // set, nothing is asked and the answer goes unused.
    m_answers = {QMessageBox::No};
    selectData(panel.fileTypeCombo(), fileType);
    QCOMPARE(output->fileType(), fileType);
    QCOMPARE(shownRows(panel), rows);
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false
    // throughout, as the panel is never shown.
    QCOMPARE(panel.writeModeChooser()->overwriteCombo()->isHidden(), !isExcelFormat(fileType));
}

void TestOutputItemWidget::multipleFiles()
{
    OutputNode *output = outputFor("name,town\nAnn,Oslo\n");
    OutputItemWidget panel(nullptr, output);
    // The empty entry plus the two columns, name and town.
    QCOMPARE(panel.filesColumnCombo()->count(), 3);
    panel.outputToCombo()->setCurrentIndex(int(OutputFileMode::MultipleFiles));
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'Output to' change"));
    // The row for the single path goes and the one for the column takes its place. The file and
    // folder buttons are switched off along with it.
    QVERIFY(!shownRows(panel).contains(QStringLiteral("File:")));
    QVERIFY(shownRows(panel).contains(QStringLiteral("Files column:")));
    QVERIFY(!panel.editFileButton()->isEnabled());
    QVERIFY(!panel.folderButton()->isEnabled());

    // Index and column number agree because the empty entry takes index 0: 2 is town.
    panel.filesColumnCombo()->setCurrentIndex(2);
    QCOMPARE(output->multiFileColumnNumber(), 2);
    // Going back to a single file also drops the chosen column, in the combo box and in the item,
    // so no stale reference is left behind.
    panel.outputToCombo()->setCurrentIndex(int(OutputFileMode::SingleFile));
    QCOMPARE(panel.filesColumnCombo()->currentIndex(), 0);
    QVERIFY(output->multiFileColumnRef().isNull());
    QVERIFY(shownRows(panel).contains(QStringLiteral("File:")));
    QVERIFY(panel.editFileButton()->isEnabled());
}

void TestOutputItemWidget::aliasAndConfirmOnlyNeedSaving()
{
    OutputNode *output = outputFor("a\n1\n");
    OutputItemWidget panel(nullptr, output);
    QSignalSpy restart(&panel, &ItemWidget::restartTimer);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);
    // The opposite of the current value, so this is a change whatever the default is.
    panel.confirmFilesCheckBox()->setChecked(!output->multiFileConfirm());
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'confirm files' change"));
    panel.aliasEdit()->setText(QStringLiteral("results"));
    panel.aliasEdit()->onTimeOut();
    QCOMPARE(output->alias(), QStringLiteral("results"));
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'Alias' change"));
    // One signal for the check box and one for the alias. The timer is left alone and the item
    // stays up to date, as neither edit touches the data.
    QCOMPARE(needsSave.count(), 2);
    QCOMPARE(restart.count(), 0);
    QCOMPARE(output->state(), int(ItemStatus::UpToDate));
}

void TestOutputItemWidget::newPath_data()
{
    QTest::addColumn<bool>("autoRun");
    QTest::addColumn<QString>("name");
    // The answer and the question belong together. Where the question is empty no box may appear,
    // and the answer is there just to fill the column.
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QByteArray>("written");
    const int delimited = int(FileFormat::DelimitedText);
    QTest::newRow("written at once") << true << "other.csv" << int(QMessageBox::Yes) << "" << delimited
                                     << QByteArray("a\n1\n");
    // The path is taken over but nothing is written, so reading the new file gives no bytes.
    QTest::newRow("Auto Run off") << false << "other.csv" << int(QMessageBox::Yes) << "" << delimited
                                  << QByteArray();
    // The .md extension does not fit the delimited type, so the panel offers to switch. With Yes,
    // the same data is written as a table.
    QTest::newRow("other type taken") << true << "other.md" << int(QMessageBox::Yes)
                                      << "Change file type to 'Markdown'?" << int(FileFormat::Markdown)
                                      << QByteArray("| a |\n|---|\n| 1 |\n");
    // After a No the file keeps its new name and still gets delimited text: path and type may
    // differ if the user wants it so.
    QTest::newRow("other type refused") << true << "other.md" << int(QMessageBox::No)
                                        << "Change file type to 'Markdown'?" << delimited << QByteArray("a\n1\n");
}

void TestOutputItemWidget::newPath()
{
    QFETCH(bool, autoRun);
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(int, fileType);
    QFETCH(QByteArray, written);
    OutputNode *output = outputFor("a\n1\n");
    // Switched after outputFor() and before the panel exists, so the row's setting is in force
    // when the path is typed.
    m_window->autoRun->setChecked(autoRun);
    OutputItemWidget panel(nullptr, output);
    QSignalSpy needsSave(&panel, &ItemWidget::changeNeedsSave);
    m_answers = {QMessageBox::StandardButton(answer)};
    typePath(panel.fileChooser(), file(name));
    QCOMPARE(output->path(), file(name));
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'File' change"));
    // With no message recorded this compares an empty text, which is how a row says that no
    // question may come.
    QCOMPARE(m_application.messages.isEmpty() ? QString() : m_application.messages.last().text, question);
    QCOMPARE(output->fileType(), fileType);
    QCOMPARE(panel.fileTypeCombo()->currentData().toInt(), fileType);
    QCOMPARE(output->state(), autoRun ? int(ItemStatus::UpToDate) : int(ItemStatus::NeedsUpdating));
    // On two bools != means "exactly one of them": the warning is pending when auto run is off and
    // settled when the file was written at once.
    QVERIFY(panel.isOverwriteWarningPending() != autoRun);
    QCOMPARE(needsSave.count(), 1);
    // For Markdown just the start of the table is compared, so the spacing and the rule line given
    // in the row are not checked. The other rows are compared byte for byte.
    if (fileType == int(FileFormat::Markdown))
        QVERIFY(readBytes(file(name)).startsWith("| a"));
    else
        QCOMPARE(readBytes(file(name)), written);
}

void TestOutputItemWidget::newType_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("questions");
    const QString json = QStringLiteral("out.json");
    const QString csv = QStringLiteral("out.csv");
    const QString ask = QStringLiteral("Change file extension to 'json'?");
    // The placeholder stays open here, and newType() fills in the full path of out.json.
    const QString exists = QStringLiteral("%1 already exists.\nDo you want to replace it?");
    QTest::newRow("yes") << QList<int>{QMessageBox::Yes} << false << json << QStringList{ask};
    QTest::newRow("no") << QList<int>{QMessageBox::No} << false << csv << QStringList{ask};
    // Yes to the new extension meets a file of that name, so a second question follows. Yes again
    // takes the path out.json.
    QTest::newRow("replace existing") << QList<int>{QMessageBox::Yes, QMessageBox::Yes} << true << json
                                      << QStringList{ask, exists};
    // A No to the second question keeps out.csv, just as a No to the first does, but the type
    // still becomes JSON.
    QTest::newRow("keep existing") << QList<int>{QMessageBox::Yes, QMessageBox::No} << true << csv
                                   << QStringList{ask, exists};
}

void TestOutputItemWidget::newType()
{
    QFETCH(QList<int>, answers);
    QFETCH(bool, existing);
    QFETCH(QString, path);
    QFETCH(QStringList, questions);
    OutputNode *output = outputFor("a\n1\n");
    // Made after the output, so that out.json is there when the panel checks the new name.
    if (existing)
        QVERIFY(writeBytes(file(QStringLiteral("out.json")), "{}"));
    OutputItemWidget panel(nullptr, output);
    for (const int answer : answers)
        m_answers.append(QMessageBox::StandardButton(answer));
    selectData(panel.fileTypeCombo(), int(FileFormat::Json));
    QStringList shown;
    for (const ShownMessage &message : m_application.messages)
        shown.append(message.text);
    // The second question is the one with a placeholder. Rows with a single question have nothing
    // to fill in.
    if (questions.size() > 1)
        questions[1] = questions[1].arg(file(QStringLiteral("out.json")));
    QCOMPARE(shown, questions);
    QCOMPARE(output->fileType(), int(FileFormat::Json));
    QCOMPARE(output->path(), file(path));
    // The path shown and the path stored must agree, also when the user kept the old one.
    QCOMPARE(panel.fileChooser()->path(true), file(path));
    // The type and the path that may change with it are recorded under the name of the type row.
    QCOMPARE(m_window->prepared.last(), QStringLiteral("'Type' change"));
}

void TestOutputItemWidget::excelWithoutSheetShowsTheProductName()
{
    OutputNode *output = outputFor("a\n1\n");
    OutputItemWidget panel(nullptr, output);
    // Keeps the change of type from starting a run, so the state before the first write can be
    // looked at.
    m_window->autoRun->setChecked(false);
    selectData(panel.fileTypeCombo(), int(FileFormat::ExcelXlsx));
    // The chooser shows a sheet name in brackets while the item still has none. What is shown is a
    // proposal and must not be stored just by being displayed. With no answer queued, the
    // extension question got a Yes, hence out.xlsx.
    QCOMPARE(panel.fileChooser()->path(true), file(QStringLiteral("out.xlsx")) + QStringLiteral("[Dartfold]"));
    QCOMPARE(output->path(), file(QStringLiteral("out.xlsx")));
    QVERIFY(output->sheetName().isEmpty());
    // The run button takes the sheet over.
    output->setSelected(true);
    // Acts on the selected item. This is the step that stores the proposed sheet name and writes
    // the workbook.
    panel.processSelected();
    QCOMPARE(output->sheetName(), QStringLiteral("Dartfold"));
    QVERIFY(QFile::exists(file(QStringLiteral("out.xlsx"))));
}

void TestOutputItemWidget::writeModeWarnsOfSharedFiles()
{
    OutputNode *output = outputFor("a\n1\n");
    // Starts with writing switched off, so that choosing Overwrite below is a real change that
    // makes the item write again.
    output->setWriteMode(int(WriteMode::Disabled));
    OutputItemWidget panel(nullptr, output);
    QSignalSpy warn(&panel, &ItemWidget::warnOverwritingOutputMoreThanOnce);
    QVERIFY(panel.writeModeChooser()->overwriteCombo()->isHidden());
    panel.writeModeChooser()->writeModeCombo()->setCurrentIndex(int(WriteMode::Overwrite));
    QCOMPARE(output->writeMode(), int(WriteMode::Overwrite));
    // The change alone gives no warning. It comes with the first processChanges() and, as the last
    // check shows, is not repeated by the next one.
    QCOMPARE(warn.count(), 0);
    panel.processChanges();
    QCOMPARE(warn.count(), 1);
    panel.processChanges();
    QCOMPARE(warn.count(), 1);
}

void TestOutputItemWidget::columnFormatsByHand_data()
{
    QTest::addColumn<bool>("excel");
    QTest::addColumn<bool>("accept");
    // One entry for each of the two columns, with 0 where nothing was chosen. The cancelled rows
    // expect two zeros.
    QTest::addColumn<QList<int>>("stored");
    const int text = int(ExcelCellFormat::Text);
    const int string = int(JsonValueType::String);
    QTest::newRow("excel accepted") << true << true << QList<int>{text, 0};
    QTest::newRow("excel cancelled") << true << false << QList<int>{0, 0};
    QTest::newRow("json accepted") << false << true << QList<int>{string, 0};
    QTest::newRow("json cancelled") << false << false << QList<int>{0, 0};
}

void TestOutputItemWidget::columnFormatsByHand()
{
    QFETCH(bool, excel);
    QFETCH(bool, accept);
    QFETCH(QList<int>, stored);
    OutputNode *output = outputFor("a,b\n1,2\n", excel ? int(FileFormat::ExcelXlsx) : int(FileFormat::Json),
                                   excel ? QStringLiteral("out.xlsx") : QStringLiteral("out.json"));
    OutputItemWidget panel(nullptr, output);
    const int value = stored.first();
    // Set up before the combo box changes, because choosing the manual mode opens the dialog at
    // once and the call does not return until it is closed.
    answerNextDialog<ColumnChoicesDialog>(&panel, [accept, value](ColumnChoicesDialog *dialog) {
        QCOMPARE(dialog->table()->rowCount(), 2);
        // A cancelled row expects 0, and setting 0 would change nothing. It picks 1 instead, so
        // that cancelling has something to throw away.
        dialog->table()->setRowValue(0, value == 0 ? 1 : value);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
    // Both choosers share a base class. The casts give the two branches of the conditional the
    // same type.
    ColumnChoicesWidget *chooser = excel ? static_cast<ColumnChoicesWidget *>(panel.formattingChooser())
                                         : static_cast<ColumnChoicesWidget *>(panel.valueTypesChooser());
    chooser->comboBox()->setCurrentIndex(ColumnChoicesWidget::manualMode);
    QVERIFY(!chooser->manualButton()->isHidden());
    // The mode is manual even after a cancel; only the choices made in the dialog are dropped.
    QCOMPARE(excel ? output->excelFormatsMode() : output->jsonTypesMode(), ColumnChoicesWidget::manualMode);
    QCOMPARE(excel ? output->excelManualFormatList() : output->jsonManualTypeList(), stored);
    QCOMPARE(m_window->prepared.last(), excel ? QStringLiteral("'Formatting' change")
                                              : QStringLiteral("'Value types' change"));
}

void TestOutputItemWidget::encodingWithoutUtfDisablesTheMark()
{
    OutputNode *output = outputFor("a\n1\n");
    OutputItemWidget panel(nullptr, output);
    QVERIFY(panel.bomCheckBox()->isEnabled());
    // A byte order mark belongs to the Unicode encodings, so with this one the box is switched
    // off.
    panel.encodingCombo()->setCurrentIndex(panel.encodingCombo()->findText(QStringLiteral("ISO-8859-1")));
    QVERIFY(!panel.bomCheckBox()->isEnabled());
    // The row goes at the next rebuild of the form.
    QVERIFY(shownRows(panel).contains(QStringLiteral("Byte Order Mark")));
    // Rebuilds the form by hand. Until then the row stays where it is, disabled, and does not
    // vanish while the user is in the panel.
    panel.updateOptionRows();
    QVERIFY(!shownRows(panel).contains(QStringLiteral("Byte Order Mark")));
}

void TestOutputItemWidget::roundTrip_data()
{
    QTest::addColumn<QString>("option");
    // Each name must match a branch in roundTrip(). One without a branch leaves no reader behind
    // and fails there with its name in the message.
    for (const char *name : {"output to", "confirm files", "type", "delimiter", "custom delimiter", "quoting",
                             "line endings", "encoding", "bom", "formatting", "style template", "value types",
                             "remove empty", "above root", "root name", "below root", "row name", "escape html",
                             "write header", "if empty", "write mode", "overwrite sheet", "file comment", "alias",
                             "file"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestOutputItemWidget::roundTrip()
{
    QFETCH(QString, option);
    OutputNode *output = outputFor("a,b\n1,2\n");
    // The edits below should change the item and not write files.
    m_window->autoRun->setChecked(false);
    // Keeps the path out.csv when a branch changes the type. Branches that do not touch the type
    // leave the answers unused.
    m_answers = {QMessageBox::No, QMessageBox::No};
    OutputItemWidget panel(nullptr, output);
    // Each option away from its default, through the panel, and the item's value read back.
    std::function<QVariant(const OutputNode *)> value;
    // Flips the box, so the value differs from the one the item had, whichever that was.
    auto check = [](QCheckBox *box) { box->setChecked(!box->isChecked()); };
    // Picks a value for the second column and leaves the first alone. A list that came back
    // shifted by one would then differ. The answer is set up first, as the combo box opens the
    // dialog.
    auto manual = [&panel](ColumnChoicesWidget *chooser, int choice) {
        answerNextDialog<ColumnChoicesDialog>(&panel, [choice](ColumnChoicesDialog *dialog) {
            dialog->table()->setRowValue(1, choice);
            dialog->accept();
        });
        chooser->comboBox()->setCurrentIndex(ColumnChoicesWidget::manualMode);
    };
    if (option == QLatin1String("output to")) {
        // The mode and the column go together: both are read into one list, so losing either of
        // them fails the row.
        panel.outputToCombo()->setCurrentIndex(1);
        panel.filesColumnCombo()->setCurrentIndex(2);
        value = [](const OutputNode *node) { return QVariant(QVariantList{node->singleOrMulti(), node->multiFileColumnNumber()}); };
    } else if (option == QLatin1String("confirm files")) {
        check(panel.confirmFilesCheckBox());
        value = [](const OutputNode *node) { return QVariant(node->multiFileConfirm()); };
    } else if (option == QLatin1String("type")) {
        selectData(panel.fileTypeCombo(), int(FileFormat::Yaml));
        value = [](const OutputNode *node) { return QVariant(node->fileType()); };
    } else if (option == QLatin1String("delimiter")) {
        selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Tab));
        value = [](const OutputNode *node) { return QVariant(node->delimiterType()); };
    } else if (option == QLatin1String("custom delimiter")) {
        selectData(panel.delimiterChooser()->comboBox(), int(DelimiterType::Custom));
        QTest::keyClicks(panel.delimiterChooser()->customEdit(), QStringLiteral("~"));
        value = [](const OutputNode *node) { return QVariant(QString(node->delimiterChar())); };
    } else if (option == QLatin1String("quoting")) {
        selectData(panel.quotingCombo(), int(OutputQuoting::Never));
        value = [](const OutputNode *node) { return QVariant(node->quote()); };
    } else if (option == QLatin1String("line endings")) {
        selectData(panel.lineEndingsCombo(), int(LineEnding::Windows));
        value = [](const OutputNode *node) { return QVariant(node->lineEndings()); };
    } else if (option == QLatin1String("encoding")) {
        panel.encodingCombo()->setCurrentIndex(panel.encodingCombo()->findText(QStringLiteral("UTF-16LE")));
        value = [](const OutputNode *node) { return QVariant(node->encoding()); };
    } else if (option == QLatin1String("bom")) {
        check(panel.bomCheckBox());
        value = [](const OutputNode *node) { return QVariant(node->bom()); };
    } else if (option == QLatin1String("formatting")) {
        // The type comes first, as formatting belongs to workbooks. With the date format on the
        // second column, the value is the manual mode and the list of 0 and that format.
        selectData(panel.fileTypeCombo(), int(FileFormat::ExcelXlsx));
        manual(panel.formattingChooser(), int(ExcelCellFormat::Date));
        value = [](const OutputNode *node) {
            return QVariant(QVariantList{node->excelFormatsMode(), numbers(node->excelManualFormatList())});
        };
    } else if (option == QLatin1String("value types")) {
        selectData(panel.fileTypeCombo(), int(FileFormat::Json));
        manual(panel.valueTypesChooser(), int(JsonValueType::RawData));
        value = [](const OutputNode *node) {
            return QVariant(QVariantList{node->jsonTypesMode(), numbers(node->jsonManualTypeList())});
        };
    } else if (option == QLatin1String("style template")) {
        selectData(panel.fileTypeCombo(), int(FileFormat::ExcelXlsx));
        // The path is set before the box is ticked, so no file dialog opens.
        panel.styleTemplateChooser()->setPath(file(QStringLiteral("style.xlsx")));
        panel.styleTemplateCheckBox()->setChecked(true);
        value = [](const OutputNode *node) {
            return QVariant(QVariantList{node->excelUseStyleTemplate(), node->excelStyleTemplatePath()});
        };
    } else if (option == QLatin1String("remove empty")) {
        check(panel.removeEmptyCheckBox());
        value = [](const OutputNode *node) { return QVariant(node->removeEmpty()); };
    } else if (option == QLatin1String("above root")) {
        panel.aboveRootEdit()->setPlainText(QStringLiteral("<?xml-stylesheet href=\"s.css\"?>"));
        value = [](const OutputNode *node) { return QVariant(node->xmlAboveRoot()); };
    } else if (option == QLatin1String("root name")) {
        selectData(panel.fileTypeCombo(), int(FileFormat::Xml));
        // Typed into whatever text is there. The test does not expect a certain name, only that
        // the stored one comes back the same.
        QTest::keyClicks(panel.rootNameEdit(), QStringLiteral("doc.list"));
        value = [](const OutputNode *node) { return QVariant(node->xmlRoot()); };
    } else if (option == QLatin1String("below root")) {
        panel.belowRootEdit()->setPlainText(QStringLiteral("<!-- end -->"));
        value = [](const OutputNode *node) { return QVariant(node->xmlBelowRoot()); };
    } else if (option == QLatin1String("row name")) {
        selectData(panel.fileTypeCombo(), int(FileFormat::Xml));
        QTest::keyClicks(panel.rowNameEdit(), QStringLiteral("entry"));
        value = [](const OutputNode *node) { return QVariant(node->xmlRow()); };
    } else if (option == QLatin1String("escape html")) {
        check(panel.htmlEscapeCheckBox());
        value = [](const OutputNode *node) { return QVariant(node->htmlEncode()); };
    } else if (option == QLatin1String("write header")) {
        check(panel.writeHeaderChooser()->writeHeaderCheckBox());
        value = [](const OutputNode *node) { return QVariant(node->writeHeader()); };
    } else if (option == QLatin1String("if empty")) {
        // Append comes first, since the box for writing the header just to an empty file goes with
        // that mode. The check below makes sure it is really offered before it is flipped.
        panel.writeModeChooser()->writeModeCombo()->setCurrentIndex(int(WriteMode::Append));
        QVERIFY(!panel.writeHeaderChooser()->firstAppendOnlyCheckBox()->isHidden());
        check(panel.writeHeaderChooser()->firstAppendOnlyCheckBox());
        value = [](const OutputNode *node) {
            return QVariant(QVariantList{node->writeMode(), node->writeHeaderFirstAppendOnly()});
        };
    } else if (option == QLatin1String("write mode")) {
        panel.writeModeChooser()->writeModeCombo()->setCurrentIndex(int(WriteMode::New));
        value = [](const OutputNode *node) { return QVariant(node->writeMode()); };
    } else if (option == QLatin1String("overwrite sheet")) {
        selectData(panel.fileTypeCombo(), int(FileFormat::ExcelXls));
        panel.writeModeChooser()->overwriteCombo()->setCurrentIndex(0);
        value = [](const OutputNode *node) { return QVariant(node->overwriteSheet()); };
    } else if (option == QLatin1String("file comment")) {
        selectData(panel.fileTypeCombo(), int(FileFormat::Xml));
        QTest::keyClicks(panel.fileCommentEdit(), QStringLiteral("made on {date}"));
        value = [](const OutputNode *node) { return QVariant(node->fileComment(false)); };
    } else if (option == QLatin1String("alias")) {
        panel.aliasEdit()->setText(QStringLiteral("results"));
        panel.aliasEdit()->onTimeOut();
        value = [](const OutputNode *node) { return QVariant(node->alias()); };
    } else if (option == QLatin1String("file")) {
        typePath(panel.fileChooser(), file(QStringLiteral("other.csv")));
        value = [](const OutputNode *node) { return QVariant(node->path()); };
    }
    // An empty function means that no branch knew the option. Calling it would throw.
    QVERIFY2(value, qPrintable(option));
    // Read before saving, and through the same function that later reads the loaded item, so both
    // sides are formed alike.
    const QVariant set = value(output);
    QVERIFY(!m_window->prepared.isEmpty());

    const QString document = file(QStringLiteral("flow.transform"));
    QString error;
    // Saved next to the other files in the temporary folder. On failure the message from the
    // writer is shown, not just a false.
    QVERIFY2(saveTransformDocument(*m_scene, QString(), BatchValues(), document, true, &error), qPrintable(error));
    // A second, empty scene, so that nothing from the first can stand in for a value the document
    // lost.
    TestScene reopened;
    DocumentContent content;
    QVERIFY2(loadTransformDocument(&reopened, document, &content, &error), qPrintable(error));
    QCOMPARE(reopened.outputNodes().size(), 1);
    auto *again = qobject_cast<OutputNode *>(reopened.outputNodes().first());
    QVERIFY(again);
    // Column choices are kept by position until the columns are known: a
    // run that writes nothing makes them known.
    const int writeMode = again->writeMode();
    // The run must not overwrite files, and it would also change what is compared if the mode were
    // left like this. So it is put back afterwards, as the "write mode" and "if empty" rows read
    // it.
    again->setWriteMode(int(WriteMode::Disabled));
    // Marks the input as well as the output, so the run loads the data again and the output learns
    // its columns.
    for (Node *node : reopened.nodes())
        node->setState(int(ItemStatus::NeedsUpdating), false);
    reopened.run(GraphScene::Changes, true);
    again->setWriteMode(writeMode);
    // For "output to", for example, both sides are a list of the multiple files mode and column 2,
    // the second of them found again only through the run above.
    QCOMPARE(value(again), set);
}

DARTFOLD_TEST_APPLESS_MAIN(TestOutputItemWidget)
#include "tst_outputitemwidget.moc"
