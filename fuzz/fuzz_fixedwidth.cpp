// Fixed-width text files. The work is in fuzzentries.h, which the seed check shares.
#include "fuzzentries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::readFixedWidthInput(data, size);
    return 0;
}
