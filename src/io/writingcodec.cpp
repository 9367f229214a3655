/*
 * Passes names, MIB number and decoding on to the codec given at construction, which it does not
 * delete; encoding is left to derived classes.
 */
#include "io/writingcodec.h"

WritingCodec::WritingCodec(QTextCodec *reader) : m_reader(reader)
{
}

QByteArray WritingCodec::name() const
{
    return m_reader->name();
}

QList<QByteArray> WritingCodec::aliases() const
{
    return m_reader->aliases();
}

int WritingCodec::mibEnum() const
{
    return m_reader->mibEnum();
}

QString WritingCodec::convertToUnicode(const char *in, int length, ConverterState *state) const
{
    return m_reader->toUnicode(in, length, state);
}
