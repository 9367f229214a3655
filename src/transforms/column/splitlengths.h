#pragma once

#include <QList>

// The parsed "Lengths" text of Split Col, such as "2,-1,*,3": positive
// lengths are pieces, negative ones are skipped characters.
struct SplitLengths
{
    // The lengths before the star, in text order.
    QList<int> head;
    // The lengths after the star, from the last one of the text backwards.
    QList<int> tail;
    // "*": the characters left over form a piece.
    bool keepRest = false;
    // "-*": the characters left over are dropped.
    bool dropRest = false;

    bool isEmpty() const { return head.isEmpty() && tail.isEmpty() && !keepRest && !dropRest; }
};
