/*
 * Replaces the cells of the chosen columns with a digest of their text. createParameters() offers
 * the columns, the algorithm and the key; execute() reads them back by name and rewrites a copy of
 * the input cell by cell. The algorithm is known by its position in the list of choices, and that
 * position ties together the list, the enum and the table of digests. The key plays a part in
 * HMAC-MD5 alone, which parameterStates() reflects.
 */
#include "transforms/other/transformhash.h"

#include "core/numbertext.h"
#include "transform/keyedhash.h"
#include "transform/parameter.h"
#include "transform/sourceitem.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <limits>

namespace {

// These are positions in algorithmNames(). The positions between them, 1 to 8, have no names here
// because they lead straight to an entry of the digests table.
enum Algorithm { NoAlgorithm = 0, HmacMd5 = 9 };

const QString columnsName = QStringLiteral("Columns");
const QString hashingName = QStringLiteral("Hashing");
const QString secretName = QStringLiteral("Secret");

QStringList algorithmNames()
{
    // The order is binding: moving or inserting an entry means changing the enum and the digests
    // table with it, or a choice would run another algorithm than the one it shows.
    return {QStringLiteral("<select>"),   QStringLiteral("SHA1"),       QStringLiteral("SHA-256"),
            QStringLiteral("SHA-512"),    QStringLiteral("SHA3-256"),   QStringLiteral("SHA3-512"),
            QStringLiteral("Keccak-256"), QStringLiteral("Keccak-512"), QStringLiteral("MD5"),
            QStringLiteral("HMAC-MD5")};
}

// The digests of the choices 1 to 8, in choice order.
const QCryptographicHash::Algorithm digests[]
    = {QCryptographicHash::Sha1,       QCryptographicHash::Sha256,   QCryptographicHash::Sha512,
       QCryptographicHash::Sha3_256,   QCryptographicHash::Sha3_512, QCryptographicHash::Keccak_256,
       QCryptographicHash::Keccak_512, QCryptographicHash::Md5};

} // namespace

QSet<QString> TransformHash::keywords() const
{
    QSet<QString> words = Transform::keywords();
    words << QStringLiteral("masking") << QStringLiteral("pseudonymize")
          << QStringLiteral("pseudonymise") << QStringLiteral("cryptographic")
          << QStringLiteral("anonimise") << QStringLiteral("anonymize") << QStringLiteral("hmac")
          << QStringLiteral("md5") << QStringLiteral("keccak") << QStringLiteral("sha512")
          << QStringLiteral("sha256") << QStringLiteral("sha3") << QStringLiteral("sha2")
          << QStringLiteral("sha1") << QStringLiteral("hashing");
    return words;
}

void TransformHash::createParameters(const QList<SourceItem *> &inputs, bool applyDefaults)
{
    Transform::createParameters(inputs, applyDefaults);
    SourceItem *source = inputs.isEmpty() ? nullptr : inputs.first();

    auto columns = std::make_unique<Parameter>(ParameterKind::MultipleColumns, columnsName,
                                               QStringLiteral("Columns"), source);
    columns->selectOnlyColumn();
    addOption(std::move(columns));

    const QStringList algorithms = algorithmNames();
    auto hashing
        = std::make_unique<Parameter>(ParameterKind::Selection, hashingName,
                                      QStringLiteral("Algorithm"), algorithms.first(), algorithms);
    hashing->setHighlightSelection(true);
    hashing->setToolTip(QStringLiteral("Select the hashing algorithm."));
    applyDefault(applyDefaults, addOption(std::move(hashing)));

    // The key of a new item comes from the system's secure source: a
    // predictable key would let anyone recompute the pseudonyms.
    const quint32 key
        = QRandomGenerator::system()->bounded(quint32(std::numeric_limits<int>::max()));
    // The number is merely the starting value. The parameter is of the text kind and is read back
    // as text, so a key need not be numeric.
    auto secret = std::make_unique<Parameter>(ParameterKind::Text, secretName,
                                              QStringLiteral("Secret"), QString::number(key));
    secret->setSecret(true);
    secret->setToolTip(QStringLiteral("Secret key for HMAC-MD5."));
    addOption(std::move(secret));
}

std::unique_ptr<Transform> TransformHash::clone() const
{
    return cloneAs<TransformHash>();
}

QString TransformHash::displayName() const
{
    return QStringLiteral("Hash");
}

QString TransformHash::typeName() const
{
    return QStringLiteral("Hash");
}

QString TransformHash::description() const
{
    return QStringLiteral("Perform a one-way hashing.");
}

ParameterStates TransformHash::parameterStates() const
{
    const Parameter *hashing = optionByName(hashingName);
    if (!hashing)
        return ParameterStates();
    // Position 9 gives true for the secret; position 8, plain MD5, gives false, as no key enters
    // that digest.
    return {qMakePair(secretName, hashing->selectedIndex() == HmacMd5)};
}

Dataset TransformHash::execute(const QList<SourceItem *> &inputs, bool &)
{
    Dataset output;
    if (inputs.size() != 1)
        return output;
    const Parameter *columns = optionByName(columnsName);
    const Parameter *hashing = optionByName(hashingName);
    const Parameter *secret = optionByName(secretName);
    // Set ahead of the early returns so that they leave this text standing; it is replaced at the
    // end if a cell did change.
    setResultText(QStringLiteral("No changes"));
    // The output is still empty here, unlike at the next return, which hands back the input's data
    // as it came.
    if (!columns || !hashing)
        return output;

    output = inputs.first()->dataset();
    const int algorithm = hashing->selectedIndex();
    // The column numbers count from 1, hence the subtraction when a cell is addressed below.
    const QList<int> numbers = columns->toColumnIndexes(true);
    if (algorithm == NoAlgorithm || numbers.isEmpty())
        return output;

    const QString key = secret ? secret->toString() : QString();
    // The table starts at choice 1, so SHA-256, choice 2, is digests[1]. The caller has already
    // dealt with choice 0, which would index before the table. The text is hashed as UTF-8, and
    // the hexadecimal result is plain ASCII, so Latin-1 reads it back exactly.
    auto hashText = [algorithm, &key](const QString &text) {
        if (algorithm == HmacMd5)
            return hmacMd5(text, key);
        return QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), digests[algorithm - 1]).toHex());
    };

    // Counts cells, not rows: with several columns the total can pass what an int holds.
    qint64 changed = 0;
    qint64 unchanged = 0;
    const int rowCount = output.rowCount();
    for (int row = 0; row < rowCount; ++row) {
        reportRowProgress(row, rowCount);
        for (const int number : numbers) {
            const DataIndex column(number - 1);
            // Empty cells are not skipped; they are hashed like the others. Equal texts give equal
            // hashes, so the rows can still be grouped or joined on the column.
            const QString hashed = hashText(output.cell(DataIndex(row), column));
            if (hashed != output.cell(DataIndex(row), column)) {
                output.setValue(DataIndex(row), column, hashed);
                ++changed;
            } else {
                ++unchanged;
            }
        }
    }
    if (changed > 0)
        setResultText(QStringLiteral("%1 changed, %2 unchanged")
                          .arg(formatInt(changed, true), formatInt(unchanged, true)));
    return output;
}
