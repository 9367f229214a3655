/*
 * Converts the cells of the selected columns to or from Base64, URL encoding, escaped HTML or
 * escaped XML. execute takes the index chosen in the "Decode" option and has rewriteCells pass
 * each text to convert, which holds the conversions themselves. convert is static and depends on
 * nothing but its arguments, so it can be called without an item.
 */
#include "transforms/format/transformdecode.h"

#include "core/textutilities.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"
#include "transforms/format/formatcells.h"

#include <QByteArray>
#include <QTextDocumentFragment>

namespace {

// The values are positions in the list of choices that createParameters builds, so both must keep
// the same order: FromUrl is 3, and entry 3 of the list is "From URL encoding".
enum Choice {
    NoChoice = 0,
    FromBase64,
    ToBase64,
    FromUrl,
    ToUrl,
    FromHtml,
    ToHtml,
    FromXml,
    ToXml
};

// Decoded bytes become text up to their first zero byte, as a string built
// from a byte array reads them.
QString textFromDecodedBytes(const QByteArray &bytes)
{
    // The size limits the search, so bytes without a zero are taken whole. The bytes of "ab", a
    // zero and "c" give "ab".
    const uint length = qstrnlen(bytes.constData(), uint(bytes.size()));
    return QString::fromUtf8(bytes.constData(), int(length));
}

} // namespace

QString TransformDecode::convert(int choice, const QString &text)
{
    switch (choice) {
    case FromBase64:
        // fromBase64 skips characters outside its alphabet by default, so a text that isn't Base64
        // raises no error but decodes to whatever its remaining characters give. "YWI=" becomes
        // "ab".
        return textFromDecodedBytes(QByteArray::fromBase64(text.toUtf8()));
    case ToBase64:
        // Base64 consists of ASCII characters, so Latin-1 reads it without loss. The text is
        // encoded as UTF-8 first, which the opposite choice expects.
        return QString::fromLatin1(text.toUtf8().toBase64());
    case FromUrl:
        return percentDecode(text);
    case ToUrl:
        return percentEncode(text);
    case FromHtml:
        // The text is parsed as an HTML document, so tags disappear along with the escapes being
        // resolved. It is therefore not an exact inverse of the choice below, which just escapes
        // special characters.
        return QTextDocumentFragment::fromHtml(text).toPlainText();
    case ToHtml:
        return text.toHtmlEscaped();
    case FromXml:
        return unescapeXml(text);
    case ToXml:
        return escapeXml(text);
    // Takes NoChoice and any index outside the list.
    default:
        return text;
    }
}

QSet<QString> TransformDecode::keywords() const
{
    QSet<QString> words = Transform::keywords();
    for (const char *word : {"decodes", "base64", "urls", "escaped", "escaping", "xml", "html",
                             "encodes", "encodings", "decodings"})
        words.insert(QLatin1String(word));
    return words;
}

void TransformDecode::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    addColumnsParameter(*this, inputs);

    const QStringList choices{QStringLiteral("<select>"),
                              QStringLiteral("From Base64 encoding"),
                              QStringLiteral("To Base64 encoding"),
                              QStringLiteral("From URL encoding"),
                              QStringLiteral("To URL encoding"),
                              QStringLiteral("From escaped HTML"),
                              QStringLiteral("To escaped HTML"),
                              QStringLiteral("From escaped XML"),
                              QStringLiteral("To escaped XML")};
    // Starts on the "<select>" entry, whose index is NoChoice, so no conversion is picked on the
    // user's behalf.
    auto decode = std::make_unique<Parameter>(ParameterKind::Selection, QStringLiteral("Decode"),
                                              QStringLiteral("Change"), choices.first(), choices);
    decode->setToolTip(QStringLiteral("Select how to decode/encode the data."));
    decode->setHighlightSelection(true);
    applyDefault(applyDefaults, addOption(std::move(decode)));
}

std::unique_ptr<Transform> TransformDecode::clone() const
{
    return cloneAs<TransformDecode>();
}

QString TransformDecode::displayName() const
{
    return QStringLiteral("Decode");
}

QString TransformDecode::typeName() const
{
    return QStringLiteral("Decode");
}

QString TransformDecode::description() const
{
    return QStringLiteral(
        "Convert to/from Base64 encoding, URL encoding, escaped HTML or escaped XML.");
}

Dataset TransformDecode::execute(const QList<SourceItem *> &inputs, bool &error)
{
    Q_UNUSED(error)
    if (inputs.size() != 1)
        return Dataset();
    const Parameter *columnsOption = optionByName(QStringLiteral("Columns"));
    const Parameter *decodeOption = optionByName(QStringLiteral("Decode"));
    // A missing option gives an empty dataset, whereas an open choice further down passes the data
    // on.
    if (!columnsOption || !decodeOption) {
        setResultText(QStringLiteral("No changes"));
        return Dataset();
    }

    Dataset output = inputs.first()->dataset();
    const int choice = decodeOption->selectedIndex();
    CellCounts counts;
    // With nothing chosen the cells aren't visited at all, and the counts stay as they were
    // constructed.
    if (choice != NoChoice) {
        counts = rewriteCells(
            output, selectedColumns(*columnsOption),
            [this](int row, int rows) { reportRowProgress(row, rows); },
            [choice](const QString &text, DataIndex, DataIndex) -> QString {
                return convert(choice, text);
            });
    }
    setResultText(changedUnchangedText(counts));
    return output;
}
