/*
 * Implements each SaverPeers call by forwarding it to one of the program's global objects or to
 * the fish catalogue given at construction. The globals are the ocean scene, the overlay root, the
 * text overlay, the playlist with its player, and the light cycle. Arguments pass on unchanged
 * apart from a few conversions. The saver application thus reaches these parts only through the
 * interface. None of these methods keeps state of its own, and each result is whatever the target
 * returns.
 */
#include "app/ProgramPeers.h"

#include "aquarium/LightCycle.h"
#include "aquarium/OceanScene.h"
#include "services/UserSetRecord.h"
#include "ui/app/FishCatalogue.h"
#include "ui/app/FishPanel.h"
#include "ui/app/GuiScene.h"
#include "ui/app/OverlayRoot.h"
#include "ui/app/Playlist.h"
#include "ui/app/TextOverlay.h"
#include "ui/app/TextTable.h"

// The pointer is stored, not owned, and every catalogue method below uses it without a null check,
// so it must not be null.
ProgramPeers::ProgramPeers(FishCatalogue* catalogue) : m_catalogue(catalogue) { }

// ---- the scene director

void ProgramPeers::SceneHandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_OceanScene.HandleMessage(window, message, wParam, lParam);
}

void ProgramPeers::SceneResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer)
{
    g_OceanScene.OnResetDevice(device, backBuffer);
}

void ProgramPeers::SceneLoseDevice()
{
    // Losing and destroying the device are separate notifications, sent to separate scene
    // handlers.
    g_OceanScene.OnLostDevice();
}

void ProgramPeers::SceneDestroyDevice()
{
    g_OceanScene.OnDestroyDevice();
}

void ProgramPeers::SceneUpdate()
{
    g_OceanScene.Update();
}

void ProgramPeers::SceneRender(IDirect3DDevice9* device)
{
    g_OceanScene.Render(device);
}

bool ProgramPeers::SceneHasDevice()
{
    // Reads from the scene whether it holds a device pointer; nothing is tracked here.
    return g_OceanScene.Device() != nullptr;
}

void ProgramPeers::SceneFollowNextFish()
{
    g_OceanScene.FollowNextFish();
}

void ProgramPeers::SceneDropFood()
{
    g_OceanScene.DropFood();
}

void ProgramPeers::SceneSetWaterColour(D3DCOLOR colour)
{
    g_OceanScene.SetWaterColour(colour);
}

void ProgramPeers::SceneSetFishList(const int32_t* ids, int count, int species, bool setPresent)
{
    g_OceanScene.SetFishList(ids, count, species, setPresent);
}

void ProgramPeers::SceneSetSingleSpeciesMode(bool on)
{
    // The flag reaches the scene as 1 or 0 rather than as a bool.
    g_OceanScene.SetSingleSpeciesMode(on ? 1 : 0);
}

void ProgramPeers::SceneSetFreeRoam(bool on)
{
    g_OceanScene.SetFreeRoam(on);
}

bool ProgramPeers::SceneFreeRoam()
{
    return g_OceanScene.FreeRoam();
}

void ProgramPeers::SceneSetAutoSwitchFish(bool on)
{
    g_OceanScene.SetAutoSwitchFish(on);
}

void ProgramPeers::SceneSetFollowInterval(float seconds)
{
    g_OceanScene.SetFollowInterval(seconds);
}

void ProgramPeers::SceneSetSoundEnabled(bool on)
{
    g_OceanScene.SetSoundEnabled(on);
}

void ProgramPeers::SceneSetStageCallback(std::function<void(int)> callback)
{
    // Moved on, so the callback and its captures reach the scene without another copy.
    g_OceanScene.SetStageCallback(std::move(callback));
}

// ---- the fish catalogue

void ProgramPeers::ScanFishFolder()
{
    // The interface takes no argument, so the catalogue's scan always receives null here.
    m_catalogue->ScanFishFolder(nullptr);
}

void ProgramPeers::CatalogueCreateDevice(const D3DSURFACE_DESC& backBuffer)
{
    m_catalogue->OnCreateDevice(backBuffer);
}

const int32_t* ProgramPeers::CatalogueTankIds()
{
    // Hands back the catalogue's pointer as is; no copy of the ids is made here.
    return m_catalogue->GetTankIds();
}

void ProgramPeers::RestoreTank()
{
    m_catalogue->RestoreTank();
}

void ProgramPeers::DrawSpeciesCaption(ID3DXFont* font, int width, int height, float alpha)
{
    m_catalogue->DrawSpeciesCaption(font, width, height, alpha);
}

// ---- the GUI

void ProgramPeers::PublishGuiWindow(HWND window, HINSTANCE instance)
{
    // Tells the overlay root which window and module instance it belongs to.
    g_OverlayRoot.SetApplicationWindow(window, instance);
}

void ProgramPeers::PublishFullscreenSwitch(std::function<void(bool)> setFullscreen)
{
    // Assigns the overlay root's public member directly, replacing any switch published before.
    g_OverlayRoot.setFullscreen = std::move(setFullscreen);
}

void ProgramPeers::LoadGuiInfoTable()
{
    // Loads the GUI info text table by its id, through the text-table service rather than the
    // overlay root.
    LoadLanguageTable(kTextTableGuiInfo);
}

void ProgramPeers::SetGuiOwnWindow(bool on)
{
    g_OverlayRoot.SetOwnWindow(on);
}

void ProgramPeers::LoadLayout(bool createWindow, const char* name, bool force)
{
    g_OverlayRoot.LoadLayout(createWindow, name, force);
}

HWND ProgramPeers::GuiChildView()
{
    return g_OverlayRoot.ChildViewWindow();
}

void ProgramPeers::LoadSkin()
{
    g_OverlayRoot.LoadSkin();
}

void ProgramPeers::ReleaseSkin()
{
    g_OverlayRoot.ReleaseSkin();
}

void ProgramPeers::ReleaseSurface()
{
    g_OverlayRoot.ReleaseSurface();
}

void ProgramPeers::PaintWindow(HDC dc)
{
    g_OverlayRoot.PaintWindow(dc);
}

void ProgramPeers::OverlayTick(float dt)
{
    g_OverlayRoot.Tick(dt);
}

void ProgramPeers::GuiUpdateFrame(float dt)
{
    g_OverlayRoot.UpdateFrame(dt);
}

void ProgramPeers::GuiRender()
{
    g_OverlayRoot.Render();
}

void ProgramPeers::OverlayResize(int width, int height)
{
    g_OverlayRoot.Resize(width, height);
}

bool ProgramPeers::RouteKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return g_OverlayRoot.RouteKeyMessage(window, message, wParam, lParam);
}

bool ProgramPeers::TextFieldTakesKey(WPARAM key)
{
    return g_OverlayRoot.FocusTakesKey(key);
}

void ProgramPeers::RouteMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    g_OverlayRoot.RouteMouseMessage(window, message, wParam, lParam);
}

void ProgramPeers::SyncMusicPanel()
{
    g_OverlayRoot.SyncMusicPanel();
}

void ProgramPeers::RunMenuAction(int item)
{
    g_OverlayRoot.RunMenuAction(item);
}

void ProgramPeers::ToggleToolMenu(int x, int y)
{
    g_OverlayRoot.ToggleToolMenu(x, y);
}

void ProgramPeers::ReopenToolMenu(bool useStored)
{
    g_OverlayRoot.ReopenToolMenu(useStored);
}

void ProgramPeers::UpdateCursorShape(bool pressed)
{
    g_OverlayRoot.UpdateCursorShape(pressed);
}

void ProgramPeers::ShowSystemCursor(bool show)
{
    g_OverlayRoot.ShowSystemCursor(show);
}

bool ProgramPeers::IsPopupMenuOpen()
{
    return g_OverlayRoot.IsPopupMenuOpen();
}

bool ProgramPeers::OverlayHoldsMouse()
{
    return g_OverlayRoot.HoldsMouse();
}

RECT ProgramPeers::PanelRect()
{
    return g_OverlayRoot.PanelRect();
}

void ProgramPeers::SetToolCursor(int cursor)
{
    // Written straight into the overlay root's field, with no call that could react to the change.
    g_OverlayRoot.toolCursor = cursor;
}

void ProgramPeers::PlaceToolMenuCentre(int x, int y)
{
    g_OverlayRoot.PlaceToolMenuCentre(x, y);
}

void ProgramPeers::RepaintOverlay()
{
    g_OverlayRoot.Repaint();
}

void ProgramPeers::UpdateFishCountText()
{
    // The overlay root may have no fish panel; then the count text is left alone.
    if (FishPanelBase* panel = g_OverlayRoot.FishPanel())
        panel->UpdateCountText();
}

bool ProgramPeers::CaptionOverlayActive()
{
    // Any nonzero active value counts as active.
    return g_TextOverlay.active != 0;
}

// ---- music

void ProgramPeers::PlaylistInit(HWND window, const char* listPath)
{
    // The playlist also receives the global user set record, which this interface does not pass.
    g_Playlist.Init(window, listPath, g_UserSet);
}

void ProgramPeers::PlayNext()
{
    g_Playlist.PlayNext();
}

int ProgramPeers::PlaylistCurrentIndex()
{
    return g_Playlist.GetCurrentIndex();
}

void ProgramPeers::SavePlaylistIfModified()
{
    g_Playlist.SaveIfModified();
}

void ProgramPeers::StoreResumePoint()
{
    g_Playlist.StoreResumePoint();
}

void ProgramPeers::HandleGraphEvents()
{
    // Graph events and rewinding go to the playlist's player, not to the playlist itself.
    g_Playlist.Player().HandleGraphEvents();
}

void ProgramPeers::RewindPlayer()
{
    g_Playlist.Player().Rewind();
}

// ---- light

void ProgramPeers::EnableLight()
{
    g_LightCycle.EnableLight();
}
