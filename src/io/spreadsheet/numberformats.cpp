/*
 * Reads the first section of a number format code into pieces and answers questions from them. The
 * date and duration tests only look at the kinds and units of the pieces, while durationText walks
 * them in order and writes a number for each time piece and the text of each literal. Nothing is
 * kept between calls, so a code is parsed anew each time.
 */
#include "io/spreadsheet/numberformats.h"

#include <QVector>

#include <cmath>

namespace NumberFormats {

namespace {

// One piece of a code's first section, the one positive numbers use.
struct Piece
{
    enum class Kind { Literal, Part, Elapsed, Fraction, AmPm };
    Kind kind = Kind::Literal;
    char unit = 0;  // y, m, d, h or s for parts and elapsed time (m is a month or a minute)
    int width = 0;  // letters of a part or an elapsed unit, digits of a fraction
    QString text;   // of a literal
};

bool isPartLetter(char c)
{
    return c == 'd' || c == 'm' || c == 'y' || c == 'h' || c == 's';
}

QVector<Piece> firstSection(const QString &code)
{
    QVector<Piece> pieces;
    const auto literal = [&pieces](const QString &text) {
        Piece piece;
        piece.text = text;
        pieces.append(piece);
    };
    for (int i = 0, n = code.size(); i < n; ++i) {
        const QChar c = code.at(i);
        switch (c.unicode()) {
        case '"': {
            const int close = code.indexOf(QLatin1Char('"'), i + 1);
            const int end = close < 0 ? n : close;
            literal(code.mid(i + 1, end - i - 1));
            i = end;
            break;
        }
        case '\\':
            if (i + 1 < n)
                literal(code.mid(++i, 1));
            break;
        case '_':
            ++i; // a space as wide as the next character
            literal(QStringLiteral(" "));
            break;
        case '*':
            ++i; // the next character fills the cell
            break;
        case ';':
            // Ends the section. A semicolon in quotes or after a backslash does not get here,
            // since those cases have already stepped over it.
            return pieces;
        case '[': {
            const int close = code.indexOf(QLatin1Char(']'), i);
            // Without a closing bracket the rest cannot be told apart, so the pieces found so far
            // stand.
            if (close < 0)
                return pieces;
            // Elapsed time ([h], [mm], [ss]) is a time; colours, conditions
            // and locales are not.
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            const ushort first = inside.isEmpty() ? 0 : inside.at(0).unicode();
            // Characters beyond ASCII become 0 before the narrowing; cut to 8 bits, U+0173 would
            // pass for an 's'.
            const char unit = first < 128 ? char(first) : 0;
            // The letter must fill the brackets: [hh] counts as elapsed time, while [magenta]
            // starts with an m but fails the count.
            if ((unit == 'h' || unit == 'm' || unit == 's') && inside.count(QLatin1Char(unit)) == inside.size()) {
                Piece piece;
                piece.kind = Piece::Kind::Elapsed;
                piece.unit = unit;
                piece.width = inside.size();
                pieces.append(piece);
            }
            i = close;
            break;
        }
        default: {
            const ushort u = c.toLower().unicode();
            const char lower = u < 128 ? char(u) : 0;
            // Tested before the part letters, or the M of AM/PM would be taken for a month or
            // minute part.
            const int amPm = code.midRef(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0 ? 5
                             : code.midRef(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0 ? 3
                                                                                                           : 0;
            if (amPm > 0) {
                Piece piece;
                piece.kind = Piece::Kind::AmPm;
                pieces.append(piece);
                i += amPm - 1;
            } else if (isPartLetter(lower)) {
                Piece piece;
                piece.kind = Piece::Kind::Part;
                piece.unit = lower;
                while (i + piece.width < n && code.at(i + piece.width).toLower() == c.toLower())
                    ++piece.width;
                // Stops on the last letter of the run, as the loop's own ++i steps past it.
                i += piece.width - 1;
                pieces.append(piece);
            } else if (c == QLatin1Char('.') && i + 1 < n && code.at(i + 1) == QLatin1Char('0')) {
                // Only a point followed by zeros is a fraction: ss.00 gives width 2. Any other
                // point stays a literal.
                Piece piece;
                piece.kind = Piece::Kind::Fraction;
                while (i + 1 + piece.width < n && code.at(i + 1 + piece.width) == QLatin1Char('0'))
                    ++piece.width;
                i += piece.width;
                pieces.append(piece);
            } else {
                literal(QString(c));
            }
            break;
        }
        }
    }
    return pieces;
}

QString padded(qint64 value, int width)
{
    // Pads but does not cut: 36 hours under [h] stay "36", and 5 at width 2 becomes "05".
    return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

} // namespace

bool isBuiltInDate(int id)
{
    // ElapsedTime (46) lies within the third range; Text (49) falls between the ranges and is no
    // date.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47)
           || (id >= 50 && id <= 58);
}

bool isDateCode(const QString &code)
{
    for (const Piece &piece : firstSection(code)) {
        if (piece.kind == Piece::Kind::Part || piece.kind == Piece::Kind::Elapsed || piece.kind == Piece::Kind::AmPm)
            return true;
    }
    return false;
}

bool isDurationCode(const QString &code)
{
    bool elapsed = false;
    for (const Piece &piece : firstSection(code)) {
        if (piece.kind == Piece::Kind::Elapsed)
            elapsed = true;
        else if (piece.kind == Piece::Kind::Part && (piece.unit == 'd' || piece.unit == 'y'))
            return false;
    }
    return elapsed;
}

// Meant for codes that pass isDurationCode: an m part is taken as minutes here, and days and years
// have no divisor of their own. All pieces are cut from one rounded integer, so a carry reaches
// every unit. Under [h]:mm:ss, 1.5208333 days are 131399.997 seconds, rounded to 131400: 131400 /
// 3600 is 36, 131400 / 60 % 60 is 30 and 131400 % 60 is 0.
QString durationText(double days, const QString &code)
{
    const QVector<Piece> pieces = firstSection(code);
    int digits = 0;
    for (const Piece &piece : pieces) {
        // Milliseconds are the finest unit counted, however many zeros the code has.
        if (piece.kind == Piece::Kind::Fraction)
            digits = qMax(digits, qMin(piece.width, 3));
    }
    const qint64 scale = digits == 0 ? 1 : digits == 1 ? 10 : digits == 2 ? 100 : 1000;
    const double scaled = std::fabs(days) * 86400.0 * double(scale);
    // Whole numbers of the smallest unit stay exact up to 2^53.
    if (!std::isfinite(scaled) || scaled >= 9007199254740992.0)
        return QString();
    const qint64 units = std::llround(scaled);
    const qint64 seconds = units / scale;
    // The sign depends on the rounded count, so -0.000001 days under [h]:mm:ss shows as zero
    // without a "-".
    QString text = days < 0.0 && units > 0 ? QStringLiteral("-") : QString();
    for (const Piece &piece : pieces) {
        const qint64 divisor = piece.unit == 'h' ? 3600 : piece.unit == 'm' ? 60 : 1;
        switch (piece.kind) {
        case Piece::Kind::Elapsed:
            text += padded(seconds / divisor, piece.width);
            break;
        case Piece::Kind::Part:
            // Parts wrap within the next larger unit, unlike elapsed pieces, which carry the whole
            // count.
            text += padded(seconds / divisor % (piece.unit == 'h' ? 24 : 60), qMin(piece.width, 2));
            break;
        case Piece::Kind::Fraction:
            // Padding comes before the cut: 5 hundredths must read ".05", not ".5".
            text += QLatin1Char('.') + padded(units % scale, digits).left(piece.width);
            break;
        case Piece::Kind::Literal:
            text += piece.text;
            break;
        case Piece::Kind::AmPm:
            break;
        }
    }
    return text;
}

} // namespace NumberFormats
