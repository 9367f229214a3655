/*
 * Corrects cells and two workbook settings in a finished .xlsx file by building a second archive
 * beside it and renaming that over the first. add() gathers corrections by sheet number while the
 * workbook is written; apply() runs once the file is closed, sorts them into file order and copies
 * the archive part by part. copyPatched() streams a sheet and swaps each cell it finds for what
 * rewrittenCell() builds. The XML is searched as plain text, so the code depends on how the
 * library spells its tags.
 */
#include "io/spreadsheet/xlsxcellpatches.h"

#include "io/spreadsheet/spreadsheetrange.h"
#include "io/spreadsheet/xlsxarchive.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <quazip5/quazip.h>
#include <quazip5/quazipfile.h>
#include <quazip5/quazipnewinfo.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr qint64 ChunkBytes = 1 << 20;

QByteArray cellName(int row, int column)
{
    return spreadsheetCellName(row, column).toLatin1();
}

// The library names its sheets xl/worksheets/sheet1.xml, sheet2.xml, ...
int sheetNumber(const QString &partName)
{
    // Anchored at both ends, so that "xl/worksheets/_rels/sheet1.xml.rels" is not taken for a
    // sheet. Other parts give 0, a number no sheet has.
    static const QRegularExpression pattern(QStringLiteral("^xl/worksheets/sheet(\\d+)\\.xml$"));
    const QRegularExpressionMatch match = pattern.match(partName);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The value of an attribute of the start tag, or an empty text.
QByteArray attribute(const QByteArray &startTag, const char *name)
{
    // The leading space keeps "s" from matching the end of a longer name: in <c r="B2" s="3"> the
    // key is found before the 3, and 3 is returned.
    const QByteArray key = QByteArray(" ") + name + "=\"";
    const int start = startTag.indexOf(key);
    if (start < 0)
        return QByteArray();
    const int valueStart = start + key.size();
    const int end = startTag.indexOf('"', valueStart);
    return end < 0 ? QByteArray() : startTag.mid(valueStart, end - valueStart);
}

// Builds the cell anew from its position, its old style and the patch; the old type and value are
// dropped. With type "b", value 1 and the formula kept, <c r="B2" s="3"><f>A1</f><v>1</v></c>
// gains t="b". startTagEnd counts from the start of element.
QByteArray rewrittenCell(const QByteArray &element, int startTagEnd, const XlsxCellPatches::Patch &patch)
{
    const QByteArray startTag = element.left(startTagEnd + 1);
    QByteArray cell = "<c r=\"" + cellName(patch.row, patch.column) + '"';
    const QByteArray style = attribute(startTag, "s");
    if (!style.isEmpty())
        cell += " s=\"" + style + '"';
    if (!patch.type.isEmpty())
        cell += " t=\"" + patch.type + '"';
    cell += '>';
    if (patch.keepFormula) {
        const int formula = element.indexOf("<f", startTagEnd);
        const int formulaEnd = formula < 0 ? -1 : element.indexOf("</f>", formula);
        if (formulaEnd >= 0)
            cell += element.mid(formula, formulaEnd + 4 - formula);
    }
    if (patch.hasValue)
        cell += "<v>" + patch.value + "</v>";
    return cell + "</c>";
}

bool failed(QString *error, const QString &reason)
{
    *error = QStringLiteral("cannot finish the workbook: %1").arg(reason);
    return false;
}

} // namespace

// The order of the calls is kept, because apply() lets the later patch of a cell win.
void XlsxCellPatches::add(int sheet, const Patch &patch)
{
    m_patches[sheet].append(patch);
}

QByteArray XlsxCellPatches::exactNumber(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

bool XlsxCellPatches::libraryWritesExactly(double value)
{
    // The library prints 16 digits in the C library's locale; the file
    // wants a point, whatever the locale.
    char text[40];
    std::snprintf(text, sizeof text, "%.16G", value);
    bool ok = false;
    return QByteArray(text).toDouble(&ok) == value && ok;
}

// Patches must be sorted by row and column without duplicates, because the search only moves
// forward. In pending, the bytes before done are already written and the rest still wait; next is
// the first patch not yet applied.
bool XlsxCellPatches::copyPatched(QIODevice &in, QIODevice &out, const QVector<Patch> &patches) const
{
    QByteArray pending;
    int next = 0;
    bool atEnd = false;
    while (!atEnd) {
        const QByteArray chunk = in.read(ChunkBytes);
        // An empty read means the end or an error; apply() tells them apart by the ZIP error
        // afterwards.
        atEnd = chunk.isEmpty();
        pending.append(chunk);
        int done = 0;
        // Cells come row by row, each row's in column order, as the patches do.
        while (next < patches.size()) {
            const Patch &patch = patches.at(next);
            // The closing quote belongs to the marker, so that B2 does not match B20.
            const QByteArray marker = "<c r=\"" + cellName(patch.row, patch.column) + '"';
            const int start = pending.indexOf(marker, done);
            if (start < 0) {
                if (!atEnd) {
                    // Holds back as many bytes as the marker has, since it may be split between
                    // two chunks: for <c r="B2" the last 9 bytes wait. qMax keeps bytes already
                    // written from going out again.
                    const int keep = qMax(done, pending.size() - marker.size());
                    if (out.write(pending.constData() + done, keep - done) != keep - done)
                        return false;
                    done = keep;
                }
                break;
            }
            const int startTagEnd = pending.indexOf('>', start);
            const bool empty = startTagEnd > 0 && pending.at(startTagEnd - 1) == '/';
            // A cell such as <c r="A1" s="1"/> ends with its start tag; others end at "</c>".
            const int close = startTagEnd < 0 || empty ? startTagEnd : pending.indexOf("</c>", startTagEnd);
            if (close < 0) {
                if (atEnd)
                    break;
                if (out.write(pending.constData() + done, start - done) != start - done)
                    return false;
                // The cell is cut off by the end of the chunk, so it waits as a whole for the next
                // one.
                done = start;
                break;
            }
            const int end = empty ? close + 1 : close + 4;
            const QByteArray element = pending.mid(start, end - start);
            if (out.write(pending.constData() + done, start - done) != start - done
                || out.write(rewrittenCell(element, startTagEnd - start, patch)) < 0)
                return false;
            done = end;
            ++next;
        }
        // With no patch left, or no more input, nothing has to be held back.
        if (next == patches.size() || atEnd) {
            if (out.write(pending.constData() + done, pending.size() - done) != pending.size() - done)
                return false;
            done = pending.size();
        }
        pending.remove(0, done);
    }
    return true;
}

bool XlsxCellPatches::apply(const QString &path, QString *error) const
{
    QMap<int, QVector<Patch>> sorted = m_patches;
    for (QVector<Patch> &patches : sorted) {
        // A cell written twice (a link, then its value) counts once: the last.
        std::stable_sort(patches.begin(), patches.end(), [](const Patch &a, const Patch &b) {
            return a.row != b.row ? a.row < b.row : a.column < b.column;
        });
        // Sorting put patches of one cell side by side, in the order added, so overwriting the
        // last entry keeps the newest.
        QVector<Patch> unique;
        for (const Patch &patch : qAsConst(patches)) {
            if (!unique.isEmpty() && unique.last().row == patch.row && unique.last().column == patch.column)
                unique.last() = patch;
            else
                unique.append(patch);
        }
        patches = unique;
    }

    QuaZip source(path);
    if (!source.open(QuaZip::mdUnzip))
        return failed(error, QStringLiteral("it cannot be read back"));
    // Created beside the file, so the rename at the end stays within one file system.
    QTemporaryFile target(path + QStringLiteral(".XXXXXX"));
    if (!target.open())
        return failed(error, target.errorString());
    // QuaZip opens the file by name; the object still removes it on each failed return below.
    target.close();
    QuaZip zip(target.fileName());
    zip.setZip64Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return failed(error, QStringLiteral("a copy cannot be made"));

    for (bool more = source.goToFirstFile(); more; more = source.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!source.getCurrentFileInfo(&info))
            return failed(error, QStringLiteral("it cannot be read back"));
        QuaZipNewInfo newInfo(info);
        // Extra fields can describe the entry as it lay in the old archive, such as its ZIP64
        // sizes, and are not carried over.
        newInfo.extraLocal.clear();
        newInfo.extraGlobal.clear();
        QuaZipFile in(&source);
        QuaZipFile out(&zip);
        const auto patches = sorted.constFind(sheetNumber(info.name));
        bool copied;
        if (m_date1904 && info.name == QLatin1String("xl/workbook.xml")) {
            copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly, newInfo);
            QByteArray part = copied ? in.readAll() : QByteArray();
            part.replace("<workbookPr", "<workbookPr date1904=\"1\"");
            // The test catches a part in which the replacement found no place; the save then fails
            // instead of shifting the dates.
            copied = copied && part.contains("date1904") && out.write(part) == part.size();
        } else if (!m_workbookContentType.isEmpty() && info.name == QLatin1String("[Content_Types].xml")) {
            copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly, newInfo);
            QByteArray part = copied ? in.readAll() : QByteArray();
            part.replace("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
                         m_workbookContentType);
            copied = copied && part.contains(m_workbookContentType) && out.write(part) == part.size();
        } else if (patches != sorted.constEnd()) {
            copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly, newInfo)
                     && copyPatched(in, out, *patches);
        } else {
            // Parts without changes keep their compressed bytes.
            copied = XlsxArchive::copyCompressed(in, out, newInfo, info.crc);
        }
        // Both are closed before the errors are read, as finishing an entry can fail too.
        in.close();
        out.close();
        if (!copied || in.getZipError() != UNZ_OK || out.getZipError() != ZIP_OK)
            return failed(error, QStringLiteral("writing the copy failed"));
    }
    // The loop ends the same way after the last part and after an error, so the error is asked for
    // here.
    if (source.getZipError() != UNZ_OK)
        return failed(error, QStringLiteral("it cannot be read back"));
    source.close();
    // Closing writes the archive's directory, without which the copy cannot be read; it must come
    // before the rename.
    zip.close();
    if (zip.getZipError() != ZIP_OK)
        return failed(error, QStringLiteral("writing the copy failed"));
    if (std::rename(QFile::encodeName(target.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return failed(error, QStringLiteral("the copy cannot replace it"));
    // The copy now bears the final name, and nothing is left for the temporary object to remove.
    target.setAutoRemove(false);
    return true;
}
