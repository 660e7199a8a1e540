// The layout text ("Layout\Layout.txt") as the GUI root reads it: a numbered text table of
// points, rectangles and colours, from a file in a folder of the harness's own. Whatever a text
// that is read holds, every rectangle must come out with its right and bottom edges no less than
// its left and top, and every colour must be a COLORREF (no fourth byte).

#include "ui/app/GuiConfig.h"
#include "ui/app/LayoutRecord.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "layout: %s\n", what);
    std::abort();
}

// The folder (host form), made on the first input and removed at exit.
const std::string& Folder()
{
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tidemere-layout-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            std::abort();
        static std::string removed;
        removed = pattern;
        std::atexit([] {
            std::remove((removed + "/Layout.txt").c_str());
            rmdir(removed.c_str());
        });
        return pattern;
    }();
    return folder;
}

void CheckRect(const RECT& r)
{
    if (r.right < r.left || r.bottom < r.top)
        Fail("a rectangle whose far edge lies before its near edge");
}

void CheckColour(COLORREF colour)
{
    if (colour > 0xFFFFFF)
        Fail("a colour with a fourth byte");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = Folder() + "/Layout.txt";
    FILE* file = std::fopen(text.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);

    GuiConfig config;
    LayoutRecord record(config);
    // A text with no table in it (an empty file, say) is refused; the GUI keeps its defaults.
    if (!record.Load((Folder() + "/Layout").c_str()))
        return 0;
    CheckRect(record.view);
    CheckRect(record.panel);
    CheckRect(record.caption);
    for (int i = 0; i < LayoutRecord::kMaxRow; ++i) {
        CheckRect(record.toolButtons[i]);
        CheckRect(record.tabs[i]);
        CheckRect(record.secondRow[i]);
    }
    CheckColour(record.keyColour);
    for (COLORREF colour : record.styleColours)
        CheckColour(colour);
    CheckColour(record.captionColour);
    CheckColour(record.captionShadow);
    CheckColour(record.hintTint);
    return 0;
}
