#pragma once

// Registers the program's built-in resources (help pages, pictures, the dark
// style sheet); safe to call any number of times.
void initDartfoldResources();
