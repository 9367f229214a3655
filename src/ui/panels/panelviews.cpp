/*
 * Holds the single shared table, created with empty functions on first use.
 */
#include "ui/panels/panelviews.h"

PanelViews &PanelViews::installed()
{
    static PanelViews views;
    return views;
}
