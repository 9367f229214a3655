#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QIODevice>

#include <memory>

QT_BEGIN_NAMESPACE
class QTextCodec;
QT_END_NAMESPACE

// A text file that ends inside a character (UTF-8, UTF-16 or UTF-32 cut
// short), read with the bytes of that character put in place by one that
// its codec reads as what it could not decode (bytes that begin no UTF-8
// sequence, a lone surrogate in UTF-16 and UTF-32): a reader then counts
// them where they are, as it counts any bytes that are no character, where
// a text stream would drop them unseen.
class WholeCharacterEnd : public QIODevice
{
public:
    // The file, open for reading, whose last `cut` bytes `replacement`
    // stands for.
    WholeCharacterEnd(const QString &path, qint64 cut, const QByteArray &replacement);

    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_kept + m_replacement.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_kept = 0; // the file's bytes before the character cut short
    QByteArray m_replacement;
};

// A device for the file, open, at its start, when the file, decoded with
// the codec, ends inside a character; else null (the file is read as it is).
std::unique_ptr<QIODevice> wholeCharacterEnd(QFile &file, const QTextCodec *codec);
