#pragma once

#include <QtCore/QTextCodec>

// A codec that writes in place of one of the toolkit's where its encoder
// falls short: the names, and reading, go to the toolkit's codec. Made after
// the toolkit's codec is taken, it registers itself under the same names,
// and looking a name up still finds the toolkit's.
class WritingCodec : public QTextCodec
{
public:
    QByteArray name() const override;
    QList<QByteArray> aliases() const override;
    int mibEnum() const override;

protected:
    explicit WritingCodec(QTextCodec *reader);

    QString convertToUnicode(const char *in, int length, ConverterState *state) const override;
    QTextCodec *reader() const { return m_reader; }

private:
    QTextCodec *m_reader;
};
