#pragma once

#include "core/fileformatkind.h"
#include "io/encodingevidence.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>

QT_BEGIN_NAMESPACE
class QTextCodec;
QT_END_NAMESPACE

// UTF-16 and UTF-32 in every byte order: text of these has NUL bytes
// between its letters, the others none (CESU-8 is no such encoding).
bool isWideEncoding(const QTextCodec *codec);

// Whether the codec writes and reads every ASCII character as its own byte,
// with nothing around it: a file of ASCII reads the same in it.
bool isAsciiTransparent(QTextCodec *codec);

// The encoding to append to a file in that names none (no byte-order mark,
// no declaration), judged from its bytes: the chosen one unless they are
// clearly text in another, UTF-8 where they are valid UTF-8 beyond ASCII
// (which the readers take them for), and otherwise none.
struct AppendEncoding
{
    QTextCodec *codec = nullptr;
    bool followsFile = false; // the file shows another encoding than the chosen one: told
    QString refusal;          // why none can be written: what follows "Unable to append to '%1': "
    // Other encodings that read the file as plainly as the chosen one, and
    // otherwise: nothing in its bytes tells which it is in.
    QVector<QTextCodec *> alike;
};

// Why rows cannot be appended in the encoding to a file that names none
// and holds bytes the encoding cannot read.
QString notInEncodingReason(const QString &encoding);

// chosenUndecodable: the sequences of the whole file that the chosen
// encoding could not read.
AppendEncoding unnamedFileEncoding(const QString &path, const QString &chosenName, const EncodingEvidence &evidence,
                                   qint64 chosenUndecodable, FileFormat type);

// Why rows cannot go into a file whose bytes make a whole document of its
// format in the others (which read it alike) but not in the chosen encoding.
QString formatInOtherEncodingReason(const QVector<QTextCodec *> &others, const QString &chosen, FileFormat type);

// The encoding an HTML page's meta element names, however far into the page
// it stands (before its body), or null.
QTextCodec *htmlDeclaredCodec(const QString &path);
