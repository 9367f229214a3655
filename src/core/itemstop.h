#pragma once

#include <exception>

// Thrown out of an item's work when the user pressed Stop while the work let
// events be processed; the item catches it and ends unfinished.
class ItemStoppedException : public std::exception
{
public:
    const char *what() const noexcept override { return "Stopped by user"; }
};

// How a stop reaches into the work of an item. Events are processed inside
// the item's progress handler, which runs in Qt's signal delivery and must not
// throw; so the handler only records the stop (as it records the memory
// ceiling's), and the code that reported the progress throws from its own
// frame at once after: throwIfRecorded.
class ItemStop
{
public:
    static void record();
    static bool recorded();
    static void reset();
    // Throws for a stop recorded by the progress handler: the memory
    // ceiling's (MaxMemoryException) first, else the user's
    // (ItemStoppedException). Each record is thrown once.
    static void throwIfRecorded();
};
