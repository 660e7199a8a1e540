/*
 * The three pointers start null. Each setter clears its global before calling back the old object,
 * so the callback sees null rather than itself.
 */
#include "ui/toolkit/WidgetGlobals.h"

#include "ui/toolkit/Widget.h"
#include "ui/toolkit/WidgetContainer.h"

Widget* g_HotWidget = nullptr;
Widget* g_FocusWidget = nullptr;
WidgetContainer* g_PopupContainer = nullptr;

void SetHotWidget(Widget* widget)
{
    // Unlike the other two setters, OnLeave also runs when widget is the current hot widget.
    if (Widget* old = g_HotWidget) {
        g_HotWidget = nullptr;
        old->OnLeave();
    }
    g_HotWidget = widget;
}

void SetFocusWidget(Widget* widget)
{
    if (Widget* old = g_FocusWidget; old && old != widget) {
        g_FocusWidget = nullptr;
        old->OnKillFocus();
    }
    g_FocusWidget = widget;
}

void SetPopupContainer(WidgetContainer* container)
{
    if (WidgetContainer* old = g_PopupContainer; old && old != container) {
        g_PopupContainer = nullptr;
        old->ClosePopup();
    }
    g_PopupContainer = container;
}
