// Append into CSV files in every common encoding, with every common
// encoding chosen: the file keeps one encoding, which Python's strict codecs
// read whole with every old and new row, or it keeps its bytes and the item
// says why. A file that the chosen encoding reads as its own encoding does
// always takes the rows. Files are made by Python's codecs; the rows go in
// through the output item's write path.
#include "core/settings.h"
#include "io/fileformat.h"
#include "io/outputnode.h"

#include "outputtestsupport.h"
#include "pythonscripts.h"

#include "../core/testapplication.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

namespace {

// Crosses a table of encodings with itself, once as the encoding a file is made in and once as the
// one chosen for the append, each with ASCII and non-ASCII text. The set-up does the work in three
// passes: Python makes the starting files in one run, each case appends to its own copy through an
// OutputNode, and a second Python run judges the results. The data-driven test then only looks up
// a stored case by its index and checks the outcome, so the loops that build the cases and the
// loops that name the test rows must run in the same order.
struct Encoding
{
    const char *label; // append_encodings.py's
    const char *name;  // the program's; null for a file encoding only
    QStringList text;  // two values in the encoding's own script
    bool file = true;  // files are made in it
};

// These lists must stay defined above the table: objects in one file are initialized in order of
// definition, and the table copies them while it is being built.
const QStringList latin = {QStringLiteral("Zo\u00eb"), QStringLiteral("caf\u00e9")};
const QStringList cyrillic = {QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430"),
                              QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442")};
const QStringList japanese = {QStringLiteral("\u6771\u4eac"), QStringLiteral("\u3072\u3089\u304c\u306a")};
const QStringList chinese = {QStringLiteral("\u5317\u4eac"), QStringLiteral("\u4e2d\u6587")};
const QStringList korean = {QStringLiteral("\uc11c\uc6b8"), QStringLiteral("\ud55c\uad6d\uc5b4")};
const QStringList unicode = {QStringLiteral("Zo\u00eb \u6771\u4eac"), QStringLiteral("\u041c\u043e\u0441\u043a\u0432\u0430")};

// Of the 32 entries, the 5 with a null name are never chosen and the 3 ending in false are never
// made into files, which leaves 29 file encodings and 27 choices. A new entry needs two text
// values that its encoding can hold, as the file's rows and the appended row are both built from
// them. The order here sets the order of the cases.
const Encoding encodings[] = {
    {"ascii", "US-ASCII", latin},
    {"utf-8", "UTF-8", unicode},
    {"utf-8-mark", nullptr, unicode},
    {"utf-16-le", "UTF-16LE", unicode},
    {"utf-16-be", "UTF-16BE", unicode},
    {"utf-16-le-mark", nullptr, unicode},
    {"utf-16-be-mark", nullptr, unicode},
    {"utf-16", "UTF-16", unicode, false},
    {"utf-32-le", "UTF-32LE", unicode},
    {"utf-32-be", "UTF-32BE", unicode},
    {"utf-32-le-mark", nullptr, unicode},
    {"utf-32-be-mark", nullptr, unicode},
    {"utf-32", "UTF-32", unicode, false},
    {"cp1252", "windows-1252", latin},
    {"latin-1", "ISO-8859-1", latin},
    {"iso8859-2", "ISO-8859-2", {QStringLiteral("\u0141\u00f3d\u017a"), QStringLiteral("\u0160koda")}},
    {"iso8859-5", "ISO-8859-5", cyrillic},
    {"iso8859-7", "ISO-8859-7",
     {QStringLiteral("\u0391\u03b8\u03ae\u03bd\u03b1"), QStringLiteral("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1")}},
    {"koi8-r", "KOI8-R", cyrillic},
    {"shift_jis", "Shift_JIS", japanese},
    {"euc-jp", "EUC-JP", japanese},
    {"gb18030", "GB18030", chinese},
    {"big5", "Big5", {QStringLiteral("\u81fa\u5317"), QStringLiteral("\u4e2d\u6587")}},
    {"euc-kr", "EUC-KR", korean},
    {"hz", "HZ-GB-2312", chinese},
    {"iso2022-jp", "ISO-2022-JP", japanese},
    {"iso2022-kr", "ISO-2022-KR", korean},
    {"cp037", "IBM037", latin},
    {"cp500", "IBM500", latin},
    {"cp1047", "IBM1047", latin},
    {"cesu-8", "CESU-8", {QStringLiteral("Zo\u00eb"), QStringLiteral("\U0001F600 smile")}},
    {"utf-7", "UTF-7", latin, false},
};

const QStringList header = {QStringLiteral("FN"), QStringLiteral("NOTE")};

QList<QStringList> oldRows(const Encoding &file, bool ascii)
{
    if (ascii)
        return {{QStringLiteral("Ann"), QStringLiteral("Nice")}, {QStringLiteral("Bob"), QStringLiteral("Rome")}};
    // Puts one non-ASCII value in each column: for cp1252 the rows are Ann, Zoë and café, Rome.
    return {{QStringLiteral("Ann"), file.text.at(0)}, {file.text.at(1), QStringLiteral("Rome")}};
}

QList<QStringList> newRows(const Encoding &chosen, bool ascii)
{
    if (ascii)
        return {{QStringLiteral("Cid"), QStringLiteral("Oslo")}};
    // With US-ASCII chosen this row is Zoë, café, which that encoding cannot hold, so the table
    // also covers rows the choice itself is unable to write.
    return {{chosen.text.at(0), chosen.text.at(1)}};
}

// The labels of the encodings a name chosen stands for.
QStringList chosenLabels(const Encoding &chosen)
{
    const QString label = QLatin1String(chosen.label);
    // A name without a byte order allows either one: utf-16 gives utf-16-le and utf-16-be. Other
    // labels stand for themselves.
    if (label == QLatin1String("utf-16") || label == QLatin1String("utf-32"))
        return {label + QStringLiteral("-le"), label + QStringLiteral("-be")};
    return {label};
}

QJsonArray jsonRows(const QList<QStringList> &rows)
{
    QJsonArray array;
    for (const QStringList &row : rows)
        array.append(QJsonArray::fromStringList(row));
    return array;
}

// One append and what came of it. The first fields are set while the cases are listed, path,
// warnings and state when the append runs, and the judgement last; it stays empty if the judging
// run fails.
struct Case
{
    // Points into the static table, as chosen does, so it stays valid for as long as the cases
    // live.
    const Encoding *file = nullptr;
    bool asciiFile = false;
    const Encoding *chosen = nullptr;
    bool asciiRows = false;
    QString path;
    QString start;
    QStringList warnings;
    int state = 0;
    QJsonObject judgement;
};

bool hasMark(const Encoding &encoding)
{
    // Relies on the naming in the table: a label for a file with a byte-order mark has to end in
    // -mark.
    return QByteArray(encoding.label).endsWith("-mark");
}

// Text whose bytes are just as plainly text in the chosen encoding: Greek
// letters read as Cyrillic ones, kana and Hangul read as common hanzi or
// kanji, kana that GB2312 writes with the bytes of EUC-JP beside two kanji
// read as two hanzi. Nothing but the language tells them apart; the rows
// follow the chosen encoding, and the file is in that one.
bool isAmbiguous(const Case &c)
{
    // Each pair is the file's label, then the chosen name, and holds in that direction only: a
    // euc-jp file with Big5 chosen is listed, a big5 file with EUC-JP chosen is not. A file of
    // pure ASCII is left out because it has no such letters to misread.
    static const QSet<QPair<QByteArray, QByteArray>> pairs = {{"iso8859-7", "ISO-8859-5"},
                                                              {"euc-jp", "Big5"},
                                                              {"euc-jp", "GB18030"},
                                                              {"euc-kr", "EUC-JP"},
                                                              {"euc-kr", "GB18030"}};
    return !c.asciiFile && pairs.contains({QByteArray(c.file->label), QByteArray(c.chosen->name)});
}

} // namespace

class TestAppendEncodings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void oneEncoding_data();
    void oneEncoding();

private:
    TestApplication m_application;
    // Each append syncs its file: in memory, where that costs nothing, when
    // the system has such a folder.
    QTemporaryDir m_dir{QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                            ? QStringLiteral("/dev/shm/appendencodings-XXXXXX")
                            : QDir::tempPath() + QStringLiteral("/appendencodings-XXXXXX")};
    // A case's position here is its index in the test data, its number in the copied file's name
    // and its place in the judge's answer.
    QVector<Case> m_cases;
    // Output of a failed judging run; empty when the run succeeded.
    QString m_error;
};

void TestAppendEncodings::initTestCase()
{
    Settings::setFileFormatCatalog(fileFormatCatalog());
    QVERIFY(m_dir.isValid());
    QJsonArray files;
    for (const Encoding &file : encodings) {
        if (!file.file)
            continue;
        for (const bool ascii : {true, false}) {
            // The text variant would need Zoë and café in an ASCII file, which cannot be encoded.
            // The loops of the data function skip it too, or the indexes would shift.
            if (!ascii && QByteArray(file.label) == "ascii")
                continue;
            const QString path = m_dir.filePath(QStringLiteral("%1-%2.csv").arg(QLatin1String(file.label),
                                                                                ascii ? "ascii" : "text"));
            files.append(QJsonObject{{"path", path},
                                     {"encoding", QLatin1String(file.label)},
                                     {"header", QJsonArray::fromStringList(header)},
                                     {"rows", jsonRows(oldRows(file, ascii))}});
            // Each starting file serves 54 cases: 27 choices, each with ASCII and with text rows.
            // The 29 encodings give 57 starting files, as ascii has one variant, and so 3078
            // cases.
            for (const Encoding &chosen : encodings) {
                if (!chosen.name)
                    continue;
                for (const bool asciiRows : {true, false}) {
                    Case c;
                    // Takes the address of the table's element, which is why the loops bind by
                    // reference: a loop copy would be gone after its iteration.
                    c.file = &file;
                    c.asciiFile = ascii;
                    c.chosen = &chosen;
                    c.asciiRows = asciiRows;
                    c.start = path;
                    m_cases.append(c);
                }
            }
        }
    }
    QByteArray output;
    // All starting files are made in a single run, before the first append, since the copies below
    // need them to exist.
    QVERIFY2(PythonScripts::runOnManifest(QStringLiteral("append_encodings.py"), files, m_dir.path(),
                                          {QStringLiteral("make")}, &output),
             output.constData());

    QJsonArray judged;
    for (int i = 0; i < m_cases.size(); ++i) {
        Case &c = m_cases[i];
        c.path = m_dir.filePath(QStringLiteral("case%1.csv").arg(i));
        // The append changes its file, so each case works on a copy and the shared start stays as
        // the reference for the later byte comparison. QFile::copy does not overwrite, which the
        // number in the name allows for.
        QVERIFY(QFile::copy(c.start, c.path));
        // Hides the outer byte array of the same name until the loop body ends; the judging run
        // below uses the byte array again.
        auto *output = new OutputNode(int(FileFormat::DelimitedText), c.path, QString(), QString());
        output->setWriteMode(int(WriteMode::Append));
        output->setEncoding(QLatin1String(c.chosen->name));
        OutputFlow flow(output, makeDataset(header, newRows(*c.chosen, c.asciiRows)));
        flow.run();
        // Results are copied into the case here because the flow ends with this iteration.
        c.warnings = output->warnings();
        c.state = flow.state();
        QJsonArray followed;
        // An unmarked file is sent with utf-8 in this list whatever was chosen; a marked one is
        // sent with an empty list.
        if (!hasMark(*c.file))
            followed.append(QStringLiteral("utf-8"));
        judged.append(QJsonObject{{"path", c.path},
                                  {"start", c.start},
                                  {"file", QLatin1String(c.file->label)},
                                  {"chosen", QJsonArray::fromStringList(chosenLabels(*c.chosen))},
                                  {"followed", followed},
                                  {"header", QJsonArray::fromStringList(header)},
                                  {"old", jsonRows(oldRows(*c.file, c.asciiFile))},
                                  {"new", jsonRows(newRows(*c.chosen, c.asciiRows))}});
    }
    // A failure is stored instead of checked here: failing in initTestCase would make Qt Test skip
    // the test function, while this way each row fails and shows the script's output.
    if (!PythonScripts::runOnManifest(QStringLiteral("append_encodings.py"), judged, m_dir.path(),
                                      {QStringLiteral("judge")}, &output)) {
        m_error = QString::fromUtf8(output);
        return;
    }
    const QJsonArray answers = QJsonDocument::fromJson(output).array();
    // Answers are matched to cases by position alone, so the counts must agree. Output that is not
    // valid JSON parses to an empty array and is caught here as well.
    QCOMPARE(answers.size(), m_cases.size());
    for (int i = 0; i < m_cases.size(); ++i)
        m_cases[i].judgement = answers.at(i).toObject();
}

void TestAppendEncodings::oneEncoding_data()
{
    QTest::addColumn<int>("index");
    // Counts through the same loops and skips as the set-up. Index 0 is an ascii file with
    // US-ASCII chosen and ASCII rows, 1 the same with text rows, and 54 the first case of the
    // utf-8 file.
    int i = 0;
    for (const Encoding &file : encodings) {
        if (!file.file)
            continue;
        for (const bool ascii : {true, false}) {
            if (!ascii && QByteArray(file.label) == "ascii")
                continue;
            for (const Encoding &chosen : encodings) {
                if (!chosen.name)
                    continue;
                for (const bool asciiRows : {true, false}) {
                    QTest::addRow("%s %s, %s chosen, %s rows", file.label, ascii ? "ASCII" : "text", chosen.name,
                                  asciiRows ? "ASCII" : "text")
                        << i++;
                }
            }
        }
    }
}

void TestAppendEncodings::oneEncoding()
{
    QFETCH(int, index);
    QVERIFY2(m_error.isEmpty(), qPrintable(m_error));
    const Case &c = m_cases.at(index);
    const QJsonObject &judgement = c.judgement;
    // Shown when a check fails: the item's warnings followed by the whole judgement.
    const QString context = c.warnings.join(QLatin1Char('\n')) + QLatin1Char('\n')
                            + QString::fromUtf8(QJsonDocument(judgement).toJson());
    // A refused append must leave the copy byte for byte equal to its start and give exactly one
    // warning, which names the path.
    if (c.state == int(ItemStatus::Error)) {
        QCOMPARE(fileBytes(c.path), fileBytes(c.start));
        QVERIFY2(c.warnings.size() == 1
                     && c.warnings.first().startsWith(QStringLiteral("Unable to append to '%1': ").arg(c.path)),
                 qPrintable(context));
        // A file that names its encoding, or that the chosen one reads as
        // its own does, takes the rows.
        QVERIFY2(!hasMark(*c.file), qPrintable(context));
        // Refusing is accepted only where the judge did not report the chosen encoding as reading
        // the file the same way.
        QVERIFY2(!judgement.value(QStringLiteral("same")).toBool(), qPrintable(context));
        return;
    }
    // Any state other than an error or up to date fails the case.
    QCOMPARE(c.state, int(ItemStatus::UpToDate));
    if (isAmbiguous(c)) {
        // For these pairs it is enough that the chosen encoding is among those the judge lists as
        // strict. None of the choices in the pairs is utf-16 or utf-32, so the first label is the
        // only one.
        QVERIFY2(judgement.value(QStringLiteral("strict")).toArray().contains(chosenLabels(*c.chosen).first()),
                 qPrintable(context));
        return;
    }
    // Otherwise the judge has to name what reads the result; a JSON null here fails the case.
    QVERIFY2(!judgement.value(QStringLiteral("readBy")).isNull(), qPrintable(context));
}

DARTFOLD_TEST_APPLESS_MAIN(TestAppendEncodings)
#include "tst_appendencodings.moc"
