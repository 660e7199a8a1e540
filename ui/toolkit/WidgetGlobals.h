#pragma once
// The three GUI pointers there is one of for the whole program, and their setters. Everything runs
// on the one GUI thread. A widget or container that goes away clears the pointers that name it
// (or anything inside it), so they never point at a freed object.

class Widget;
class WidgetContainer;

// The widget under the mouse, or pressed.
extern Widget* g_HotWidget;
// The widget that receives keys.
extern Widget* g_FocusWidget;
// The open pop-up container (an open drop list), which sees the mouse before anything else.
extern WidgetContainer* g_PopupContainer;

// The old hot widget gets OnLeave first.
void SetHotWidget(Widget* widget);
// An old focus widget other than widget gets OnKillFocus first.
void SetFocusWidget(Widget* widget);
// An old popup other than container gets ClosePopup first.
void SetPopupContainer(WidgetContainer* container);
