#pragma once

#include <QtCore/QJsonParseError>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

// A parsed JSON value that keeps the literal text of its numbers, so that
// 1e-20 stays 1e-20 and an 18-digit id keeps every digit, in any locale.
struct JsonValue
{
    // The same numbers as the kinds of the data tree's JSON nodes.
    enum Type { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    Type type = Null;
    QString text;                  // scalars: "true"/"false", the number as written, the string
    QStringList keys;              // objects: member keys in document order
    std::vector<JsonValue> children; // array elements, or member values beside keys

    bool isScalar() const { return type != Array && type != Object; }
};

// Parses one JSON document, an object or an array at the top as Qt's parser
// requires. On failure the error holds the kind of trouble and its offset in
// the text (in characters).
bool parseJsonDocument(const QString &text, JsonValue &value, QJsonParseError &error);
