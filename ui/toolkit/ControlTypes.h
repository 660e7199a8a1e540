#pragma once
// The widget type codes of the ready-made controls (the `typeCode` field; the skin painter draws
// the skin part of a code) and the small command ids the compound controls use among themselves.

enum ControlType : int {
    TypeCaptionLabel = 0,
    TypeTextLabel = 1,
    TypePushButton = 2,
    TypeSeparatorLabel = 3,
    TypeCheckBox = 4,
    TypeEditBox = 6,
    TypeSlider = 8,
    TypeScrollBar = 11,
    TypeScrollUp = 12,
    TypeScrollDown = 13,
    TypeScrollTrack = 14,
    TypeScrollThumb = 15,
    TypeListBox = 16,
    TypeListArea = 17,
    TypeDropList = 18,
    TypeDropButton = 19,
    TypePictureView = 20,
};

// Commands inside compound controls: the scroll bar's parts report their type code to the scroll
// bar, the scroll bar reports 11 to its list, a list area 17, a drop list's button 19.
enum ControlCommand : unsigned {
    CommandScrolled = 11,
    CommandScrollUp = 12,
    CommandScrollDown = 13,
    CommandScrollPage = 14,
    CommandListArea = 17,
    CommandDropButton = 19,
};
