// What every fuzz target shares: one application object for the whole run
// (settings and temporary files in a folder of their own), and the input
// bytes as a file, since the readers read files.
#pragma once

#include "core/application.h"
#include "io/excelsheetreader.h"
#include "io/textfilereader.h"
#include "io/textreadoptions.h"
#include "io/textreadresult.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Made once, on the first input; never destroyed, as the process ends in the fuzzer.
inline Application &application()
{
    static Application *made = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder().filePath(QStringLiteral("settings")));
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        return new Application(argc, argv, folder().path());
    }();
    return *made;
}

// The bytes written to one file of the run, named with the suffix.
inline QString writeInput(const uint8_t *data, size_t size, const QString &suffix)
{
    const QString path = folder().filePath(QStringLiteral("input.") + suffix);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

// Takes the first two bytes as a set of choices; the rest is the content.
class Choices
{
public:
    Choices(const uint8_t *&data, size_t &size)
    {
        for (int i = 0; i < 2 && size > 0; ++i) {
            m_bits |= unsigned(data[0]) << (8 * i);
            ++data;
            --size;
        }
    }
    // The next bits as a number below count.
    int take(int count)
    {
        int bits = 0;
        while ((1 << bits) < count)
            ++bits;
        const int value = int(m_bits & ((1u << bits) - 1)) % count;
        m_bits >>= bits;
        return value;
    }
    bool flag() { return take(2) == 1; }

private:
    unsigned m_bits = 0;
};

// Trim, simplify and the other options every text reader shares.
inline void chooseCommonOptions(Choices &choices, TextReadOptions &options)
{
    options.trimWhitespace = choices.flag();
    options.simplifyWhitespace = choices.flag();
    options.ignoreEmptyRows = choices.flag();
    static const char *const encodings[] = {"Automatic", "UTF-8", "windows-1252", "UTF-16LE"};
    options.encoding = QString::fromLatin1(encodings[choices.take(4)]);
}

// What the check of the seeds asks of a read: empty when it ended without an
// error or a warning and gave rows, else what went wrong.
inline QString troubleOf(const TextReadResult &result)
{
    if (!result.warnings.isEmpty())
        return result.warnings.join(QLatin1Char('\n'));
    if (result.state == ItemStatus::Error)
        return QStringLiteral("ended in the state Error");
    if (result.dataset.isEmpty())
        return QStringLiteral("gave no rows");
    return QString();
}

// JSON, XML and vCard: read whole, as an input item reads them.
inline QString readStructuredInput(const uint8_t *data, size_t size, FileFormat fileType, const QString &suffix)
{
    application();
    Choices choices(data, size);
    TextReadOptions options;
    options.fileType = fileType;
    chooseCommonOptions(choices, options);
    options.jsonArraysAsRows = choices.flag() ? ReshapeDirection::Long : ReshapeDirection::Wide;
    options.path = writeInput(data, size, suffix);
    return troubleOf(readTextFile(options));
}

// A workbook's first sheet, with the reading options from the first bytes.
inline QString readWorkbookInput(const uint8_t *data, size_t size, FileFormat fileType, const QString &suffix)
{
    application();
    Choices choices(data, size);
    ExcelReadOptions options;
    options.trimWhitespace = choices.flag();
    options.simplifyWhitespace = choices.flag();
    options.ignoreEmptyRows = choices.flag();
    options.ignoreHiddenColumns = choices.flag();
    options.ignoreHiddenRows = choices.flag();
    options.rowsToSkip = choices.take(4);
    return troubleOf(readExcelInput(fileType, writeInput(data, size, suffix), QString(), options));
}

} // namespace fuzz
