// Append into CSV files in every encoding the output offers, written by the
// program and by Python's codecs, with every encoding the output offers
// chosen, ASCII rows and rows in the chosen encoding's script: texts that
// hold the less common characters of each script (half-width katakana,
// full-width forms, Hanja, four-byte GB18030, words of Latin and CJK,
// Ukrainian letters). A file whose own encoding is chosen always takes the
// rows; any other keeps one encoding, which ICU's converters read strictly
// with every old and new row, or keeps its bytes and the item says why. The
// pairs whose bytes read as each other's go through the other text formats.
#include "core/application.h"
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"

#include "outputtestsupport.h"
#include "pythonscripts.h"

#include "../core/testapplication.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextCodec>

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

namespace {

struct ScriptText
{
    const char *name;
    QString first;
    QString second;
};

// Each encoding writes the first of these that it holds whole.
const ScriptText scriptTexts[] = {
    {"four-byte", QStringLiteral("\U00020000\U00020001"), QStringLiteral("iPhone\u624b\u673a")},
    {"japanese", QStringLiteral("\u6771\u4eac\u90fd\u5343\u4ee3\u7530\u533a"),
     QStringLiteral("\uff84\uff73\uff77\uff6e\uff73\uff84 \uff81\uff96\uff80\uff9e\uff78")},
    {"korean", QStringLiteral("\u5927\u97d3\u6c11\u570b"), QStringLiteral("LG\uc804\uc790")},
    {"traditional", QStringLiteral("\u53f0\u7063"), QStringLiteral("\uff21\uff22\uff23\uff11\uff12\uff13")},
    {"simplified", QStringLiteral("\u5317\u4eac"), QStringLiteral("iPhone\u624b\u673a")},
    {"kanji", QStringLiteral("\u6771\u4eac"), QStringLiteral("T\u30b7\u30e3\u30c4")},
    {"half-width", QStringLiteral("\uff94\uff8f\uff80\uff9e \uff80\uff9b\uff73"),
     QStringLiteral("\uff84\uff73\uff77\uff96\uff73 \uff7c\uff83\uff9d")},
    {"ukrainian", QStringLiteral("\u041a\u0438\u0457\u0432"),
     QStringLiteral("\u0491\u0430\u043d\u043e\u043a \u0456 \u0457\u0436\u0430\u043a")},
    {"russian", QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"),
     QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440")},
    {"greek", QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1"),
     QStringLiteral("\u03ba\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1")},
    {"hebrew", QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), QStringLiteral("\u05d9\u05e8\u05d5\u05e9\u05dc\u05d9\u05dd")},
    {"arabic", QStringLiteral("\u0645\u0631\u062d\u0628\u0627"),
     QStringLiteral("\u0627\u0644\u0642\u0627\u0647\u0631\u0629")},
    {"thai", QStringLiteral("\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35"),
     QStringLiteral("\u0e01\u0e23\u0e38\u0e07\u0e40\u0e17\u0e1e")},
    {"tamil", QStringLiteral("\u0ba4\u0bae\u0bbf\u0bb4\u0bcd"),
     QStringLiteral("\u0b9a\u0bc6\u0ba9\u0bcd\u0ba9\u0bc8")},
    {"turkish", QStringLiteral("\u0130stanbul"), QStringLiteral("\u015ei\u015fli")},
    {"central", QStringLiteral("\u0141\u00f3d\u017a"), QStringLiteral("\u0160koda")},
    {"baltic", QStringLiteral("R\u012bga"), QStringLiteral("\u0160iauliai")},
    {"nordic", QStringLiteral("\u00de\u00f3r\u00f0ur"), QStringLiteral("\u00c6r\u00f8")},
    {"latin", QStringLiteral("Zo\u00eb"), QStringLiteral("caf\u00e9")},
    {"ascii", QStringLiteral("Nice"), QStringLiteral("Bob")},
};
const ScriptText &asciiText = scriptTexts[std::size(scriptTexts) - 1];

const QStringList header = {QStringLiteral("FN"), QStringLiteral("NOTE")};

bool holds(QTextCodec *codec, const QString &text)
{
    QTextCodec::ConverterState writing(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &writing);
    QTextCodec::ConverterState reading(QTextCodec::IgnoreHeader);
    return writing.invalidChars == 0 && codec->toUnicode(bytes.constData(), bytes.size(), &reading) == text;
}

const ScriptText &scriptOf(QTextCodec *codec)
{
    for (const ScriptText &text : scriptTexts) {
        if (holds(codec, text.first) && holds(codec, text.second))
            return text;
    }
    return asciiText;
}

// A value as the codec writes it: '?' for what it cannot hold.
QString writtenForm(QTextCodec *codec, const QString &text)
{
    QTextCodec::ConverterState writing(QTextCodec::IgnoreHeader);
    const QByteArray bytes = codec->fromUnicode(text.constData(), text.size(), &writing);
    QTextCodec::ConverterState reading(QTextCodec::IgnoreHeader);
    return codec->toUnicode(bytes.constData(), bytes.size(), &reading);
}

// The text of the bytes in the encoding, read strictly by ICU's converter;
// null where they are not text in it.
QString strictText(const QByteArray &bytes, const QByteArray &name)
{
    UErrorCode error = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(name.constData(), &error);
    if (U_FAILURE(error)) {
        // An encoding of the toolkit's own (TSCII): its decoder, strictly.
        QTextCodec *codec = QTextCodec::codecForName(name);
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        const QString text = codec ? codec->toUnicode(bytes.constData(), bytes.size(), &state) : QString();
        return !codec || state.invalidChars > 0 || text.contains(QChar(QChar::ReplacementCharacter)) ? QString()
                                                                                                     : text;
    }
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    QString text(bytes.size() * 2 + 16, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter, reinterpret_cast<UChar *>(text.data()), text.size(),
                                         bytes.constData(), bytes.size(), &error);
    ucnv_close(converter);
    if (U_FAILURE(error))
        return QString();
    text.resize(length);
    return text.isNull() ? QStringLiteral("") : text;
}

QString csvText(const Rows &rows)
{
    QString text;
    for (const QStringList &row : QList<QStringList>{header} + rows)
        text += row.join(QLatin1Char(',')) + QLatin1Char('\n');
    return text;
}

struct StartFile
{
    QString encoding; // the program's name
    QString writer;   // "program" or "python"
    const ScriptText *text = nullptr;
    QString path;
    QByteArray bytes;
};

struct Case
{
    int file = 0;
    QString chosen;
    bool asciiRows = false;
    int state = 0;
    QStringList warnings;
    QByteArray result;
};

// The text without its letters, marks and spaces: its punctuation, digits,
// symbols and line breaks in their order.
QString nonLetters(const QString &text)
{
    QString rest;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSurrogate())
            continue; // characters past the Basic Multilingual Plane: letters here
        if (!c.isLetter() && !c.isMark() && c.category() != QChar::Separator_Space)
            rest += c;
    }
    return rest;
}

// The text with its numeric character references replaced by their characters.
QString withoutCharacterReferences(const QString &text)
{
    static const QRegularExpression reference(QStringLiteral("&#(x[0-9A-Fa-f]+|[0-9]+);"));
    QString out;
    int at = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString number = match.captured(1);
        const uint code = number.startsWith(QLatin1Char('x')) ? number.mid(1).toUInt(nullptr, 16) : number.toUInt();
        out += text.midRef(at, match.capturedStart() - at);
        out += QString::fromUcs4(&code, 1);
        at = match.capturedEnd();
    }
    return text.isNull() ? QString() : out + text.midRef(at);
}

// Pairs whose readings of these few letters differ in a sign or two that
// text also holds, which no language model of the detector weighs: the
// national EBCDIC pages, which put their letters where the others have
// ASCII symbols ("#rö" for "Ærø", "$stanbul" for "İstanbul"); a Mac page that reads
// a capital as a no-break space or a letter and a dash; a header that
// ISO-2022-KR and SCSU both read as no text.
bool isKnownTie(const StartFile &file, const QString &chosen)
{
    static const QSet<QPair<QString, QString>> ties = {
        {QStringLiteral("IBM01142"), QStringLiteral("IBM01141")}, {QStringLiteral("IBM01142"), QStringLiteral("IBM273")},
        {QStringLiteral("IBM01142"), QStringLiteral("IBM870")},   {QStringLiteral("IBM1026"), QStringLiteral("IBM01145")},
        {QStringLiteral("IBM1026"), QStringLiteral("IBM01147")},  {QStringLiteral("IBM1026"), QStringLiteral("IBM284")},
        {QStringLiteral("IBM1026"), QStringLiteral("IBM297")},    {QStringLiteral("IBM290"), QStringLiteral("IBM918")},
        {QStringLiteral("IBM00858"), QStringLiteral("x-mac-centraleurroman")},
        {QStringLiteral("windows-1251"), QStringLiteral("x-mac-cyrillic")},
        {QStringLiteral("ISO-2022-KR"), QStringLiteral("SCSU")},
    };
    return ties.contains({file.encoding, chosen});
}

Rows oldRows(const ScriptText &text)
{
    return {{QStringLiteral("Ann"), text.first}, {text.second, QStringLiteral("Rome")}};
}

Rows newRows(const ScriptText &text)
{
    return {{text.first, text.second}};
}

// The names a chosen encoding may write in: the plain names UTF-16 and
// UTF-32 in either byte order.
QStringList formsOf(const QString &name)
{
    if (name == QLatin1String("UTF-16") || name == QLatin1String("UTF-32"))
        return {name + QStringLiteral("LE"), name + QStringLiteral("BE")};
    return {name};
}

struct Format
{
    const char *name;
    FileFormat type;
    bool tabs; // delimited text with the tab
};

// The other text formats, with the pairs whose bytes read as each other's.
const Format textFormats[] = {
    {"TSV", FileFormat::DelimitedText, true}, {"plain text", FileFormat::PlainText, false},
    {"JSON", FileFormat::Json, false},        {"XML", FileFormat::Xml, false},
    {"YAML", FileFormat::Yaml, false},        {"HTML", FileFormat::Html, false},
    {"Markdown", FileFormat::Markdown, false}, {"vCard", FileFormat::VCard, false},
};

const QPair<const char *, const char *> riskyPairs[] = {
    {"Shift_JIS", "GBK"},        {"EUC-JP", "GBK"},           {"EUC-KR", "GBK"},
    {"KOI8-U", "windows-1251"},  {"KOI8-U", "ISO-8859-5"},    {"KOI8-U", "ISO-8859-7"},
    {"windows-1251", "ISO-8859-7"}, {"windows-1251", "KOI8-R"}, {"ISO-8859-7", "ISO-8859-5"},
    {"HZ-GB-2312", "UTF-8"},     {"ISO-2022-JP", "Shift_JIS"}, {"ISO-2022-KR", "EUC-KR"},
    {"UTF-7", "UTF-8"},          {"IBM037", "IBM500"},         {"windows-1252", "IBM037"},
    {"UTF-16LE", "UTF-16BE"},    {"GB18030", "windows-1252"},  {"Big5", "ISO-8859-7"},
    {"Shift_JIS", "Shift_JIS"},  {"EUC-JP", "EUC-JP"},         {"Big5", "Big5"},
    {"EUC-KR", "EUC-KR"},        {"GB18030", "GB18030"},       {"HZ-GB-2312", "HZ-GB-2312"},
    {"ISO-2022-JP", "ISO-2022-JP"}, {"KOI8-U", "KOI8-U"},      {"UTF-7", "UTF-7"},
};

struct FormatCase
{
    const Format *format = nullptr;
    QString fileEncoding;
    QString chosen;
    QByteArray start;
    int state = 0;
    QStringList warnings;
    QByteArray result;
    QStringList values; // every old and new value, as written
};

} // namespace

class TestAppendEncodingMatrix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void appended_data();
    void appended();
    void otherFormats_data();
    void otherFormats();

private:
    bool writeByProgram(StartFile &file);
    void appendInOtherFormats();

    TestApplication m_application;
    QTemporaryDir m_dir{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                            ? QStringLiteral("/dev/shm/appendmatrix-XXXXXX")
                            : QDir::tempPath() + QStringLiteral("/appendmatrix-XXXXXX")};
    QStringList m_encodings;
    QVector<StartFile> m_files;
    QVector<Case> m_cases;
    QVector<FormatCase> m_formatCases;
};

bool TestAppendEncodingMatrix::writeByProgram(StartFile &file)
{
    auto *output = new OutputNode(int(FileFormat::DelimitedText), file.path, QString(), QString());
    output->setWriteMode(int(WriteMode::Overwrite));
    output->setEncoding(file.encoding);
    output->setBom(false);
    output->setLineEndings(int(LineEnding::Unix));
    OutputFlow flow(output, makeDataset(header, oldRows(*file.text)));
    flow.run();
    file.bytes = fileBytes(file.path);
    return flow.state() == int(ItemStatus::UpToDate) && !file.bytes.isEmpty();
}

void TestAppendEncodingMatrix::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QVERIFY(m_dir.isValid());
    m_encodings = Application::availableEncodings();
    QVERIFY(m_encodings.size() > 30);
    QSet<QByteArray> made;
    QJsonArray pythonFiles;
    for (const QString &encoding : qAsConst(m_encodings)) {
        QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
        QVERIFY(codec);
        for (const ScriptText *text : {&scriptOf(codec), &asciiText}) {
            if (!holds(codec, csvText(oldRows(*text))))
                continue;
            StartFile file{encoding, QStringLiteral("program"), text,
                           m_dir.filePath(QStringLiteral("%1-%2.csv").arg(m_files.size()).arg(encoding))};
            QVERIFY2(writeByProgram(file), qPrintable(file.path));
            // Files of the same bytes are one case.
            if (made.contains(file.bytes))
                continue;
            made.insert(file.bytes);
            m_files.append(file);
            if (text != &asciiText) {
                StartFile python{encoding, QStringLiteral("python"), text,
                                 m_dir.filePath(QStringLiteral("%1-%2-python.csv").arg(m_files.size()).arg(encoding))};
                pythonFiles.append(QJsonObject{{"path", python.path},
                                               {"encoding", encoding},
                                               {"text", csvText(oldRows(*text))}});
                m_files.append(python);
            }
        }
    }
    QByteArray output;
    QVERIFY2(PythonScripts::runOnManifest(QStringLiteral("encoded_files.py"), pythonFiles, m_dir.path(), {}, &output),
             output.constData());
    const QJsonArray written = QJsonDocument::fromJson(output).array();
    QCOMPARE(written.size(), pythonFiles.size());
    // Python's files that it could not write, or that are the program's
    // bytes, are no case of their own.
    QVector<StartFile> files;
    for (StartFile &file : m_files) {
        if (file.writer == QLatin1String("python")) {
            file.bytes = fileBytes(file.path);
            if (file.bytes.isEmpty() || made.contains(file.bytes))
                continue;
            made.insert(file.bytes);
        }
        files.append(file);
    }
    m_files = files;

    for (int f = 0; f < m_files.size(); ++f) {
        for (const QString &chosen : qAsConst(m_encodings)) {
            for (const bool asciiRows : {true, false}) {
                Case c;
                c.file = f;
                c.chosen = chosen;
                c.asciiRows = asciiRows;
                const QString path = m_dir.filePath(QStringLiteral("case.csv"));
                QFile::remove(path);
                QVERIFY(writeBytes(path, m_files.at(f).bytes));
                QTextCodec *codec = QTextCodec::codecForName(chosen.toLatin1());
                auto *output = new OutputNode(int(FileFormat::DelimitedText), path, QString(), QString());
                output->setWriteMode(int(WriteMode::Append));
                output->setEncoding(chosen);
                output->setLineEndings(int(LineEnding::Unix));
                OutputFlow flow(output, makeDataset(header, newRows(asciiRows ? asciiText : scriptOf(codec))));
                flow.run();
                c.state = flow.state();
                c.warnings = output->warnings();
                c.result = fileBytes(path);
                m_cases.append(c);
            }
        }
    }
    appendInOtherFormats();
}

// Each risky pair in each other format: a file the program writes in the
// first encoding, rows in the second's script appended with it chosen.
void TestAppendEncodingMatrix::appendInOtherFormats()
{
    for (const Format &format : textFormats) {
        for (const auto &pair : riskyPairs) {
            FormatCase c;
            c.format = &format;
            c.fileEncoding = QLatin1String(pair.first);
            c.chosen = QLatin1String(pair.second);
            QTextCodec *fileCodec = QTextCodec::codecForName(pair.first);
            QTextCodec *chosenCodec = QTextCodec::codecForName(pair.second);
            const ScriptText &oldText = scriptOf(fileCodec);
            const ScriptText &newText = scriptOf(chosenCodec);
            const QString path = m_dir.filePath(QStringLiteral("format.%1").arg(int(format.type)));
            QFile::remove(path);
            for (const bool append : {false, true}) {
                auto *output = new OutputNode(int(format.type), path, QString(), QString());
                output->setWriteMode(int(append ? WriteMode::Append : WriteMode::Overwrite));
                output->setEncoding(append ? c.chosen : c.fileEncoding);
                output->setBom(false);
                output->setFileComment(QString());
                output->setLineEndings(int(LineEnding::Unix));
                if (format.tabs)
                    output->setDelimiterType(int(DelimiterType::Tab));
                OutputFlow flow(output, makeDataset(header, append ? newRows(newText) : oldRows(oldText)));
                flow.run();
                if (!append) {
                    c.start = fileBytes(path);
                    continue;
                }
                c.state = flow.state();
                c.warnings = output->warnings();
                c.result = fileBytes(path);
            }
            for (const QStringList &row : oldRows(oldText) + newRows(newText))
                c.values += row;
            m_formatCases.append(c);
        }
    }
}

void TestAppendEncodingMatrix::otherFormats_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_formatCases.size(); ++i) {
        const FormatCase &c = m_formatCases.at(i);
        QTest::addRow("%s in %s, %s chosen", c.format->name, qPrintable(c.fileEncoding), qPrintable(c.chosen)) << i;
    }
}

void TestAppendEncodingMatrix::otherFormats()
{
    QFETCH(int, index);
    const FormatCase &c = m_formatCases.at(index);
    const QString context = c.warnings.join(QLatin1Char('\n'));
    const QString own = strictText(c.start, c.fileEncoding.toLatin1());
    QVERIFY(!own.isNull());
    const bool same = strictText(c.start, c.chosen.toLatin1()) == own;
    if (c.state == int(ItemStatus::Error)) {
        QVERIFY2(!same, qPrintable(context));
        QCOMPARE(c.result, c.start);
        QVERIFY2(c.warnings.size() == 1 && c.warnings.first().startsWith(QStringLiteral("Unable to append to '")),
                 qPrintable(context));
        return;
    }
    QCOMPARE(c.state, int(ItemStatus::UpToDate));
    // One encoding reads the whole result, with every value the file and
    // the rows hold: the file's own, or the chosen one where that reads it
    // alike.
    QStringList readers = {c.fileEncoding};
    if (same)
        readers << c.chosen;
    const bool markup = c.format->type == FileFormat::Xml || c.format->type == FileFormat::Html;
    for (const QString &reader : qAsConst(readers)) {
        // XML and HTML write what the encoding lacks as character references.
        const QString text = markup ? withoutCharacterReferences(strictText(c.result, reader.toLatin1()))
                                    : strictText(c.result, reader.toLatin1());
        QTextCodec *codec = markup ? QTextCodec::codecForName("UTF-8") : QTextCodec::codecForName(reader.toLatin1());
        if (!text.isNull()
            && std::all_of(c.values.cbegin(), c.values.cend(),
                           [&](const QString &value) { return text.contains(writtenForm(codec, value)); }))
            return;
    }
    // Letters read as other letters and nothing else: only the language
    // could tell; the rows follow the chosen encoding.
    const QString chosenOld = strictText(c.start, c.chosen.toLatin1());
    QVERIFY2(!chosenOld.isNull() && nonLetters(chosenOld) == nonLetters(own),
             qPrintable(QStringLiteral("no encoding reads the result with every value; warnings: ") + context));
    QVERIFY(!strictText(c.result, c.chosen.toLatin1()).isNull());
}

void TestAppendEncodingMatrix::appended_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < m_cases.size(); ++i) {
        const Case &c = m_cases.at(i);
        const StartFile &file = m_files.at(c.file);
        QTest::addRow("%s by %s (%s), %s chosen, %s rows", qPrintable(file.encoding), qPrintable(file.writer),
                      file.text->name, qPrintable(c.chosen), c.asciiRows ? "ASCII" : "script")
            << i;
    }
}

void TestAppendEncodingMatrix::appended()
{
    QFETCH(int, index);
    const Case &c = m_cases.at(index);
    const StartFile &file = m_files.at(c.file);
    QTextCodec *chosen = QTextCodec::codecForName(c.chosen.toLatin1());
    const ScriptText &rows = c.asciiRows ? asciiText : scriptOf(chosen);
    const QString old = csvText(oldRows(*file.text));
    // The chosen encoding reads the file as its own does: it is the file's.
    bool own = false;
    for (const QString &form : formsOf(c.chosen))
        own = own || strictText(file.bytes, form.toLatin1()) == old;
    const QString context = c.warnings.join(QLatin1Char('\n'));
    if (c.state == int(ItemStatus::Error)) {
        QVERIFY2(!own, qPrintable(context));
        QCOMPARE(c.result, file.bytes);
        QVERIFY2(c.warnings.size() == 1 && c.warnings.first().startsWith(QStringLiteral("Unable to append to '")),
                 qPrintable(context));
        return;
    }
    QCOMPARE(c.state, int(ItemStatus::UpToDate));
    QVERIFY(c.result.startsWith(file.bytes) || file.encoding.startsWith(QLatin1String("ISO-2022-KR")));
    // One encoding reads the whole result: the file's, or the chosen one
    // where that reads the file as its own does; every row as written.
    QStringList readers = formsOf(file.encoding);
    if (own)
        readers += formsOf(c.chosen);
    else
        readers << QStringLiteral("UTF-8");
    for (const QString &reader : qAsConst(readers)) {
        QTextCodec *codec = QTextCodec::codecForName(reader.toLatin1());
        Rows written;
        for (const QStringList &row : newRows(rows))
            written.append({writtenForm(codec, row.at(0)), writtenForm(codec, row.at(1))});
        if (strictText(c.result, reader.toLatin1()) == old + csvText(written).mid(csvText({}).size()))
            return;
    }
    // Where the chosen encoding reads the file's letters as other letters
    // and nothing else otherwise, only the language could tell which is
    // right: the rows follow the chosen encoding, all of them as written.
    const QString chosenOld = strictText(file.bytes, formsOf(c.chosen).first().toLatin1());
    QVERIFY2(!chosenOld.isNull() && (nonLetters(chosenOld) == nonLetters(old) || isKnownTie(file, c.chosen)),
             qPrintable(QStringLiteral("no encoding reads the result with every row as written; warnings: ") + context));
    Rows written;
    for (const QStringList &row : newRows(rows))
        written.append({writtenForm(chosen, row.at(0)), writtenForm(chosen, row.at(1))});
    QCOMPARE(strictText(c.result, formsOf(c.chosen).first().toLatin1()),
             chosenOld + csvText(written).mid(csvText({}).size()));
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendEncodingMatrix)
#include "tst_appendencodingmatrix.moc"
