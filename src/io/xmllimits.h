#pragma once

#include <QString>

// The XML parsers recurse once per level of elements, and expand entities
// without a bound on the total: an XML text is checked against both limits
// before it reaches them. The check is one linear pass that looks only at
// the markup; syntax errors are left for the parser to report.
struct XmlLimitCheck
{
    static constexpr int MaxNesting = 1000;

    QString problem; // empty when the text is within the limits
    int line = 0;
    int column = 0;
};

XmlLimitCheck checkXmlLimits(const QString &text);
