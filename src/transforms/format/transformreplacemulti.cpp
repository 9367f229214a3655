/*
 * Runs an ordered list of replace terms over each selected cell, where a term works on what the
 * earlier ones left. execute builds one TermApplier for the whole run, and rewriteCells calls its
 * apply for the cells. The applier keeps state between cells: the cached patterns and the first
 * pattern that failed, which execute turns into a warning once the rewrite is over. Terms may name
 * column variables, which are expanded for the current row before any matching.
 */
#include "transforms/format/transformreplacemulti.h"

#include "core/columnvariables.h"
#include "core/enums.h"
#include "core/unicodecharacters.h"
#include "transform/parameter.h"
#include "transform/regexcache.h"
#include "transform/replaceterm.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

namespace {

// Types that are not character classes fall to the default and match nothing, so replaceClass
// would return the value as it came. A new class needs a case here and one in TermApplier::apply.
bool inClass(MatchType type, QChar c)
{
    // One UTF-16 unit at a time: half of a surrogate pair is in no class.
    const ushort code = c.unicode();
    switch (type) {
    case MatchType::Letters:
        return isLetterCharacter(code);
    case MatchType::Digits:
        return isDigitCharacter(code);
    case MatchType::Punctuation:
        return isPunctuationCharacter(code);
    case MatchType::Symbols:
        return isSymbolCharacter(code);
    case MatchType::Whitespace:
        return isSpaceCharacter(code);
    case MatchType::Currency:
        return isCurrencyCharacter(code);
    case MatchType::NonAscii:
        // The class starts at code 256: é (233) is not in it, while € (8364) is.
        return code > 255;
    default:
        return false;
    }
}

// The types that look for their replace text inside the value.
bool searchesText(int type)
{
    // ExactText is left out because an empty text is a usable search there: it equals an empty
    // cell.
    return matchTypeNeedsText(type) && type != int(MatchType::ExactText);
}

// Every code unit of the class becomes the with text; the with text itself
// is never examined.
QString replaceClass(const QString &value, MatchType type, const QString &with)
{
    // Looks for the first match before building anything, so a value without one is returned as it
    // is.
    int i = 0;
    while (i < value.size() && !inClass(type, value.at(i)))
        ++i;
    if (i == value.size())
        return value;
    // The part before the first match is copied whole, then the rest unit by unit. For digits and
    // "#", "a1b22" starts with "a" and becomes "a#b##": a run of matches gives one with text for
    // each unit, not one for the run.
    QString result = value.left(i);
    for (; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (inClass(type, c))
            result += with;
        else
            result += c;
    }
    return result;
}

// Applies the terms to one cell; also keeps the first pattern that would not
// compile, for the warning.
class TermApplier
{
public:
    // The terms are copied, but the dataset is held by reference, so the input must outlive the
    // applier and must not be the dataset being rewritten. The variable hash is taken once and
    // serves all rows.
    TermApplier(const QList<ReplaceTerm> &terms, bool caseSensitive, const Dataset &input)
        : m_terms(terms),
          m_caseSensitive(caseSensitive),
          m_sensitivity(caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
          m_input(input),
          m_variables(input.columnVariableHash())
    {
    }

    QString apply(const QString &cell, DataIndex row)
    {
        QString value = cell;
        for (const ReplaceTerm &term : m_terms) {
            // Tests the term as it was typed, before expansion. An exact-text term left blank is
            // therefore skipped and does not match empty cells, while one whose variable expands
            // to nothing goes on and can match them.
            if (term.replace.isEmpty() && matchTypeNeedsText(term.matchType))
                continue;
            const QString replace = expandVariables(m_input, m_variables, row, term.replace);
            const QString with = expandVariables(m_input, m_variables, row, term.with);
            // A variable that names an empty cell leaves nothing to look for;
            // searching for it would put the with text between every character.
            if (replace.isEmpty() && searchesText(term.matchType))
                continue;
            switch (MatchType(term.matchType)) {
            // A match replaces the whole working value, including what earlier terms did to it.
            // With the terms "a" to "b" and then "b" to "c", a cell "a" ends as "b", because the
            // second term still compares with "a".
            case MatchType::ExactText:
                // The cell as it was before its first term, not the working value.
                if (equalTexts(cell, replace, m_sensitivity))
                    value = with;
                break;
            case MatchType::Regex: {
                // The expanded text is compiled as a pattern. In the with text, QString::replace
                // reads \1, \2 and so on as captured groups. A pattern that does not compile
                // leaves the value alone, and the later terms still run.
                const QRegularExpression &expression = m_expressions.expression(replace,
                                                                                 m_caseSensitive);
                if (expression.isValid())
                    value.replace(expression, with);
                else
                    noteInvalid(expression);
                break;
            }
            // Tests the working value, so it also catches a cell that an earlier term has emptied:
            // "x" to nothing, followed by Empty to "none", turns "x" into "none".
            case MatchType::Empty:
                if (value.isEmpty())
                    value = with;
                break;
            case MatchType::Letters:
            case MatchType::Digits:
            case MatchType::Punctuation:
            case MatchType::Symbols:
            case MatchType::Whitespace:
            case MatchType::Currency:
            case MatchType::NonAscii:
                value = replaceClass(value, MatchType(term.matchType), with);
                break;
            // Any type without a case of its own is handled as a plain text search, using the case
            // setting.
            default:
                value = replacedText(value, replace, with, m_sensitivity);
                break;
            }
        }
        return value;
    }

    QString invalidPattern() const { return m_invalidPattern; }
    QString invalidReason() const { return m_invalidReason; }

private:
    // May be called for many cells, but keeps only the first failure. A null pattern serves as the
    // "none yet" mark, which works because an empty pattern compiles and so does not get here.
    void noteInvalid(const QRegularExpression &expression)
    {
        if (!m_invalidPattern.isNull())
            return;
        m_invalidPattern = expression.pattern();
        m_invalidReason = expression.errorString();
    }

    const QList<ReplaceTerm> m_terms;
    const bool m_caseSensitive;
    const Qt::CaseSensitivity m_sensitivity;
    const Dataset &m_input;
    const ColumnVariables m_variables;
    // Patterns may hold column variables, so they can differ from row to row.
    RegexCache m_expressions;
    QString m_invalidPattern;
    QString m_invalidReason;
};

} // namespace

QSet<QString> TransformReplaceMulti::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"by", "with", "cleanse", "symbols", "punctuation", "digits",
                             "letters", "text", "strings", "matches", "substitutes", "find",
                             "removes", "empty", "changes", "regex", "regular", "replaces"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformReplaceMulti::createParameters(const QList<SourceItem *> &inputs,
                                             bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    auto terms = std::make_unique<Parameter>(ParameterKind::ReplaceTerms,
                                             QStringLiteral("Replace"), QStringLiteral("Replace"),
                                             replaceTermsToVariant(defaultReplaceTerms()));
    terms->setToolTip(QStringLiteral("Replace terms."));
    addOption(std::move(terms));

    auto caseSensitive = std::make_unique<Parameter>(ParameterKind::Bool,
                                                     QStringLiteral("Case_Sensitive"),
                                                     QStringLiteral("case sensitive"), true);
    caseSensitive->setToolTip(QStringLiteral("Check for case sensitive text matching."));
    applyDefault(applyDefaults, addOption(std::move(caseSensitive)));
}

std::unique_ptr<Transform> TransformReplaceMulti::clone() const
{
    return cloneAs<TransformReplaceMulti>();
}

QString TransformReplaceMulti::displayName() const
{
    return QStringLiteral("Replace");
}

QString TransformReplaceMulti::typeName() const
{
    return QStringLiteral("Replace_Multi");
}

QString TransformReplaceMulti::description() const
{
    return QStringLiteral("Replace multiple text in the selected column(s).");
}

Dataset TransformReplaceMulti::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *termsOption = optionByName(QStringLiteral("Replace"));
    const Parameter *caseOption = optionByName(QStringLiteral("Case_Sensitive"));
    if (!columnsOption || !termsOption || !caseOption)
        return Dataset();

    // Column variables read the input: the values before this run.
    const Dataset &input = inputs.first()->dataset();
    Dataset output = input;
    const QList<DataIndex> columns = selectedColumns(*columnsOption);
    const QList<ReplaceTerm> terms = termsOption->toReplaceTerms();
    CellCounts counts;
    // If there is nothing to do, the counts keep their initial values and the output stays equal
    // to the input.
    if (!columns.isEmpty() && !replaceTermsHaveNoEffect(terms)) {
        TermApplier applier(terms, caseOption->toBool(), input);
        counts = rewriteCells(output, columns,
                              [this](int row, int rows) { reportRowProgress(row, rows); },
                              [&applier](const QString &text, DataIndex row, DataIndex) -> QString {
                                  return applier.apply(text, row);
                              });
        // Can only be asked after the rewrite, since patterns are compiled as the rows are
        // reached. One warning is given however many patterns or rows failed.
        if (!applier.invalidPattern().isNull())
            addWarning(QStringLiteral("'%1' is not a valid regular expression (%2).")
                           .arg(applier.invalidPattern(), applier.invalidReason()));
    }
    setResultText(changedUnchangedText(counts));
    return output;
}
