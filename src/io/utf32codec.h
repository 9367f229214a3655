#pragma once

#include <QtCore/QTextCodec>

// UTF-32 (plain, little- and big-endian) for writing: exactly four bytes
// per code point. The toolkit's own encoder sizes its result by UTF-16
// units and leaves the bytes of the unused room after every character
// outside the Basic Multilingual Plane. Reading goes to the toolkit's codec.
class Utf32Codec : public QTextCodec
{
public:
    // The encoder for the codec's UTF-32 form; other codecs as they are.
    static QTextCodec *forWriting(QTextCodec *codec);

    QByteArray name() const override;
    QList<QByteArray> aliases() const override;
    int mibEnum() const override;

protected:
    QString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    QByteArray convertFromUnicode(const QChar *in, int length, ConverterState *state) const override;

private:
    Utf32Codec(QTextCodec *reader, bool bigEndian);

    QTextCodec *m_reader;
    bool m_bigEndian;
};
