/*
 * Supplies the Excel wording and value lists for the general column choice widgets. The texts are
 * built on the first call and then shared by reference for the rest of the program.
 */
#include "ui/panels/excelcolumnformats.h"

#include "core/enums.h"
#include "core/enumtexts.h"

const ColumnChoiceTexts &excelColumnFormatTexts()
{
    static const ColumnChoiceTexts texts = [] {
        ColumnChoiceTexts t;
        // Walks the enum by number, so its values must be consecutive. The widgets treat list
        // positions as modes, so the two agree if the first value is 0, and Manual must land on
        // position 2 to match manualMode.
        for (int mode = int(ExcelFormatsMode::Automatic); mode <= int(ExcelFormatsMode::Manual); ++mode)
            t.modeTexts.append(excelFormatsModeText(mode));
        // A format added after Hyperlink needs this upper bound moved, or it will not be offered.
        for (int format = int(ExcelCellFormat::Automatic); format <= int(ExcelCellFormat::Hyperlink); ++format)
            t.valueTexts.append(excelCellFormatText(format));
        t.modeToolTip = QStringLiteral("Choose whether to set Excel cell formats automatically (based on column "
                                       "contents), to 'General' format or choose by column.");
        t.buttonToolTip = QStringLiteral("Set the Excel cell formats by column.");
        t.windowTitle = QStringLiteral("Excel Column Formats");
        t.tableToolTip = QStringLiteral("Set the Excel cell format for each column.\nFormula values should start with =.");
        t.setToolTip = QStringLiteral("Quickly set Excel cell formats for multiple columns.");
        t.valueToolTip = QStringLiteral("Excel cell format to set.");
        t.valueHeader = QStringLiteral("Excel Format");
        t.geometryKey = QStringLiteral("excel_col_formats_window_geometry");
        t.dialogName = QStringLiteral("ExcelColumnFormatsDialog");
        return t;
    }();
    return texts;
}
