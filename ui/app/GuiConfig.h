#pragma once
// The GUI root's constants: counts of cursors, menu items, tabs and buttons, the sizes of the tool
// menu, the tooltip strip, the fish list and the playlist, and the timing of the pop-up hints. The
// defaults are the GUI root's; the overlay root changes the counts it uses.

#include <cstdint>

struct GuiConfig {
    int32_t cursorCount = 5; // images "Cursor%d.bmp" from 0
    uint32_t cursorColourKey = 0xFF00FF00; // made transparent in cursor images
    int32_t menuItemCount = 10; // tool-menu items, rows of the tooltip image
    int32_t menuWidth = 224;
    int32_t menuHeight = 84;
    int32_t tooltipWidth = 64;
    int32_t tooltipHeight = 16;
    int32_t tabCount = 10; // tabs 9010.., panels
    int32_t toolButtonCount = 10; // buttons 9020..
    int32_t secondRowCount = 10; // buttons 9030..
    int32_t defaultViewWidth = 600; // the 9001 rectangle without a layout entry
    int32_t defaultViewHeight = 160;
    int32_t defaultLayoutWidth = 600; // the surface without a layout bitmap
    int32_t defaultLayoutHeight = 280;
    int32_t captionBufferSize = 64;
    float overlayOpacity = 0.85f;
    int32_t imageOffsetX = 0; // added when centring a button image
    int32_t imageOffsetY = 0;
    int32_t playlistWidth = 309;
    int32_t playlistRowHeight = 22;
    int32_t playlistVisibleRows = 9;
    float hintDelay = 1.0f; // seconds until a pop-up hint shows its text
    float hintPopStart = 0.5f; // fraction of the delay when the growing marker starts
    float hintPopSize = 36.0f; // final marker size in pixels
    int32_t hintTextOffsetX = 20;
    int32_t hintTextOffsetY = 6;
    int32_t hintMarginX = 40; // added to the text size for the box
    int32_t hintMarginY = 16;
    int32_t iconWidth = 74; // the fish list
    int32_t iconHeight = 28;
    int32_t entriesPerRow = 1;
    int32_t visibleFishRows = 6;
    int32_t markerWidth = 24;
    int32_t markerHeight = 28;
};
