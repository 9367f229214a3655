#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QVector>

class QIODevice;
class QXmlStreamAttributes;
class QXmlStreamReader;
class SpreadsheetBook;

// Reads the styles part of an .xlsx workbook into the workbook's fonts and
// formats: font i of the file becomes font i of the workbook and cell format
// i format i, so cells keep their style numbers.
class XlsxStylesReader
{
public:
    // The colours of the workbook's theme, in the order style colours number
    // them (light 1, dark 1, light 2, dark 2, accents, links). A theme that
    // cannot be read gives its reason in error.
    static QVector<QColor> readThemeColors(QIODevice *device, QString *error);

    bool read(QIODevice *device, const QVector<QColor> &themeColors, SpreadsheetBook &book,
              QString *error);

private:
    struct FontData
    {
        QString name;
        double size = 11.0;
        bool bold = false;
        bool italic = false;
        bool strikeOut = false;
        int underline = 0;
        int script = 0;
        QColor color;
    };
    struct FillData
    {
        int pattern = 0;
        QColor foreground;
        QColor background;
    };
    struct BorderData
    {
        int styles[5] = {0, 0, 0, 0, 0};
        QColor colors[5];
        int diagonal = 0;
    };
    struct FormatData
    {
        int numberFormat = 0;
        int font = 0;
        int fill = 0;
        int border = 0;
        int horizontal = 0;
        int vertical = 2;
        bool wrap = false;
        bool shrink = false;
        int indent = 0;
        int rotation = 0;
        bool locked = true;
        bool hidden = false;
    };

    QColor readColor(const QXmlStreamAttributes &attributes) const;
    void readFont(QXmlStreamReader &xml);
    void readFill(QXmlStreamReader &xml);
    void readBorder(QXmlStreamReader &xml);
    void readCellFormat(QXmlStreamReader &xml);
    void build(SpreadsheetBook &book) const;

    QVector<QColor> m_themeColors;
    QHash<int, QString> m_numberFormatCodes;
    QVector<FontData> m_fonts;
    QVector<FillData> m_fills;
    QVector<BorderData> m_borders;
    QVector<FormatData> m_formats;
};
