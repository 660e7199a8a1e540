#pragma once
// The screensaver's persistent settings: one record of exactly 1576 bytes, stored byte for byte
// (little-endian, no header) as the file "UserSet" in the data folder. The shell loads it before
// the command line is parsed and saves it in the final clean-up; the panels, the scene, the light
// cycle, the catalogue and the playlist read and write its fields in memory through g_UserSet.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The light part of the record (100 bytes at 0x398), owned by the record and run by the light
// cycle.
struct LightCycleSettings {
    uint32_t flags; // bit 0: the phase is fixed
    uint32_t fixedPhase;
    uint32_t savedPhase;
    float savedTime;
    float fixedTime;
    uint32_t durationSelector; // slider position
    uint32_t intensityPercent;
    uint32_t mainColours[6]; // COLORREF 0x00BBGGRR, phase 0 first
    uint32_t extraColours[12]; // two per phase
};
static_assert(sizeof(LightCycleSettings) == 100, "the light part is 100 bytes");

// What the defaults and the default path need from outside the record. The program's entry sets
// them before loading: the screen size (GetSystemMetrics SM_CXSCREEN/SM_CYSCREEN), the catalogue's
// 24 current tank ids, and the data folder (with its trailing "\") for a null path.
struct UserSetSources {
    std::function<void(int* width, int* height)> screenSize; // unset: 0 x 0
    std::function<void(int32_t ids[24])> tankIds; // unset: all 0
    std::function<std::string()> dataFolder; // unset: no default path
};
void SetUserSetSources(const UserSetSources& sources);

// How a load went.
enum class UserSetLoad {
    Loaded, // the file was read
    Missing, // no file: defaults, written at once
    WrongSize, // defaults in memory; the file is replaced at the next save
    Unreadable, // defaults in memory; the file exists but cannot be read, and is never overwritten
};

class UserSetRecord {
public:
    static constexpr size_t kSize = 1576;
    static constexpr uint32_t kMaxChosen = 128;
    static constexpr int kTankSlots = 24;

    // First flag word (0x000).
    static constexpr uint32_t kFlagHideSystemCursor = 0x1;
    static constexpr uint32_t kFlagUseSystemCursor = 0x2;
    static constexpr uint32_t kFlagSearchedDisplayMode = 0x8;
    static constexpr uint32_t kFlagCloseOnMouseMove = 0x40;
    static constexpr uint32_t kFlagFishListOption80 = 0x80;
    static constexpr uint32_t kFlagFishListOption100 = 0x100;
    static constexpr uint32_t kFlagAllFishChosen = 0x200;
    static constexpr uint32_t kFlagFishPanelOption800 = 0x800;
    static constexpr uint32_t kFlagRefuseMonitorPowerOff = 0x4000;
    static constexpr uint32_t kFlagSwitchFishAfterInterval = 0x100000;
    static constexpr uint32_t kFlagKeyboardWithoutWindowsKey = 0x2000000;
    static constexpr uint32_t kFlagSoundOn = 0x20000000;

    // Every byte 0.
    UserSetRecord();

    // Fills the record with its defaults.
    void Reset();
    // Loads path (null: the data folder + "UserSet"), then checks the window rectangle against the
    // screen. A field the file holds outside the range the program sets it in (flags it does not
    // know, slider positions past their sliders, counts and phases past their tables, colours with
    // a byte above blue, times that are no finite number, paths without their end) takes its
    // default; the rest of the record stays as read. See UserSetLoad for what happens to a
    // missing, odd-sized or unreadable file.
    UserSetLoad Load(const char* path);
    // Writes the record to a new file beside path and renames it over path, so a failed save leaves
    // the old file whole. Writes nothing over a file that a load found unreadable. Returns whether
    // the record was saved.
    bool Save(const char* path) const;

    // True unless every bit of mask1 is set in the first flag word and every bit of mask2 in the
    // second.
    bool LacksFlags(uint32_t mask1, uint32_t mask2) const;
    // The slot of id among the 24 tank ids, searching from the last; -1 when absent.
    int FindFish(int32_t id) const;
    // The number of chosen ids, never above the 128 the array holds: read the count through this.
    uint32_t ChosenCount() const { return chosenCount < kMaxChosen ? chosenCount : kMaxChosen; }

    uint32_t flags1; // 0x000
    uint32_t flags2; // 0x004
    uint32_t displayModeWidth; // 0x008 stored full-screen display mode
    uint32_t displayModeHeight; // 0x00C
    uint32_t displayModeRefreshRate; // 0x010
    uint32_t displayModeFormat; // 0x014 D3DFORMAT
    uint32_t reserved018;
    uint32_t reserved01C; // 20
    uint32_t reserved020;
    uint32_t reserved024; // 10
    uint32_t reserved028; // 100
    uint32_t reserved02C[5];
    uint32_t fishRotation; // 0x040 slider position
    uint32_t chosenCount; // 0x044 ids in chosenIds, as stored: use ChosenCount()
    uint32_t fishRotation2; // 0x048
    int32_t windowX; // 0x04C
    int32_t windowY; // 0x050
    int32_t windowWidth; // 0x054
    int32_t windowHeight; // 0x058
    uint32_t catalogueOptions; // 0x05C bit 0 all species, bit 1 restore the saved fish list
    uint32_t playlistFlags; // 0x060 0x2 random, 0x4 mute, 0x8 repeat the title
    int32_t playlistIndex; // 0x064 -1 none
    int64_t resumePosition; // 0x068 100-ns units
    uint32_t volume; // 0x070 percent
    uint32_t reserved074[2];
    uint32_t reserved07C; // 100
    uint8_t reserved080[160];
    int32_t tankIds[kTankSlots]; // 0x120 0 = empty slot
    int32_t chosenIds[kMaxChosen]; // 0x180
    int32_t selectedId; // 0x380
    uint32_t reserved384;
    uint32_t reserved388; // 50
    uint32_t reserved38C[2];
    uint32_t reserved394; // 100
    LightCycleSettings light; // 0x398
    uint32_t reserved3FC; // 0x001F48B7
    uint32_t reserved400[2];
    uint8_t colourPanelByte; // 0x408
    uint8_t reserved409[3];
    uint32_t reserved40C; // 1
    uint32_t followInterval; // 0x410 seconds
    uint32_t reserved414[2];
    char sandPath[260]; // 0x41C
    char rockPath[260]; // 0x520
    uint32_t reserved624;
};

// The program's record and the pointer the rest of the program reads it through.
extern UserSetRecord* const g_UserSet;

// The record operations on g_UserSet.
void ResetUserSettings();
UserSetLoad LoadUserSettings(const char* path);
bool SaveUserSettings(const char* path);
