#pragma once

class Dataset;

// The memory a text writer takes for one row while it builds the row's
// text, checked against the memory ceiling before the row is read
// (MemoryCeiling::requireCopy): the cells made strings, two bytes a
// character, the copies of them that the writer holds at once as it
// escapes and gathers them, and the copies of the column names it writes
// in every row (keys, element names). Progress reports come every thousand
// rows; one long value would take the process far past the ceiling between
// two of them.
class WrittenRowRoom
{
public:
    // valueCopies, nameCopies: the strings the size of a cell, and of a
    // column name, that the writer holds at once beside the cells it read.
    WrittenRowRoom(const Dataset &dataset, double valueCopies, double nameCopies = 0.0);

    // Before the row is read. Throws MaxMemoryException when it would not
    // fit (in the window after the person was asked).
    void check(int row) const;
    // Before the column names are written as a row of their own (a header).
    void checkNames() const;

private:
    const Dataset &m_dataset;
    const double m_valueCopies;
    double m_nameBytes = 0.0; // written in every row
    double m_namesAsRowBytes = 0.0;
};
