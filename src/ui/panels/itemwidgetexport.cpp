// Taking a panel's whole dataset out of the program without an output item:
// the clipboard, a temporary file opened in an editor, or a file of the
// user's choice; and opening files and folders through the desktop.
#include "ui/panels/itemwidget.h"

#include "core/application.h"
#include "core/appaccess.h"
#include "core/busycursor.h"
#include "core/dataset.h"
#include "core/fileformatkind.h"
#include "core/messagebox.h"
#include "core/paths.h"
#include "core/settings.h"
#include "graph/node.h"
#include "graph/nodetexts.h"
#include "io/exceloutput.h"
#include "io/outputfile.h"
#include "io/structuredoutput.h"
#include "io/textwriters.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextStream>
#include <QUrl>

namespace {

// Writes or copies the node's dataset directly, with the format taken from the settings or the
// target path. writeDataToFile is the centre: it checks the path, asks the settings for a format
// and hands over to the workbook or the text writer. It reports failure by returning false, with a
// reason when one is known, and onClickedEditTemp passes that to showWriteFailure. The two open
// methods check that their target exists before they hand it to the desktop. The number below is
// the count of cells from which a clipboard copy needs the user's consent.
constexpr qint64 confirmCopyCells = 1000000;
const QString productName = QStringLiteral("Dartfold");

// The workbook writer's warning ends with the system's reason when it has one.
bool writeWorkbook(const QString &path, FileFormat format, const Dataset &dataset, QString *reason)
{
    // Each column is set to text, with the formats mode on manual, so a value such as 007 is not
    // requested as a number and can keep its zeros.
    ExcelColumnFormats formats;
    for (int column = 0; column < dataset.columnCount(); ++column)
        formats.insert(column, ExcelCellFormat::Text);
    ExcelOutputOptions options;
    options.fileType = format;
    options.writeMode = WriteMode::Overwrite;
    options.formatsMode = ExcelFormatsMode::Manual;
    const ExcelOutputResult result = writeExcelOutput(path, productName, dataset, formats, ExcelDateFormats(), options);
    if (!result.success && !result.warnings.isEmpty()) {
        const QString warning = result.warnings.last();
        const QString mark = QStringLiteral(" Reason: ");
        // Keeps only the part after the last mark: "Cannot save. Reason: Disk full" gives "Disk
        // full". A warning without the mark is passed on whole. The reason pointer is not tested
        // here, so the caller must supply one.
        const int at = warning.lastIndexOf(mark);
        *reason = at < 0 ? warning : warning.mid(at + mark.size());
    }
    return result.success;
}

// Writes the text formats; the delimited writer's note on replaced characters comes back in note.
bool writeText(QTextStream &stream, const QString &path, FileFormat format, const Dataset &dataset, QString *note)
{
    const QString encoding = QStringLiteral("UTF-8");
    const LineEnding ending = LineEnding::Automatic;
    switch (format) {
    case FileFormat::Json:
    case FileFormat::Xml:
    case FileFormat::VCard:
    case FileFormat::Yaml: {
        StructuredOutputOptions options;
        options.fileType = format;
        // JSON is left without a byte order mark because its standard does not allow one in
        // exchanged text.
        options.bom = format != FileFormat::Json;
        options.encoding = encoding;
        options.lineEnding = ending;
        // JSON has no comment syntax, so the line about the file's creation goes only to XML and
        // YAML here.
        if (format == FileFormat::Xml || format == FileFormat::Yaml)
            options.fileComment = fileCreatedComment();
        // Values are written as strings, so 12 stays "12" and is not turned into a JSON number.
        for (int column = 0; column < dataset.columnCount(); ++column)
            options.jsonTypes.insert(column, JsonValueType::String);
        StructuredOutputReport report;
        if (!writeStructuredOutput(stream, dataset, options, report, nullptr))
            return false;
        break;
    }
    case FileFormat::Html:
        writeHtml(stream, dataset, true, encoding, 2, path, fileCreatedComment(), ending, true, true, nullptr);
        break;
    case FileFormat::Markdown:
        writeMarkdown(stream, dataset, true, encoding, fileCreatedComment(), ending, true, nullptr);
        break;
    // Any format not named above is written as delimited text, and the suffix alone picks the
    // delimiter: "list.TXT" is lowered to "txt" and gets tabs, "list.csv" gets commas with quotes
    // where needed.
    default: {
        // A ".tsv" or ".txt" reads best with tabs and no quotes.
        const bool tabbed = QFileInfo(path).suffix().toLower().startsWith(QLatin1Char('t'));
        writeDelimited(stream, dataset, true, encoding, tabbed ? DelimiterType::Tab : DelimiterType::Comma,
                       QString(), tabbed ? OutputQuoting::Never : OutputQuoting::AsNeeded, ending, true, note,
                       nullptr);
        break;
    }
    }
    return true;
}

} // namespace

void ItemWidget::onClickedClipboard()
{
    const Dataset &dataset = m_node->dataset();
    // Held in 64 bits so that the product below cannot overflow an int: 100000 rows by 50000
    // columns is 5000000000 cells.
    const qint64 rows = dataset.rowCount();
    const qint64 columns = dataset.columnCount();
    // The limit itself already asks: 250000 rows by 4 columns brings the question, 249999 by 4
    // does not. Any answer but Ok leaves the clipboard as it was.
    if (rows * columns >= confirmCopyCells) {
        const QString question = QStringLiteral("Are you sure you want to copy %1 rows x %2 cols into the clipboard?")
                                     .arg(rows)
                                     .arg(columns);
        if (warningBox(this, question, QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }
    const BusyCursor busy;
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(dataset.toMimeData(settings()->copyDataAs()));
}

void ItemWidget::onClickedEditTemp()
{
    const QString path = app() ? app()->newTempFilePath(QStringLiteral("csv")) : QString();
    QString reason;
    // An empty path skips the write, and the reason then stays empty as well.
    if (path.isEmpty() || !writeDataToFile(path, &reason)) {
        // No name could be made: the folder is named instead.
        showWriteFailure(QDir::toNativeSeparators(path.isEmpty() ? temporaryFolder() : path), reason);
        return;
    }
    openFileInEditor(this, path);
}

void ItemWidget::showWriteFailure(const QString &path, const QString &reason)
{
    QString text = QStringLiteral("Unable to write to '%1'.").arg(path);
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    criticalMessage(this, text);
}

// Returns true only when the file was written. The reason may be null, and it stays untouched for
// an empty path, a blocked extension or a missing format, so a caller must cope with a failure
// that has no explanation.
bool ItemWidget::writeDataToFile(const QString &path, QString *reason)
{
    if (path.isEmpty())
        return false;
    Settings *store = settings();
    // Blocked extensions are never written, whichever chooser named them.
    if (store->isOutputExtensionBlocked(path))
        return false;
    const int type = store->outputFileType(this, path, int(FileFormat::NoFormat), true);
    // Both no format and a negative answer mean that there is nothing to write, and they must be
    // caught before the cast to FileFormat.
    if (type == int(FileFormat::NoFormat) || type < 0)
        return false;
    const FileFormat format = FileFormat(type);
    QString failure;
    // A whole-file write would put a regular file in place of a device or a pipe.
    if (isNonRegularFile(path)) {
        if (reason)
            *reason = QStringLiteral("It is not a regular file.");
        return false;
    }
    const BusyCursor busy;
    // Workbooks are not text, so they bypass the text stream and are written by path.
    if (isExcelFormat(format)) {
        const bool written = writeWorkbook(path, format, m_node->dataset(), &failure);
        if (reason)
            *reason = failure;
        return written;
    }
    QString note;
    if (!writeWholeTextFile(path, [&](QTextStream &stream) {
            return writeText(stream, path, format, m_node->dataset(), &note);
        }, &failure)) {
        if (reason)
            *reason = failure;
        return false;
    }
    // The note does not mean failure: the file is complete, and the user is only told about
    // replaced characters.
    if (!note.isEmpty())
        warningBox(this, note);
    return true;
}

void ItemWidget::openFileInEditor(QWidget *parent, const QString &path)
{
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo::exists(file)) {
        criticalMessage(parent, QStringLiteral("File '%1' not found.").arg(file));
        return;
    }
    // The inner block restores the cursor before an error box can appear, so that the user does
    // not answer it under a busy cursor.
    bool opened = false;
    {
        const BusyCursor busy;
        // True means that the desktop accepted the request, not that the program it started could
        // read the file.
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    }
    if (!opened) {
        criticalMessage(parent,
                        QStringLiteral("Unable to open '%1'. Make sure there is an editor associated with this "
                                       "file type.")
                            .arg(file));
    }
}

void ItemWidget::openFolder(QWidget *parent, const QString &path)
{
    // Takes the folder that contains the path, so "/data/out/list.csv" opens "/data/out". A folder
    // given without a closing slash opens its parent.
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!QFileInfo(folder).isDir()) {
        criticalMessage(parent, QStringLiteral("Folder '%1' not found.").arg(folder));
        return;
    }
    bool opened = false;
    {
        const BusyCursor busy;
        opened = QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    }
    if (!opened)
        criticalMessage(parent, QStringLiteral("Unable to open folder '%1'.").arg(folder));
}
