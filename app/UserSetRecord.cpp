#include "app/UserSetRecord.h"

#include "engine/io/DataStream.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <set>
#include <type_traits>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the record is its little-endian file image");
static_assert(
    std::is_trivially_copyable<UserSetRecord>::value && std::is_standard_layout<UserSetRecord>::value,
    "the record is copied to and from its file as bytes");
static_assert(sizeof(UserSetRecord) == UserSetRecord::kSize, "the record is 1576 bytes");
static_assert(offsetof(UserSetRecord, displayModeWidth) == 0x008, "layout");
static_assert(offsetof(UserSetRecord, fishRotation) == 0x040, "layout");
static_assert(offsetof(UserSetRecord, chosenCount) == 0x044, "layout");
static_assert(offsetof(UserSetRecord, windowX) == 0x04C, "layout");
static_assert(offsetof(UserSetRecord, catalogueOptions) == 0x05C, "layout");
static_assert(offsetof(UserSetRecord, resumePosition) == 0x068, "layout");
static_assert(offsetof(UserSetRecord, volume) == 0x070, "layout");
static_assert(offsetof(UserSetRecord, reserved07C) == 0x07C, "layout");
static_assert(offsetof(UserSetRecord, tankIds) == 0x120, "layout");
static_assert(offsetof(UserSetRecord, chosenIds) == 0x180, "layout");
static_assert(offsetof(UserSetRecord, selectedId) == 0x380, "layout");
static_assert(offsetof(UserSetRecord, light) == 0x398, "layout");
static_assert(offsetof(UserSetRecord, light.mainColours) == 0x3B4, "layout");
static_assert(offsetof(UserSetRecord, reserved3FC) == 0x3FC, "layout");
static_assert(offsetof(UserSetRecord, colourPanelByte) == 0x408, "layout");
static_assert(offsetof(UserSetRecord, followInterval) == 0x410, "layout");
static_assert(offsetof(UserSetRecord, sandPath) == 0x41C, "layout");
static_assert(offsetof(UserSetRecord, rockPath) == 0x520, "layout");

namespace {

UserSetRecord g_record;

UserSetSources& Sources()
{
    static UserSetSources sources;
    return sources;
}

// Files a load found present but unreadable: saving over them would lose the user's settings.
std::set<std::string>& ProtectedFiles()
{
    static std::set<std::string> files;
    return files;
}

void ScreenSize(int* width, int* height)
{
    *width = 0;
    *height = 0;
    if (Sources().screenSize)
        Sources().screenSize(width, height);
}

// The path for a null argument: the data folder + "UserSet"; empty when there is no data folder.
std::string ResolvePath(const char* path)
{
    if (path)
        return path;
    if (!Sources().dataFolder)
        return std::string();
    const std::string folder = Sources().dataFolder();
    return folder.empty() ? std::string() : folder + "UserSet";
}

// Halving that rounds towards minus infinity, like an arithmetic shift of the signed difference.
int32_t HalveDown(int32_t value)
{
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// Negative positions become 0; a rectangle that is off the screen, or too small or too large for
// it, becomes 800 x 500 at its position.
void CheckWindow(UserSetRecord& record)
{
    int screenWidth, screenHeight;
    ScreenSize(&screenWidth, &screenHeight);
    if (record.windowX < 0)
        record.windowX = 0;
    if (record.windowY < 0)
        record.windowY = 0;
    const bool fits = record.windowX < screenWidth && record.windowY < screenHeight
        && record.windowWidth >= 320 && record.windowWidth <= screenWidth && record.windowHeight >= 200
        && record.windowHeight <= screenHeight;
    if (!fits) {
        record.windowWidth = 800;
        record.windowHeight = 500;
    }
}

// What the program itself writes into its fields: the flags it knows, the highest positions of
// the duration sliders for their three offsets (the light phase 5 s, the fish rotations 30 s and
// 10 s: 231 - offset), the follow interval slider's seconds, the last light phase, the longest
// phase the duration scale reaches, and the options it knows.
constexpr uint32_t kKnownFlags1 = UserSetRecord::kFlagHideSystemCursor | 0x4
    | UserSetRecord::kFlagSearchedDisplayMode | UserSetRecord::kFlagCloseOnMouseMove
    | UserSetRecord::kFlagFishListOption80 | UserSetRecord::kFlagFishListOption100
    | UserSetRecord::kFlagAllFishChosen | UserSetRecord::kFlagFishPanelOption800
    | UserSetRecord::kFlagRefuseMonitorPowerOff | 0x20000 | UserSetRecord::kFlagSwitchFishAfterInterval
    | UserSetRecord::kFlagKeyboardWithoutWindowsKey | UserSetRecord::kFlagSoundOn;
constexpr uint32_t kMaxPhaseSlider = 231 - 5;
constexpr uint32_t kMaxRotationSlider = 231 - 30;
constexpr uint32_t kMaxRotation2Slider = 231 - 10;
constexpr uint32_t kMinFollowSeconds = 10;
constexpr uint32_t kMaxFollowSeconds = 210;
constexpr uint32_t kLastPhase = 5;
constexpr float kMaxPhaseSeconds = 86400.0f;
constexpr uint32_t kMaxColour = 0x00FFFFFF; // COLORREF: no byte above blue
constexpr uint32_t kKnownCatalogueOptions = 0x3;
// The light of each phase of the day (COLORREF), morning first: the morning's is the water colour.
// The colour panel shows them all, each phase with two lighter tints of its light below it.
constexpr uint32_t kPhaseColours[6] = {0x4E6428, 0xA07D1E, 0x46825A, 0x3C5A96, 0x5A2314, 0x784678};
constexpr uint32_t kPhaseTints[12] = {0x718353, 0x9EAA89, 0xB3974B, 0xCBB883, 0x6B9B7B, 0x99BAA4, 0x637BAB,
    0x94A4C5, 0x7B4F43, 0xA4867E, 0x936B93, 0xB599B5};
constexpr uint32_t kKnownPlaylistFlags = 0x2 | 0x4 | 0x8;

// Gives every field read from a file that the program could not have written (a value outside the
// range it sets the field in, a time that is no finite number, a path without its end) the field's
// default; everything else stays as the file has it. The window is checked apart (CheckWindow),
// and the tank and species ids by the catalogue, which alone knows its species.
void TakeDefaultsOutsideRanges(UserSetRecord& record)
{
    UserSetRecord defaults;
    defaults.Reset();
    auto defaultUnless = [](auto& field, const auto& fallback, bool inRange) {
        if (!inRange)
            field = fallback;
    };
    defaultUnless(record.flags1, defaults.flags1, (record.flags1 & ~kKnownFlags1) == 0);
    defaultUnless(record.fishRotation, defaults.fishRotation, record.fishRotation <= kMaxRotationSlider);
    defaultUnless(record.chosenCount, defaults.chosenCount, record.chosenCount <= UserSetRecord::kMaxChosen);
    defaultUnless(record.fishRotation2, defaults.fishRotation2, record.fishRotation2 <= kMaxRotation2Slider);
    defaultUnless(record.catalogueOptions, defaults.catalogueOptions,
        (record.catalogueOptions & ~kKnownCatalogueOptions) == 0);
    defaultUnless(
        record.playlistFlags, defaults.playlistFlags, (record.playlistFlags & ~kKnownPlaylistFlags) == 0);
    defaultUnless(record.playlistIndex, defaults.playlistIndex, record.playlistIndex >= -1);
    defaultUnless(record.resumePosition, defaults.resumePosition, record.resumePosition >= 0);
    defaultUnless(record.volume, defaults.volume, record.volume <= 100);

    LightCycleSettings& light = record.light;
    const LightCycleSettings& lightDefaults = defaults.light;
    auto phaseTime = [](float seconds) {
        return std::isfinite(seconds) && seconds >= 0.0f && seconds <= kMaxPhaseSeconds;
    };
    defaultUnless(light.flags, lightDefaults.flags, (light.flags & ~1u) == 0);
    defaultUnless(light.fixedPhase, lightDefaults.fixedPhase, light.fixedPhase <= kLastPhase);
    defaultUnless(light.savedPhase, lightDefaults.savedPhase, light.savedPhase <= kLastPhase);
    defaultUnless(light.savedTime, lightDefaults.savedTime, phaseTime(light.savedTime));
    defaultUnless(light.fixedTime, lightDefaults.fixedTime, phaseTime(light.fixedTime));
    defaultUnless(
        light.durationSelector, lightDefaults.durationSelector, light.durationSelector <= kMaxPhaseSlider);
    defaultUnless(light.intensityPercent, lightDefaults.intensityPercent, light.intensityPercent <= 100);
    for (int i = 0; i < 6; ++i)
        defaultUnless(light.mainColours[i], lightDefaults.mainColours[i], light.mainColours[i] <= kMaxColour);
    for (int i = 0; i < 12; ++i)
        defaultUnless(
            light.extraColours[i], lightDefaults.extraColours[i], light.extraColours[i] <= kMaxColour);

    defaultUnless(record.colourPanelByte, defaults.colourPanelByte, record.colourPanelByte <= 1);
    defaultUnless(record.followInterval, defaults.followInterval,
        record.followInterval >= kMinFollowSeconds && record.followInterval <= kMaxFollowSeconds);
    if (!std::memchr(record.sandPath, 0, sizeof(record.sandPath)))
        std::memcpy(record.sandPath, defaults.sandPath, sizeof(record.sandPath));
    if (!std::memchr(record.rockPath, 0, sizeof(record.rockPath)))
        std::memcpy(record.rockPath, defaults.rockPath, sizeof(record.rockPath));
}

bool FileExists(const std::string& path)
{
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    // Anything but "not there" (a folder we may not look into, say) counts as present.
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

} // namespace

UserSetRecord* const g_UserSet = &g_record;

void SetUserSetSources(const UserSetSources& sources)
{
    Sources() = sources;
}

UserSetRecord::UserSetRecord()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

void UserSetRecord::Reset()
{
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    flags1 = 0x24C;
    flags1 |= 0x20000;
    flags1 |= 0x20000000;
    reserved01C = 20;
    reserved024 = 10;
    reserved028 = 100;
    fishRotation = 1;
    fishRotation2 = 20;
    catalogueOptions = 2;
    volume = 100;
    reserved07C = 100;
    if (Sources().tankIds)
        Sources().tankIds(tankIds);
    selectedId = tankIds[0];
    reserved388 = 50;
    reserved394 = 100;
    std::copy(std::begin(kPhaseColours), std::end(kPhaseColours), light.mainColours);
    std::copy(std::begin(kPhaseTints), std::end(kPhaseTints), light.extraColours);
    reserved3FC = 0x001F48B7;
    reserved40C = 1;
    followInterval = 40;
    std::strcpy(sandPath, "Media\\Sand.kmf");
    std::strcpy(rockPath, "Media\\Rock01.kmf");

    int screenWidth, screenHeight;
    ScreenSize(&screenWidth, &screenHeight);
    windowWidth = 800;
    windowHeight = 500;
    windowX = HalveDown(screenWidth - 800);
    windowY = HalveDown(screenHeight - 500);
}

UserSetLoad UserSetRecord::Load(const char* path)
{
    const std::string file = ResolvePath(path);
    enum { Missing, Unreadable, WrongSize, Loaded } outcome = Missing;
    uint8_t image[kSize];
    DataStream stream;
    if (!file.empty() && stream.Open(file.c_str(), DataStream::ModeFile)) {
        // The size decides before anything is read, so an odd file costs no memory.
        const long size = stream.GetSize();
        if (size == static_cast<long>(kSize))
            outcome = stream.Read(image, static_cast<int>(kSize)) == static_cast<int>(kSize) ? Loaded
                                                                                             : Unreadable;
        else
            outcome = size >= 0 ? WrongSize : Unreadable;
    } else if (!file.empty() && FileExists(file)) {
        outcome = Unreadable;
    }
    stream.Close();

    UserSetLoad result;
    switch (outcome) {
    case Loaded:
        std::memcpy(static_cast<void*>(this), image, kSize);
        TakeDefaultsOutsideRanges(*this);
        ProtectedFiles().erase(file);
        result = UserSetLoad::Loaded;
        break;
    case WrongSize:
        Reset(); // the odd-sized file stays until the next save replaces it
        ProtectedFiles().erase(file);
        result = UserSetLoad::WrongSize;
        break;
    case Unreadable:
        // There, but it cannot be read: run on defaults and keep the user's file as it is.
        Reset();
        ProtectedFiles().insert(file);
        result = UserSetLoad::Unreadable;
        break;
    default:
        Reset();
        Save(file.empty() ? nullptr : file.c_str());
        result = UserSetLoad::Missing;
        break;
    }
    CheckWindow(*this);
    return result;
}

bool UserSetRecord::Save(const char* path) const
{
    const std::string file = ResolvePath(path);
    if (file.empty() || ProtectedFiles().count(file))
        return false;
    const std::string fresh = file + ".new";
    DataStream stream;
    if (!stream.OpenForWrite(fresh.c_str()))
        return false;
    const bool written = stream.Write(this, static_cast<int>(kSize)) == static_cast<int>(kSize);
    stream.Close();
    if (!written
        || !MoveFileExA(fresh.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(fresh.c_str());
        return false;
    }
    return true;
}

bool UserSetRecord::LacksFlags(uint32_t mask1, uint32_t mask2) const
{
    return (flags1 & mask1) != mask1 || (flags2 & mask2) != mask2;
}

int UserSetRecord::FindFish(int32_t id) const
{
    for (int slot = kTankSlots - 1; slot >= 0; --slot) {
        if (tankIds[slot] == id)
            return slot;
    }
    return -1;
}

void ResetUserSettings()
{
    g_UserSet->Reset();
}

UserSetLoad LoadUserSettings(const char* path)
{
    return g_UserSet->Load(path);
}

bool SaveUserSettings(const char* path)
{
    return g_UserSet->Save(path);
}
