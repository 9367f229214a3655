#pragma once

#include <exception>

// Thrown out of a run when the user chooses to close rather than raise the
// memory ceiling; the application object catches it and ends the program.
class MaxMemoryException : public std::exception
{
public:
    const char *what() const noexcept override { return "Maximum memory exceeded"; }
};
