#pragma once
// A shown surface of plain bitmaps with plain one-colour skin parts of known sizes, mouse and key
// messages sent to it as the window layer would, and containers that write down what reaches them.

#include "ui/toolkit/SurfaceWindow.h"
#include "ui/toolkit/Widget.h"
#include "ui/toolkit/WidgetContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace toolkittest {

// Sizes of the plain skin parts.
constexpr int kThumbWidth = 10; // SLThumb, frames 16 high
constexpr int kThumbHeight = 16;
constexpr int kScrollWidth = 16; // SBUp and SBDw, frames 16 high
constexpr int kScrollButton = 16;
constexpr int kScrollThumbMinimum = 9; // SBThumb frame height
constexpr int kCheckBoxWidth = 13;

// Loads the plain skin into the painter (again on every call, since another test may have loaded a
// skin of its own since) and gives it the overlay's fonts and styles.
void UsePlainSkin();

// A container that writes down the commands and keys it gets from its children.
class RecordingContainer : public WidgetContainer {
public:
    void OnCommand(uint32_t id, int code) override { commands.push_back({id, code}); }
    void OnChildKey(Widget* widget, UINT msg, WPARAM wParam) override { keys.push_back({msg, wParam}); }
    std::vector<std::pair<uint32_t, int>> commands;
    std::vector<std::pair<UINT, WPARAM>> keys;
    int Count(uint32_t id) const
    {
        int n = 0;
        for (const auto& c : commands)
            n += (c.first & 0xFFFF) == id;
        return n;
    }
};

class GuiFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override;
    void TearDown() override;

    // The layer's packing: lParam holds the point, wParam the held buttons.
    void Move(int x, int y, bool held = false);
    void Down(int x, int y);
    void Up(int x, int y);
    void Click(int x, int y);
    void Wheel(int notches);
    int Key(UINT msg, WPARAM key);
    // Holds the modifier down (as the thread's key state) while the object lives.
    class Modifier {
    public:
        explicit Modifier(int vk);
        ~Modifier();

    private:
        int m_vk;
    };

    SurfaceWindow surface;
    RecordingContainer panel; // at (20, 10), 280 x 220
};

} // namespace toolkittest
