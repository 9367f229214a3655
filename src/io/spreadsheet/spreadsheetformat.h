#pragma once

#include <QColor>
#include <QString>

class SpreadsheetBook;
class SpreadsheetFont;

// A cell format of a workbook: font, number format, alignment, borders, fill
// and protection. The workbook owns its formats; cells refer to them.
class SpreadsheetFormat
{
public:
    // The numbers follow the workbook formats' own, so readers and writers
    // pass them through.
    enum class HorizontalAlignment : int { General = 0, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
    enum class VerticalAlignment : int { Top = 0, Center, Bottom, Justify, Distributed };
    enum class Diagonal : int { None = 0, Up = 1, Down = 2, Both = 3 };
    enum class Side : int { Left = 0, Right, Top, Bottom, Diagonal };
    // Line styles 0 (none) to 13, from thin to slanted dash-dot.
    struct Border
    {
        int style = 0;
        QColor color;
    };

    SpreadsheetFormat(SpreadsheetBook *book, int index, SpreadsheetFont *font);

    SpreadsheetBook *book() const { return m_book; }
    int index() const { return m_index; }
    // Copies every property but the workbook, the index and the font.
    void copyFrom(const SpreadsheetFormat &other);

    SpreadsheetFont *font() const { return m_font; }
    // Only a font of the same workbook is taken.
    bool setFont(SpreadsheetFont *font);

    // A built-in number (0..163) or, with a code, a format of the workbook's own.
    int numberFormat() const { return m_numberFormat; }
    void setNumberFormat(int builtInId);
    QString numberFormatCode() const { return m_numberFormatCode; }
    void setNumberFormatCode(const QString &code);
    bool isDateFormat() const { return m_isDate; }
    // A date format that shows elapsed time ([h]:mm:ss), not a time of day.
    bool isDurationFormat() const { return m_isDuration; }
    // The code a duration is shown by, the built-in one's too.
    QString durationCode() const;

    HorizontalAlignment horizontalAlignment() const { return m_horizontal; }
    void setHorizontalAlignment(HorizontalAlignment alignment) { m_horizontal = alignment; }
    VerticalAlignment verticalAlignment() const { return m_vertical; }
    void setVerticalAlignment(VerticalAlignment alignment) { m_vertical = alignment; }
    bool wrap() const { return m_wrap; }
    void setWrap(bool wrap) { m_wrap = wrap; }
    bool shrinkToFit() const { return m_shrink; }
    void setShrinkToFit(bool shrink) { m_shrink = shrink; }
    int indent() const { return m_indent; }
    void setIndent(int indent) { m_indent = indent; }
    // 0..180 degrees, 255 for letters stacked vertically.
    int rotation() const { return m_rotation; }
    void setRotation(int rotation) { m_rotation = rotation; }

    Border border(Side side) const { return m_borders[int(side)]; }
    void setBorder(Side side, const Border &border) { m_borders[int(side)] = border; }
    Diagonal diagonal() const { return m_diagonal; }
    void setDiagonal(Diagonal diagonal) { m_diagonal = diagonal; }

    // Pattern 0 (none), 1 (solid) to 18; colours invalid for automatic.
    int fillPattern() const { return m_pattern; }
    void setFillPattern(int pattern) { m_pattern = pattern; }
    QColor patternForeground() const { return m_foreground; }
    void setPatternForeground(const QColor &color) { m_foreground = color; }
    QColor patternBackground() const { return m_background; }
    void setPatternBackground(const QColor &color) { m_background = color; }

    bool locked() const { return m_locked; }
    void setLocked(bool locked) { m_locked = locked; }
    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    // The cell format record (XF) of the loaded .xls file that this format
    // stands for, -1 for none: a save into that file writes the record's
    // number, whatever the properties read of it. Never copied.
    int fileXf() const { return m_fileXf; }
    void setFileXf(int xf) { m_fileXf = xf; }

private:
    void updateIsDate();

    SpreadsheetBook *m_book;
    int m_index;
    SpreadsheetFont *m_font;
    int m_numberFormat = 0;
    QString m_numberFormatCode;
    bool m_isDate = false;
    bool m_isDuration = false;
    HorizontalAlignment m_horizontal = HorizontalAlignment::General;
    VerticalAlignment m_vertical = VerticalAlignment::Bottom;
    bool m_wrap = false;
    bool m_shrink = false;
    int m_indent = 0;
    int m_rotation = 0;
    Border m_borders[5];
    Diagonal m_diagonal = Diagonal::None;
    int m_pattern = 0;
    QColor m_foreground;
    QColor m_background;
    bool m_locked = true;
    bool m_hidden = false;
    int m_fileXf = -1;
};
