#include "platform/win32/dialogs/FileChooser.h"

#include "platform/win32/gdi/FontEngine.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace platform::dialogs {

namespace {

// GTK starts once. It must not change the process locale (the program reads and prints numbers
// with the C locale), so its own setlocale is switched off first.
bool StartGtk()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        gtk_disable_setlocale();
        started = gtk_init_check(nullptr, nullptr) != FALSE;
        if (started)
            platform::gdi::FontEngine::ShareFontconfig();
    });
    return started;
}

// "*.wav" matches "A.WAV" too, as the Windows dialog does: every letter becomes "[wW]".
std::string CaseFreePattern(const std::string& pattern)
{
    std::string result;
    for (char c : pattern) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            result += '[';
            result += static_cast<char>(std::tolower(u));
            result += static_cast<char>(std::toupper(u));
            result += ']';
        } else {
            result += c;
        }
    }
    return result;
}

GtkFileFilter* MakeFilter(const std::string& name, const std::string& patterns)
{
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, name.c_str());
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos)
            end = patterns.size();
        std::string pattern = patterns.substr(start, end - start);
        const size_t first = pattern.find_first_not_of(' ');
        const size_t last = pattern.find_last_not_of(' ');
        if (first != std::string::npos)
            gtk_file_filter_add_pattern(
                filter, CaseFreePattern(pattern.substr(first, last - first + 1)).c_str());
        start = end + 1;
    }
    return filter;
}

// Lets GTK finish what closing the chooser started (the window goes from the screen).
void SettleGtk()
{
    for (int i = 0; i < 100 && gtk_events_pending(); ++i)
        gtk_main_iteration_do(FALSE);
}

// GTK sizes its own chooser window from the fonts and its last size (1096 x 822 here), whatever
// the screen: on a small screen, and with no window manager to step in, its buttons would lie
// beyond the screen's edge. Once the window is realized (its size known, nothing shown yet), a
// window too big for the work area of its monitor is made to fit and placed inside it.
gboolean FitChooserToScreen(GSignalInvocationHint*, guint count, const GValue* values, gpointer)
{
    if (count < 1)
        return TRUE;
    GObject* object = static_cast<GObject*>(g_value_get_object(&values[0]));
    if (!object || !GTK_IS_FILE_CHOOSER_DIALOG(object))
        return TRUE;
    GtkWindow* window = GTK_WINDOW(object);
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native) : nullptr;
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    if (!monitor)
        return TRUE;
    GdkRectangle area;
    gdk_monitor_get_workarea(monitor, &area);
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    if (width <= area.width && height <= area.height)
        return TRUE;
    width = std::min(width, area.width);
    height = std::min(height, area.height);
    // A limit, not just a size: the chooser asks for its own default size again later.
    GdkGeometry limit = {};
    limit.max_width = area.width;
    limit.max_height = area.height;
    gtk_window_set_geometry_hints(window, nullptr, &limit, GDK_HINT_MAX_SIZE);
    gtk_window_resize(window, width, height);
    gtk_window_move(window, area.x + (area.width - width) / 2, area.y + (area.height - height) / 2);
    return TRUE;
}

} // namespace

std::vector<std::string> ChooseFiles(const FileChoice& choice)
{
    std::vector<std::string> chosen;
    if (!StartGtk())
        return chosen;
    GtkFileChooserNative* native = gtk_file_chooser_native_new(choice.title.c_str(), nullptr,
        choice.open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
    gtk_file_chooser_set_select_multiple(chooser, choice.open && choice.multiple);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, !choice.open);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (!choice.folder.empty())
        gtk_file_chooser_set_current_folder(chooser, choice.folder.c_str());
    for (size_t i = 0; i < choice.filters.size(); ++i) {
        GtkFileFilter* filter = MakeFilter(choice.filters[i].first, choice.filters[i].second);
        gtk_file_chooser_add_filter(chooser, filter);
        if (static_cast<int>(i) == choice.filterIndex)
            gtk_file_chooser_set_filter(chooser, filter);
    }
    const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
    const gulong fitting = g_signal_add_emission_hook(realize, 0, FitChooserToScreen, nullptr, nullptr);
    const bool accepted = gtk_native_dialog_run(GTK_NATIVE_DIALOG(native)) == GTK_RESPONSE_ACCEPT;
    g_signal_remove_emission_hook(realize, fitting);
    if (accepted) {
        GSList* files = gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = files; item; item = item->next) {
            chosen.emplace_back(static_cast<const char*>(item->data));
            g_free(item->data);
        }
        g_slist_free(files);
    }
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native));
    g_object_unref(native);
    SettleGtk();
    return chosen;
}

} // namespace platform::dialogs
