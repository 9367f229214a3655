/*
 * Turns texts into ICU sort keys once, so that comparing two of them later is a plain byte
 * comparison. The constructor lays the keys end to end in m_bytes, with their starts in m_starts
 * and their first eight bytes as numbers in m_prefixes. compare takes indexes into the list of
 * texts given to the constructor.
 */
#include "core/collationkeys.h"

#include "core/keepgoingpoll.h"

#include <QtCore/QLocale>

#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct CollatorCloser
{
    void operator()(UCollator *collator) const { ucol_close(collator); }
};

// The settings QCollator gives a collator by default, so that the order is
// the one the rest of the program sees.
std::unique_ptr<UCollator, CollatorCloser> openCollator()
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = QLocale().name().toLatin1();
    UCollator *collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        // ICU calls do nothing when handed a failed status, so it is cleared before the root
        // collator is tried.
        status = U_ZERO_ERROR;
        collator = ucol_open("", &status);
    }
    if (collator) {
        ucol_setAttribute(collator, UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
        ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_DEFAULT_STRENGTH, &status);
        ucol_setAttribute(collator, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    }
    return std::unique_ptr<UCollator, CollatorCloser>(collator);
}

} // namespace

CollationKeys::CollationKeys(const std::vector<const QString *> &texts, KeepGoingPoll *poll)
{
    const auto collator = openCollator();
    m_starts.reserve(texts.size() + 1);
    m_prefixes.reserve(texts.size());
    m_bytes.reserve(texts.size() * 16);
    for (const QString *text : texts) {
        if (poll)
            poll->stepOrThrow();
        const size_t start = m_bytes.size();
        m_starts.push_back(start);
        int length = 0;
        // Without a collator every key stays empty and all texts compare equal.
        if (collator) {
            const auto *units = reinterpret_cast<const UChar *>(text->utf16());
            m_bytes.resize(start + 64);
            length = ucol_getSortKey(collator.get(), units, text->size(), &m_bytes[start], 64);
            // ICU returns the length the whole key needs even when it did not fit. A 90-byte key
            // is made again in 90 bytes, at an address taken afresh since the resize may move the
            // buffer.
            if (length > 64) {
                m_bytes.resize(start + size_t(length));
                ucol_getSortKey(collator.get(), units, text->size(), &m_bytes[start], length);
            }
        }
        // Gives back the unused part of the 64 bytes, so the next key starts right after this one.
        m_bytes.resize(start + size_t(std::max(length, 0)));
        quint64 prefix = 0;
        // The first byte lands highest, so prefixes order as the keys' bytes do; short keys are
        // filled with zeros. Equal prefixes do not prove equal keys.
        for (int i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < length ? m_bytes[start + size_t(i)] : 0u);
        m_prefixes.push_back(prefix);
    }
    // One closing entry, so that compare finds the last key's end at index + 1 too.
    m_starts.push_back(m_bytes.size());
}

int CollationKeys::compare(int indexA, int indexB) const
{
    const size_t startA = m_starts[indexA];
    const size_t startB = m_starts[indexB];
    const size_t lengthA = m_starts[indexA + 1] - startA;
    const size_t lengthB = m_starts[indexB + 1] - startB;
    const int result = std::memcmp(m_bytes.data() + startA, m_bytes.data() + startB,
                                   std::min(lengthA, lengthB));
    if (result != 0)
        return result;
    // When one key begins with the other, the shorter sorts first.
    return lengthA < lengthB ? -1 : (lengthB < lengthA ? 1 : 0);
}
