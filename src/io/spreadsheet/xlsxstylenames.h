/*
 * Lists the names so that the position of each in its table is the number the model keeps for it:
 * reading searches a table, writing indexes it. Inserting or reordering names changes what the
 * numbers mean.
 */
#pragma once

// The names the styles part of an .xlsx workbook gives to the numbers the
// workbook model keeps.
namespace XlsxStyleNames {

// Numbers 0 to 18. The writer clamps to 18, so a longer table needs that bound raised too.
inline const char *const PatternNames[] = {
    "none", "solid", "mediumGray", "darkGray", "lightGray", "darkHorizontal", "darkVertical",
    "darkDown", "darkUp", "darkGrid", "darkTrellis", "lightHorizontal", "lightVertical",
    "lightDown", "lightUp", "lightGrid", "lightTrellis", "gray125", "gray0625"};
inline const char *const BorderStyleNames[] = {
    "none", "thin", "medium", "dashed", "dotted", "thick", "double", "hair", "mediumDashed",
    "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};
inline const char *const HorizontalNames[] = {
    "general", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"};
// The default is bottom, number 2, and not the first name.
inline const char *const VerticalNames[] = {"top", "center", "bottom", "justify", "distributed"};
inline const char *const UnderlineNames[] = {"none", "single", "double", "singleAccounting", "doubleAccounting"};
inline const char *const BorderSides[] = {"left", "right", "top", "bottom", "diagonal"};

} // namespace XlsxStyleNames
