#include "app/ProgramResources.h"

#include "app/AppShell.h"
#include "platform/win32/user/ProgramResources.h"

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr WORD kCommandTool = 40013;
constexpr WORD kCommandHelp = 40015;

const ACCEL kAccelerators[] = {
    {FVIRTKEY, VK_ESCAPE, AppShell::kCommandExit},
    {FVIRTKEY | FALT, 'X', AppShell::kCommandExit},
    {FVIRTKEY | FALT, VK_RETURN, AppShell::kCommandToggleFullscreen},
    {FVIRTKEY, VK_SPACE, kCommandTool},
    {FVIRTKEY, VK_F1, kCommandHelp},
};

constexpr int kIconSize = 32;

// B, G, R, A bytes as one value.
constexpr uint32_t Bgra(int r, int g, int b, int a = 255)
{
    return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16
        | static_cast<uint32_t>(a) << 24;
}

// A fish swimming left over a round patch of water: an elliptic body, a forked tail and an eye.
std::vector<uint32_t> FishIcon()
{
    std::vector<uint32_t> pixels(kIconSize * kIconSize, 0);
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            uint32_t colour = 0;
            const float wx = px - 16.0f;
            const float wy = py - 16.0f;
            if (wx * wx + wy * wy <= 15.5f * 15.5f)
                colour = Bgra(24, 84, 150); // water
            const float bx = (px - 14.0f) / 10.0f;
            const float by = (py - 16.0f) / 6.0f;
            const bool body = bx * bx + by * by <= 1.0f;
            const float tailX = px - 23.0f;
            const bool tail = tailX >= 0.0f && tailX <= 6.0f && std::fabs(py - 16.0f) <= 1.0f + tailX * 0.9f
                && std::fabs(py - 16.0f) >= tailX * 0.35f - 0.5f;
            if (body || tail)
                colour = py < 16.0f - 2.0f * (1.0f - std::fabs(bx)) ? Bgra(255, 190, 60) : Bgra(245, 140, 30);
            const float ex = px - 8.5f;
            const float ey = py - 14.5f;
            if (ex * ex + ey * ey <= 2.0f)
                colour = Bgra(20, 20, 30);
            pixels[static_cast<size_t>(y) * kIconSize + x] = colour;
        }
    }
    return pixels;
}

} // namespace

void RegisterProgramResources()
{
    platform::RegisterAcceleratorTable(AppShell::kAcceleratorTable, kAccelerators,
        static_cast<int>(sizeof(kAccelerators) / sizeof(kAccelerators[0])));
    const std::vector<uint32_t> icon = FishIcon();
    platform::RegisterIconResource(AppShell::kIconResource, kIconSize, kIconSize, icon.data());
}
