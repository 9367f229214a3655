#pragma once

#include <QColor>
#include <QString>

class SpreadsheetBook;

// A font of a workbook. Formats point at fonts of their own workbook; the
// workbook owns both and frees them with itself.
class SpreadsheetFont
{
public:
    enum class Underline : int { None = 0, Single = 1, Double = 2, SingleAccounting = 3, DoubleAccounting = 4 };
    enum class Script : int { Normal = 0, Superscript = 1, Subscript = 2 };

    SpreadsheetFont(SpreadsheetBook *book, int index);

    SpreadsheetBook *book() const { return m_book; }
    int index() const { return m_index; }
    // Copies every property but the workbook and the index.
    void copyFrom(const SpreadsheetFont &other);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    double size() const { return m_size; }
    void setSize(double points) { m_size = points; }
    bool bold() const { return m_bold; }
    void setBold(bool bold) { m_bold = bold; }
    bool italic() const { return m_italic; }
    void setItalic(bool italic) { m_italic = italic; }
    bool strikeOut() const { return m_strikeOut; }
    void setStrikeOut(bool strikeOut) { m_strikeOut = strikeOut; }
    Underline underline() const { return m_underline; }
    void setUnderline(Underline underline) { m_underline = underline; }
    Script script() const { return m_script; }
    void setScript(Script script) { m_script = script; }

    // An invalid colour is the automatic one (the window text).
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    // An indexed colour of the default palette.
    void setColor(int paletteIndex);

private:
    SpreadsheetBook *m_book;
    int m_index;
    QString m_name;
    double m_size = 11.0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_strikeOut = false;
    Underline m_underline = Underline::None;
    Script m_script = Script::Normal;
    QColor m_color;
};
