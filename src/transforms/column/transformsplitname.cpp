/*
 * Sorts the words of a name into up to five fields by taking them off the two ends of a word list
 * in a fixed order. execute copies the input, appends a column for each field switched on, and
 * then cuts the name in each row into words: honorifics leave from the front, suffixes and then
 * last names from the back, a first name from the front, and what is left goes to one of the name
 * fields. Words are recognised by fixed tables and by the user's own lists, compared through
 * caseKey. createParameters must have run first, as execute and parameterStates look the options
 * up by name and return an empty result when one they need is absent.
 */
#include "transforms/column/transformsplitname.h"

#include "core/memoryceiling.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <array>

namespace {

// createParameters adds the options under these names and the other methods find them again by the
// same text, so both sides must go through these constants. The Honorific field is the one
// switched by titleName.
const QString columnName = QStringLiteral("Column");
const QString titleName = QStringLiteral("Title");
const QString customTitleName = QStringLiteral("Custom_Title");
const QString firstName = QStringLiteral("First");
const QString middleName = QStringLiteral("Middle");
const QString lastName = QStringLiteral("Last");
const QString numberOfLastName = QStringLiteral("Num_Last");
const QString suffixName = QStringLiteral("Suffix");
const QString customSuffixName = QStringLiteral("Custom_Suffix");

// The values index every per-field array in execute as well as fieldColumnNames, and their order
// is the order of the new columns. FieldCount must stay last, as it gives those arrays their
// length.
enum Field { Honorific, First, Middle, Last, Suffix, FieldCount };

// Headings of the new columns, in the order of Field. They are read as Latin-1 and also appear in
// the messages about empty values.
const std::array<const char *, FieldCount> fieldColumnNames = {"Honorific", "First", "Middle",
                                                               "Last", "Suffix"};

// Builds a lookup set from a table. The count is passed because an array parameter is just a
// pointer here. The words are decoded as UTF-8, which entries such as "doña" need, and are stored
// as spelt, with no folding of case.
QSet<QString> wordSet(const char *const words[], size_t count)
{
    QSet<QString> set;
    set.reserve(int(count));
    for (size_t i = 0; i < count; ++i)
        set.insert(QString::fromUtf8(words[i]));
    return set;
}

// Words taken as honorifics at the front of a name. The set is built on the first call and then
// shared. isTitle looks up a caseKey, so a new entry has to be in lower case like the others, and
// without a final dot, which isTitle cuts off; dots inside, as in "sig.na", are kept.
const QSet<QString> &titles()
{
    static const char *const words[] = {
        "admiral", "air", "airman", "alderman", "ambassador", "archbishop", "archchancellor",
        "archdeacon", "archduke", "assistant", "associate", "baron", "baroness", "baronet",
        "bishop", "brig", "brigadier", "brother", "canon", "capt", "captain", "cardinal",
        "chairman", "chairwoman", "chancellor", "chaplain", "chief", "cllr", "col", "colonel",
        "commander", "commissioner", "commodore", "constable", "consul", "corporal", "councillor",
        "count", "countess", "cpl", "dame", "deputy", "director", "distinguished", "docteur",
        "doctor", "doktor", "don", "doña", "dr", "duchess", "duke", "earl", "excellency",
        "father", "first", "fr", "frau", "frl", "fru", "fräulein", "gen", "general", "governor",
        "grand", "headmaster", "headmistress", "her", "herr", "highness", "his", "holiness",
        "hon", "honour", "honourable", "hr", "inspector", "judge", "justice", "lady",
        "ladyship", "learned", "lieutenant", "lt", "lord", "lordship", "madam", "madame",
        "mademoiselle", "maj", "major", "marchioness", "marquess", "marquis", "marshal",
        "marshall", "master", "mayor", "maître", "meneer", "mevrouw", "minister", "miss",
        "mlle", "mme", "mons", "monsieur", "monsignor", "most", "mr", "mrs", "ms", "msgr",
        "officer", "pastor", "pope", "president", "prince", "princess", "private", "privy",
        "prof", "professor", "provincial", "provost", "pvt", "rabbi", "rear", "rector", "rev",
        "reverend", "right", "royal", "second", "senator", "senhor", "senhora", "senior",
        "sergeant", "señor", "señora", "señorita", "sgt", "sheikh", "sheriff", "sig", "sig.na",
        "sig.ra", "signor", "signora", "signorina", "sir", "sister", "sr", "sra", "srita",
        "superintendant", "superintendent", "the", "vice", "vice-chancellor", "visc",
        "viscount", "viscountess", "warden", "warrant", "yeoman", "your"};
    static const QSet<QString> set = wordSet(words, sizeof(words) / sizeof(words[0]));
    return set;
}

// Words taken as suffixes at the end of a name. isSuffix removes every dot before the lookup, so
// an entry containing a dot could never match. Some words, such as "lt" and "ms", are in the
// titles too: there the place in the name decides, and execute tries the front first.
const QSet<QString> &suffixes()
{
    static const char *const words[] = {
        "adc", "ae", "afc", "afm", "am", "aprn", "ara", "arrc", "ba", "bart", "bem", "beng",
        "bsc", "bt", "cb", "cbe", "cchem", "cd", "ceng", "cfa", "cgm", "ch", "cie", "cisa",
        "cissp", "citp", "cmath", "cma", "cmg", "cpa", "cpm", "csi", "cvo", "dbe", "dcb", "dcm",
        "dcmg", "dcvo", "dd", "dfc", "dfm", "dip", "dl", "dnp", "dphil", "dsc", "dsm", "dso",
        "ed", "engtech", "erd", "esq", "facs", "fbcs", "fca", "fiee", "fima", "fras", "frcp",
        "frcs", "frgs", "frs", "frsa", "frsl", "fsa", "gbe", "gc", "gcb", "gcie", "gcmg", "gcsi",
        "gcvo", "gm", "grad", "hons", "(hons)", "i", "idsm", "ieng", "ii", "iii", "iom", "iso",
        "iv", "ix", "jp", "jr", "kbe", "kc", "kcb", "kcie", "kcmg", "kcsg", "kcsi", "kcvo", "kg",
        "kp", "kt", "lg", "lt", "lvo", "ma", "mba", "mbcs", "mbe", "mc", "mch", "md", "mep",
        "miee", "mima", "mla", "mm", "mp", "mrcp", "mrcs", "ms", "msc", "msm", "msp", "mvo",
        "mw", "np", "obe", "obi", "om", "pc", "pe", "phd", "pmp", "ppra", "pra", "qc", "qfsm",
        "qgm", "qhc", "qhds", "qhns", "qhp", "qhs", "qpm", "ra", "raf", "rafvr", "rapc", "rd",
        "re", "rm", "rmr", "rn", "rnr", "rrc", "sgm", "sj", "snr", "td", "v", "vc", "vd", "vi",
        "vii", "viii", "vrd", "ws", "x"};
    static const QSet<QString> set = wordSet(words, sizeof(words) / sizeof(words[0]));
    return set;
}

// Words that belong to the last name following them. They are matched whole, with no dots removed,
// so "van" and "Van" are found but "v." is not.
const QSet<QString> &particles()
{
    static const char *const words[] = {"auf", "da", "de", "del", "della", "dem", "den", "der",
                                        "di", "du", "la", "le", "ter", "van", "von"};
    static const QSet<QString> set = wordSet(words, sizeof(words) / sizeof(words[0]));
    return set;
}

// The user's own words, compared ignoring case.
QSet<QString> customWords(const Parameter *parameter)
{
    QSet<QString> words;
    if (!parameter)
        return words;
    // Cut by the same separator as the names, so an entry of two words becomes two entries that
    // each match alone. An execute lookup compares single words and could never find a phrase.
    const QStringList parts = parameter->toString().split(TransformSplitName::nameSeparator(),
                                                          Qt::SkipEmptyParts);
    // Dots are kept here, unlike in the built-in lookups: a custom "Abc" does not match "Abc." in
    // a name, so both spellings have to be listed.
    for (const QString &part : parts)
        words.insert(caseKey(part, false));
    return words;
}

} // namespace

// Cuts off one final dot before the lookup: "Dr." becomes "dr" and is found, while "Dr.." becomes
// "dr." and is not.
bool TransformSplitName::isTitle(const QString &word)
{
    QString key = caseKey(word, false);
    if (key.endsWith(QLatin1Char('.')))
        key.chop(1);
    return titles().contains(key);
}

// Removes the dots wherever they stand, so "Ph.D." becomes "phd" and is found.
bool TransformSplitName::isSuffix(const QString &word)
{
    QString key = caseKey(word, false);
    key.remove(QLatin1Char('.'));
    return suffixes().contains(key);
}

bool TransformSplitName::isParticle(const QString &word)
{
    return particles().contains(caseKey(word, false));
}

namespace {

// The words nameSeparator cuts the name into: counted for a long name, at
// most what a short one holds.
qint64 wordCount(const QString &name)
{
    // Below this length the count is an upper bound got without reading the text: words need a
    // separator between them, so n characters hold at most n / 2 + 1, as "a b c" with 5 characters
    // holds 3. From this length on the bound could be far too high, so the words are counted.
    constexpr int countedLength = 1 << 16;
    if (name.size() < countedLength)
        return name.size() / 2 + 1;
    qint64 words = 0;
    bool inWord = false;
    for (const QChar c : name) {
        const bool separator = c.isSpace() || c == QLatin1Char(',');
        // Adds one just where a word begins, at a character that is no separator and follows one
        // or the start: "ab, c" gives 2.
        words += !separator && !inWord;
        inWord = !separator;
    }
    return words;
}

} // namespace

const QRegularExpression &TransformSplitName::nameSeparator()
{
    // Compiled on the first call and shared from then on. A run of separators counts as one cut,
    // so "Roe,  Jane" gives two words, and callers skip the empty parts that a separator at either
    // end leaves.
    static const QRegularExpression separator(QStringLiteral("[\\s,]+"));
    return separator;
}

QSet<QString> TransformSplitName::keywords() const
{
    return keywordsWith({"last", "family", "people", "suffix", "honorifics", "middle", "surname",
                         "first", "titles", "names", "separate", "splitting", "splitter",
                         "splits"});
}

void TransformSplitName::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    // Without inputs the column option is created with no source.
    SourceItem *input = inputs.isEmpty() ? nullptr : inputs.first();

    Parameter *column = addOption(std::make_unique<Parameter>(
        ParameterKind::SingleColumn, columnName, QStringLiteral("Column"), input));
    column->selectOnlyColumn();
    column->setToolTip(QStringLiteral("Select the column containing names to split."));

    addOption(std::make_unique<Parameter>(ParameterKind::Label, QStringLiteral("Label"),
                                          QStringLiteral("Names may contain")));

    // Adds a switch that is on unless a stored default says otherwise. It captures this, so it
    // must not outlive the call.
    const auto addSwitch = [this, applyDefaults](const QString &name, const QString &label,
                                                 const QString &toolTip) {
        Parameter *parameter =
            addOption(std::make_unique<Parameter>(ParameterKind::Bool, name, label, true));
        parameter->setToolTip(toolTip);
        applyDefault(applyDefaults, parameter);
    };
    const auto addCustomWords = [this, applyDefaults](const QString &name, const QString &label,
                                                      const QString &toolTip) {
        Parameter *parameter =
            addOption(std::make_unique<Parameter>(ParameterKind::Text, name, label, QString()));
        // An empty list is a valid choice: customWords then gives an empty set and the built-in
        // table decides alone.
        parameter->setHighlightText(false);
        parameter->setToolTip(toolTip);
        applyDefault(applyDefaults, parameter);
    };

    addSwitch(titleName, QStringLiteral("honorific(s)"),
              QStringLiteral("Check if names may contain honorifics/titles (e.g. 'Mr' or 'Ms.')."));
    addCustomWords(customTitleName, QStringLiteral("Custom honorifics"),
                   QStringLiteral("Add any custom honorifics, separated by commas. Case is not "
                                  "important."));
    addSwitch(firstName, QStringLiteral("first name(s)"),
              QStringLiteral("Check if names may contain first names (e.g. 'John')."));
    addSwitch(middleName, QStringLiteral("middle name(s)"),
              QStringLiteral("Check if names may contain middle names."));
    addSwitch(lastName, QStringLiteral("last name(s)"),
              QStringLiteral("Check if names may contain last names/surnames (e.g. 'Smith'."));

    Parameter *numberOfLast = addOption(std::make_unique<Parameter>(
        ParameterKind::Int, numberOfLastName, QStringLiteral("Num last names"), 1));
    // execute takes this many last names from the end of each name, so the range keeps the loop
    // there to one or two rounds.
    numberOfLast->setMinimum(1);
    numberOfLast->setMaximum(2);
    numberOfLast->setToolTip(QStringLiteral(
        "The number of last names expected. E.g 2 is common for Spanish names."));
    applyDefault(applyDefaults, numberOfLast);

    addSwitch(suffixName, QStringLiteral("suffix(es)"),
              QStringLiteral("Check if names may contain suffixes/post-nominal titles (e.g. "
                             "'PhD' or 'Jr')."));
    addCustomWords(customSuffixName, QStringLiteral("Custom suffixes"),
                   QStringLiteral("Add any custom suffixes, separated by commas. Case is not "
                                  "important."));
}

std::unique_ptr<Transform> TransformSplitName::clone() const
{
    return cloneAs<TransformSplitName>();
}

QString TransformSplitName::displayName() const
{
    return QStringLiteral("Split Name");
}

QString TransformSplitName::typeName() const
{
    return QStringLiteral("Split_Name");
}

QString TransformSplitName::description() const
{
    return QStringLiteral("Split a column containing people's names into separate columns for "
                          "first name, last name etc.");
}

ParameterStates TransformSplitName::parameterStates() const
{
    // Ties each dependent option to its switch. execute needs no such check: with a switch off,
    // the loop that would use the custom words or the number of last names is skipped.
    const Parameter *title = optionByName(titleName);
    const Parameter *last = optionByName(lastName);
    const Parameter *suffix = optionByName(suffixName);
    if (!title || !last || !suffix)
        return ParameterStates();
    return {qMakePair(customTitleName, title->toBool()),
            qMakePair(numberOfLastName, last->toBool()),
            qMakePair(customSuffixName, suffix->toBool())};
}

Dataset TransformSplitName::execute(const QList<SourceItem *> &inputs, bool &)
{
    const Dataset *input = singleInput(inputs);
    const Parameter *column = optionByName(columnName);
    // Must be listed in the order of Field, as the loop below reads them by that index.
    const std::array<const Parameter *, FieldCount> switches = {
        optionByName(titleName), optionByName(firstName), optionByName(middleName),
        optionByName(lastName), optionByName(suffixName)};
    const Parameter *numberOfLast = optionByName(numberOfLastName);
    if (!input || !column || !numberOfLast)
        return Dataset();
    std::array<bool, FieldCount> on{};
    bool anyOn = false;
    for (int field = 0; field < FieldCount; ++field) {
        if (!switches[field])
            return Dataset();
        on[field] = switches[field]->toBool();
        anyOn = anyOn || on[field];
    }

    Dataset output = *input;
    const int number = column->toColumnIndex();
    // Column numbers count from 1, so anything lower means that no column is chosen. The input is
    // then returned unchanged, as it is when no field is switched on.
    if (number < 1 || !anyOn) {
        setResultText(QStringLiteral("No changes"));
        return output;
    }

    // Read before columns are added, so that the list holds the input's names alone; the loop then
    // appends one name for each added column and keeps the two in step.
    QStringList names = output.columnNames();
    // A field that is off keeps 0, which is also the index of a real column, so on[field] has to
    // be checked before an entry is used.
    std::array<int, FieldCount> fieldColumn{};
    for (int field = 0; field < FieldCount; ++field) {
        if (!on[field])
            continue;
        output.addColumn();
        fieldColumn[field] = output.lastColumn().value();
        names.append(QString::fromLatin1(fieldColumnNames[field]));
    }

    const QSet<QString> customTitles = customWords(optionByName(customTitleName));
    const QSet<QString> customSuffixes = customWords(optionByName(customSuffixName));
    // The user's words come first, but either list is enough.
    const auto isHonorific = [&customTitles](const QString &word) {
        return customTitles.contains(caseKey(word, false)) || isTitle(word);
    };
    const auto isPostNominal = [&customSuffixes](const QString &word) {
        return customSuffixes.contains(caseKey(word, false)) || isSuffix(word);
    };
    const int lastNameCount = numberOfLast->toInt();
    // From the 1-based number to a 0-based index. It still fits the output, whose new columns come
    // after the input's.
    const DataIndex nameColumn(number - 1);
    std::array<int, FieldCount> emptyCounts{};
    const int rowCount = output.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        // The name read, its words, and the fields joined of them.
        MemoryCeiling::requireCopy(output.cellReadBytes(row, nameColumn) + output.cellStringBytes(row, nameColumn));
        const QString name = output.cell(row, nameColumn);
        // Asked before the split, since the word list can take far more memory than the name
        // itself.
        MemoryCeiling::requireCopy(MemoryCeiling::stringListBytes(wordCount(name), name.size()));
        QStringList words = name.split(nameSeparator(), Qt::SkipEmptyParts);
        std::array<QStringList, FieldCount> parts;
        // With everything on and one last name, "Dr. Anna Maria van Dyk PhD" gives up "Dr." here,
        // then "PhD", then "van Dyk", then "Anna", which leaves "Maria" as the middle name. The
        // order matters: the suffixes must be gone before the last word can be taken as a last
        // name.
        if (on[Honorific]) {
            while (!words.isEmpty() && isHonorific(words.first()))
                parts[Honorific].append(words.takeFirst());
        }
        if (on[Suffix]) {
            // Taken from the back and put in front, so the suffixes keep the order they had in the
            // name.
            while (!words.isEmpty() && isPostNominal(words.last()))
                parts[Suffix].prepend(words.takeLast());
        }
        // Runs before the first name is taken, so a name of a single word counts as a last name
        // when both fields are on.
        if (on[Last]) {
            for (int taken = 0; taken < lastNameCount; ++taken) {
                if (!words.isEmpty())
                    parts[Last].prepend(words.takeLast());
                // Particles go with the name just taken and do not use up the count: with two last
                // names, "Juan de la Cruz Vega" gives "Vega", then "Cruz" with "la" and "de", so
                // the field is "de la Cruz Vega".
                while (!words.isEmpty() && isParticle(words.last()))
                    parts[Last].prepend(words.takeLast());
            }
        }
        if (on[First] && !words.isEmpty())
            parts[First].append(words.takeFirst());
        // The words left over go to the middle name, or else after the first name, or else in
        // front of the last names. With these three fields off they are written nowhere.
        if (on[Middle])
            parts[Middle].append(words);
        else if (on[First])
            parts[First].append(words);
        else if (on[Last])
            parts[Last] = words + parts[Last];

        for (int field = 0; field < FieldCount; ++field) {
            if (!on[field])
                continue;
            // An empty field is counted and its cell left as addColumn made it. Joining by one
            // space drops the commas and repeated spaces of the original text.
            if (parts[field].isEmpty())
                ++emptyCounts[field];
            else
                output.setValue(row, fieldColumn[field], parts[field].join(QLatin1Char(' ')));
        }
    }

    // Set once the columns exist, with one name for each of the input's columns and the added
    // ones.
    output.setHeader(names);
    for (int field = 0; field < FieldCount; ++field) {
        // Fields that are off were never counted, so they give no message.
        if (emptyCounts[field] > 0) {
            addInformation(QStringLiteral("%1 empty %2 value(s)")
                               .arg(QString::number(emptyCounts[field]),
                                    QString::fromLatin1(fieldColumnNames[field])));
        }
    }

    const int added = output.columnCount() - input->columnCount();
    setResultText(colsText(added) + QStringLiteral(" added"));
    return output;
}
