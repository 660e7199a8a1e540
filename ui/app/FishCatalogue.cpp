/*
 * Keeps the species found as model files in the install folder's Fish folder, and the tank of
 * kSlotCount slots held in the settings' tankIds. ScanFishFolder builds the entries and marks the
 * chosen ones, and LoadEntryFiles, run from OnCreateDevice, fills their icons, pictures and texts
 * once. AddFish and RemoveFish change the tank, resolving random slots through a pool of marked
 * species, and tell the scene outside configuration mode. The base hooks do nothing here and
 * report success.
 */
#include "ui/app/FishCatalogue.h"

#include "app/CursorSurface.h"
#include "app/ProgramEntry.h"
#include "app/UserSetRecord.h"
#include "aquarium/DurationScale.h"
#include "aquarium/OceanScene.h"
#include "aquarium/RuntimeOptions.h"
#include "engine/io/DataStream.h"
#include "engine/io/NamedList.h"
#include "ui/app/GuiScene.h"
#include "ui/toolkit/DibImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

FishCatalogue* g_FishCatalogue = nullptr;

namespace {

// The offset of the fish-rotation slider scale.
int FishRotationMinimum()
{
    return static_cast<int>(g_RuntimeOptions->fishRotationMinimum);
}

// A whole file as text, cut to limit - 1 bytes; empty when it cannot be read.
void ReadText(const std::string& path, char* out, size_t limit)
{
    // The buffer is emptied first, so any failure below leaves an empty string.
    out[0] = '\0';
    DataStream stream;
    if (!stream.Open(path.c_str(), DataStream::ModeFile))
        return;
    DataBlockPtr block = stream.ReadAll();
    if (!block || !block->data)
        return;
    // One byte stays free for the terminator: a 100-byte file read with limit 64 keeps 63 bytes.
    const size_t length = std::min(size_t(block->size), limit - 1);
    std::memcpy(out, block->data, length);
    out[length] = '\0';
}

std::string WithExtension(const std::string& path, const char* extension)
{
    const size_t dot = path.find_last_of('.');
    // The text after the last dot is replaced: "x.kmf" with "bmp" gives "x.bmp", and a path with
    // no dot gets the extension added.
    return (dot == std::string::npos ? path : path.substr(0, dot)) + "." + extension;
}

// Caption text that reads over bright water as well as over dark: the letters are first drawn in a
// dark edge colour one pixel off on each diagonal and two pixels down and to the right, as the
// other overlays keep their light text on dark glass or a dark veil.
void DrawEdgedText(ID3DXFont* font, const char* text, int x, int y, DWORD alpha, D3DCOLOR colour)
{
    static const POINT kEdge[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {2, 2}};
    // The edge alpha is three quarters of the text's alpha: 255 gives 192, and 128 gives 96.
    const D3DCOLOR edge = (alpha * 0xC0 / 255) << 24 | 0x06161C;
    for (const POINT& offset : kEdge) {
        RECT rect {x + offset.x, y + offset.y, 0, 0};
        font->DrawTextA(nullptr, text, -1, &rect, DT_NOCLIP, edge);
    }
    RECT rect {x, y, 0, 0};
    font->DrawTextA(nullptr, text, -1, &rect, DT_NOCLIP, alpha << 24 | colour);
}

} // namespace

FishCatalogueEntry::~FishCatalogueEntry()
{
    // The entry owns the icon handle it took from the loaded image.
    if (icon)
        GlobalFree(icon);
}

FishCatalogue::FishCatalogue() : m_settings(g_UserSet) { }

FishCatalogue::~FishCatalogue() = default;

// ---- hooks of the base

bool FishCatalogue::AddSpecies(int)
{
    // At this level every file number is accepted and every tank add succeeds.
    return true;
}

bool FishCatalogue::AddToTank(int, int, ResourcePack*)
{
    return true;
}

void FishCatalogue::RemoveFromTank(int, int) { }

void FishCatalogue::ClearTank() { }

void FishCatalogue::FillTankIds() { }

const int32_t* FishCatalogue::GetTankIds()
{
    return m_settings->tankIds;
}

// ---- the folder and the entry files

std::string FishCatalogue::BuildModelPath(int number) const
{
    // The install folder text is joined with no separator added. Number 7 gives the prefix
    // followed by "7.kmf" in the Fish folder.
    return std::string(g_InstallFolder.Text()) + "Fish\\" + m_prefix + std::to_string(number) + ".kmf";
}

void FishCatalogue::ScanFishFolder(void* owner)
{
    m_owner = owner;
    m_entries.clear();
    NamedList files;
    const std::string pattern = std::string(g_InstallFolder.Text()) + "Fish\\*.kmf";
    files.ScanDirectory(pattern.c_str(), 1, false);
    for (NamedListNode* file = files.First(); file; file = file->Next()) {
        const char* name = file->Name();
        // atoi reads the digits after the prefix and stops at the dot, so the prefix plus "12.kmf"
        // gives 12. The prefix itself is not compared, and a name without digits there gives 0.
        if (!name || std::strlen(name) < m_prefix.size())
            continue;
        const int number = std::atoi(name + m_prefix.size());
        if (!AddSpecies(number))
            continue;
        auto entry = std::make_unique<FishCatalogueEntry>();
        entry->id = number;
        m_entries.push_back(std::move(entry));
    }
    // The new entries are marked from the settings before any pool is built.
    UpdateSelection();
}

void FishCatalogue::LoadEntryFiles()
{
    // Files load once per run, and later devices reuse them.
    if (m_filesLoaded)
        return;
    m_filesLoaded = true;
    for (auto& entry : m_entries) {
        const std::string base = BuildModelPath(entry->id);
        DibImage icon;
        // A missing file leaves its field empty, and the picture is kept only when it loads.
        if (icon.LoadBmp(WithExtension(base, "bmp").c_str(), DataStream::ModeFile, nullptr))
            entry->icon = icon.Detach();
        auto picture = std::make_unique<SpriteStrip>();
        if (picture->Load(1, WithExtension(base, "tga").c_str(), nullptr))
            entry->picture = std::move(picture);
        ReadText(WithExtension(base, "txt"), entry->name, sizeof(entry->name));
        ReadText(WithExtension(base, "bok"), entry->description, sizeof(entry->description));
    }
}

void FishCatalogue::OnCreateDevice(const D3DSURFACE_DESC& backBuffer)
{
    // The ocean scene is set up only outside configuration mode, but the entry files load in every
    // mode.
    if (g_SaverMode != SaverMode::Configure) {
        g_OceanScene.OnCreateDevice(g_PublishedDevice, backBuffer, 2);
        g_OceanScene.SetStageCallback(nullptr);
    }
    LoadEntryFiles();
}

const FishCatalogueEntry* FishCatalogue::Find(int id) const
{
    for (const auto& entry : m_entries)
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

// ---- the random pool

void FishCatalogue::UpdateSelection()
{
    // With every species chosen, all entries are marked. Otherwise only the entries whose id
    // appears among the chosen ids are marked.
    const bool all = (m_settings->flags1 & kFlagAllChosen) != 0;
    for (auto& entry : m_entries)
        entry->marked = all ? 1 : 0;
    if (all)
        return;
    // The count comes from the settings file: never past the ids the record holds.
    const uint32_t count = m_settings->ChosenCount();
    for (uint32_t i = 0; i < count; ++i)
        for (auto& entry : m_entries)
            if (entry->id == m_settings->chosenIds[i])
                entry->marked = 1;
}

void FishCatalogue::RebuildRandomPool()
{
    // The pool holds the marked ids in entry order, and the remembered random choices are cleared.
    srand(GetTickCount());
    std::fill(std::begin(m_randomChoices), std::end(m_randomChoices), 0);
    m_randomPool.clear();
    for (const auto& entry : m_entries)
        if (entry->marked)
            m_randomPool.push_back(entry->id);
}

int FishCatalogue::PickRandom()
{
    const int n = int(m_randomPool.size());
    // An empty pool gives 0, which AddFish takes as failure.
    if (n == 0)
        return 0;
    // A first draw at or past the last index takes the last item; otherwise a second draw, clamped
    // to n - 1, picks the index. With n = 4, a first draw of 3 or 4 takes item 3.
    int i = int(rand() / 32767.0 * n);
    if (i < n - 1)
        i = std::min(int(rand() / 32767.0 * n), n - 1);
    else
        i = n - 1;
    const int item = m_randomPool[size_t(i)];
    if (m_settings->flags1 & kFlagRandomNoRepeat) {
        // Without repeats, the taken id is removed by moving the last id into its place, so the
        // pool's order changes.
        m_randomPool[size_t(i)] = m_randomPool.back();
        m_randomPool.pop_back();
    }
    return item;
}

// ---- the tank

int FishCatalogue::FindFreeSlot() const
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_settings->tankIds[slot] == 0)
            return slot;
    return -1;
}

int FishCatalogue::CountInTank(int number, bool countRandom) const
{
    if (number == 0 || m_filledCount == 0)
        return 0;
    int count = 0;
    // With countRandom, a random slot also counts for the species drawn into it.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_settings->tankIds[slot] == number)
            ++count;
        else if (countRandom && m_settings->tankIds[slot] == kRandomSpecies
            && m_randomChoices[slot] == number)
            ++count;
    }
    return count;
}

void FishCatalogue::TellScene() const
{
    if (g_SaverMode != SaverMode::Configure)
        g_GuiScene->SetFishList(m_settings->tankIds, kSlotCount, m_settings->selectedId, false);
}

int FishCatalogue::AddFish(int number)
{
    if (number == 0 || m_filledCount >= kSlotCount)
        return 0;
    const int species = number == kRandomSpecies ? PickRandom() : number;
    if (species == 0)
        return 0;
    ResourcePack pack;
    // The model must open before a slot is looked for, and a model that does not open counts as no
    // place.
    const int slot = pack.Open(BuildModelPath(species).c_str(), DataStream::ModeFile) ? FindFreeSlot() : -1;
    if (slot < 0 || !AddToTank(species, slot, &pack)) {
        // A random choice that found no place goes back into the pool it left.
        if (number == kRandomSpecies
            && std::find(m_randomPool.begin(), m_randomPool.end(), species) == m_randomPool.end())
            m_randomPool.push_back(species);
        return 0;
    }
    ++m_filledCount;
    // The settings keep kRandomSpecies in a random slot, while m_randomChoices keeps the species
    // drawn for it.
    m_randomChoices[slot] = number == kRandomSpecies ? species : 0;
    m_settings->tankIds[slot] = number;
    TellScene();
    return 1;
}

int FishCatalogue::RemoveFish(int number)
{
    // The last fish and the selected species are never removed.
    if (number == 0 || m_filledCount <= 1 || number == m_settings->selectedId)
        return 0;
    const int slot = m_settings->FindFish(number);
    if (slot < 0)
        return 0;
    if (number == kRandomSpecies) {
        // The species drawn for a random slot goes back into the pool unless it is already there.
        const int32_t choice = m_randomChoices[slot];
        if (choice && std::find(m_randomPool.begin(), m_randomPool.end(), choice) == m_randomPool.end())
            m_randomPool.push_back(choice);
    }
    RemoveFromTank(number, slot);
    m_randomChoices[slot] = 0;
    m_settings->tankIds[slot] = 0;
    --m_filledCount;
    TellScene();
    return 1;
}

void FishCatalogue::ResetTank(bool clearIds)
{
    ClearTank();
    RebuildRandomPool();
    if (clearIds)
        std::fill(std::begin(m_settings->tankIds), std::end(m_settings->tankIds), 0);
    // The selected species fills slot 0 and the count restarts at one.
    m_settings->tankIds[0] = m_settings->selectedId;
    m_filledCount = 1;
    TellScene();
}

void FishCatalogue::RandomizeTank(int count)
{
    // Random slots are removed until none is left, at most kSlotCount times. Then up to count
    // random fish are added, stopping at the first that fails.
    for (int i = 0; i < kSlotCount; ++i)
        if (!RemoveFish(kRandomSpecies))
            break;
    RebuildRandomPool();
    for (int i = 0; i < count; ++i)
        if (!AddFish(kRandomSpecies))
            break;
}

void FishCatalogue::RestoreTank()
{
    int32_t saved[kSlotCount];
    std::copy(std::begin(m_settings->tankIds), std::end(m_settings->tankIds), saved);
    std::fill(std::begin(m_settings->tankIds), std::end(m_settings->tankIds), 0);
    // A second restore (a device made again) starts from an empty tank, not on top of the first.
    m_filledCount = 0;
    std::fill(std::begin(m_randomChoices), std::end(m_randomChoices), 0);
    UpdateSelection();
    RebuildRandomPool();
    // Re-adding fills the first free slot, so fish move forward: saved ids 5, 0, 7 become 5, 7, 0.
    // An id that cannot be added leaves nothing behind.
    for (int i = 0; i < kSlotCount; ++i)
        if (!AddFish(saved[i]))
            m_settings->tankIds[i] = 0;
}

void FishCatalogue::RefreshTank()
{
    FillTankIds();
    // With fewer than 24 species the free slots stay free: only the slots filled count.
    std::fill(std::begin(m_randomChoices), std::end(m_randomChoices), 0);
    m_filledCount = int(std::count_if(
        std::begin(m_settings->tankIds), std::end(m_settings->tankIds), [](int32_t id) { return id != 0; }));
    TellScene();
}

// ---- texts

int FishCatalogue::GetRotationSliderMax() const
{
    // An offset of 10 from the runtime options makes 221 the slider's last position.
    return DurationSliderMax(FishRotationMinimum());
}

std::string FishCatalogue::FormatRotationPeriod() const
{
    // The static text is copied into the returned string, so it outlives the next FormatDuration
    // call.
    return FormatDuration(SliderToSeconds(int(m_settings->fishRotation), FishRotationMinimum()), false);
}

void FishCatalogue::DrawSpeciesCaption(ID3DXFont* font, int width, int height, float alpha) const
{
    if (!font)
        return;
    const unsigned species = g_GuiScene->GetFollowedSpecies();
    if (species == 0)
        return;
    const FishCatalogueEntry* entry = Find(int(species));
    if (!entry)
        return;
    // Alpha is clamped to 0 to 1 and rounded, so 0.5 gives 128.
    const DWORD a = alpha >= 1.0f ? 255 : alpha <= 0.0f ? 0 : DWORD(alpha * 255.0f + 0.5f);
    // On an 800 by 600 surface the name starts at (120, 420) and the description at (120, 450).
    const int left = int(0.15f * float(width));
    DrawEdgedText(font, entry->name, left, int(0.7f * float(height)), a, 0x99FF99);
    DrawEdgedText(font, entry->description, left, int(0.75f * float(height)), a, 0xCCFFCC);
}
