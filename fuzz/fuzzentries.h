// The work of each fuzz target on one input, kept apart from libFuzzer's
// entry point so that the ordinary test suite can feed the seeds through the
// same code and check that every seed is a real input for its target.
#pragma once

#include "fuzzsupport.h"

#include "core/settings.h"
#include "graph/graphscene.h"
#include "graph/itemfactory.h"
#include "io/fileformat.h"
#include "io/ioitemfactory.h"
#include "io/transformdocument.h"
#include "transform/transformregistry.h"
#include "transforms/transformkinds.h"

#include <QMap>

namespace fuzz {

// Delimited and plain text files, with the delimiter, quoting and the common
// options taken from the first bytes.
inline QString readDelimitedInput(const uint8_t *data, size_t size)
{
    application();
    Choices choices(data, size);
    TextReadOptions options;
    options.fileType = choices.take(8) == 0 ? FileFormat::PlainText : FileFormat::DelimitedText;
    options.delimiterType = DelimiterType(choices.take(10));
    options.customDelimiter = QLatin1Char(choices.flag() ? '"' : '#');
    options.quoting = Quoting(choices.take(3));
    options.ignoreRepeatedDelimiters = choices.flag();
    chooseCommonOptions(choices, options);
    options.path = writeInput(data, size, QStringLiteral("csv"));
    return troubleOf(readTextFile(options));
}

// Fixed-width text files: widths guessed, or given by the first bytes.
inline QString readFixedWidthInput(const uint8_t *data, size_t size)
{
    application();
    Choices choices(data, size);
    TextReadOptions options;
    options.fileType = FileFormat::FixedWidth;
    chooseCommonOptions(choices, options);
    options.ignoredRows = choices.take(4);
    if (choices.flag()) {
        options.fixedWidthMode = FixedWidthMode::Manual;
        // Widths as the manual mode holds them: any numbers, also odd ones.
        for (int i = 0; i < 4 && size > 0; ++i, ++data, --size)
            options.fixedWidths.append(int(int8_t(*data)));
    }
    options.path = writeInput(data, size, QStringLiteral("txt"));
    return troubleOf(readTextFile(options));
}

inline QString readJsonInput(const uint8_t *data, size_t size)
{
    return readStructuredInput(data, size, FileFormat::Json, QStringLiteral("json"));
}

inline QString readXmlInput(const uint8_t *data, size_t size)
{
    return readStructuredInput(data, size, FileFormat::Xml, QStringLiteral("xml"));
}

inline QString readVCardInput(const uint8_t *data, size_t size)
{
    return readStructuredInput(data, size, FileFormat::VCard, QStringLiteral("vcf"));
}

inline QString readXlsxInput(const uint8_t *data, size_t size)
{
    return readWorkbookInput(data, size, FileFormat::ExcelXlsx, QStringLiteral("xlsx"));
}

inline QString readXlsInput(const uint8_t *data, size_t size)
{
    return readWorkbookInput(data, size, FileFormat::ExcelXls, QStringLiteral("xls"));
}

// ".transform" documents, the whole input (a document holds its options
// itself): loaded into a scene with every kind of item the program knows,
// then written back.
inline QString loadDocumentInput(const uint8_t *data, size_t size)
{
    static const bool installed = [] {
        Application &application = fuzz::application();
        static TransformRegistry registry;
        registerTransformKinds(registry);
        registry.installPrototypes(application);
        Settings::setFileFormatCatalog(fileFormatCatalog());
        ItemFactory::install(std::make_unique<IOItemFactory>());
        return true;
    }();
    Q_UNUSED(installed)
    const QString path = writeInput(data, size, QStringLiteral("transform"));
    GraphScene scene;
    DocumentContent content;
    QString error;
    if (!loadTransformDocument(&scene, path, &content, &error))
        return error;
    if (!saveTransformDocument(scene, content.notes, content.batchValues, folder().filePath(QStringLiteral("saved.transform")),
                               content.autoRun, &error))
        return error;
    if (!content.warnings.isEmpty())
        return content.warnings;
    if (scene.nodes().isEmpty())
        return QStringLiteral("holds no items");
    return QString();
}

using Entry = QString (*)(const uint8_t *data, size_t size);

// Each target's work by its name, which is also the name of its folder of
// seeds (fuzz/seeds/<name>/) and of its program (fuzz_<name>).
inline const QMap<QString, Entry> &entries()
{
    static const QMap<QString, Entry> byName{
        {QStringLiteral("delimited"), &readDelimitedInput},
        {QStringLiteral("fixedwidth"), &readFixedWidthInput},
        {QStringLiteral("json"), &readJsonInput},
        {QStringLiteral("xml"), &readXmlInput},
        {QStringLiteral("vcard"), &readVCardInput},
        {QStringLiteral("xlsx"), &readXlsxInput},
        {QStringLiteral("xls"), &readXlsInput},
        {QStringLiteral("document"), &loadDocumentInput},
    };
    return byName;
}

} // namespace fuzz
