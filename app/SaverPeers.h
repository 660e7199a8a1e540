#pragma once
// What the saver application drives besides its own device objects: the scene director, the fish
// catalogue, the GUI overlay, the music playlist and its player, and the light cycle. The
// application reaches them only through this interface; the program's implementation
// (ProgramPeers) forwards to the program's objects. This base does nothing and answers the values
// of a program without them, so tests replace just the parts they watch.

#include <d3d9.h>
#include <d3dx9.h>
#include <windows.h>

#include <cstdint>
#include <functional>

class SaverPeers {
public:
    virtual ~SaverPeers() = default;

    // ---- the scene director
    virtual void SceneHandleMessage(HWND, UINT, WPARAM, LPARAM) { }
    virtual void SceneResetDevice(IDirect3DDevice9*, const D3DSURFACE_DESC&) { }
    virtual void SceneLoseDevice() { }
    virtual void SceneDestroyDevice() { }
    virtual void SceneUpdate() { }
    virtual void SceneRender(IDirect3DDevice9*) { }
    // The scene has made its device objects.
    virtual bool SceneHasDevice() { return false; }
    virtual void SceneFollowNextFish() { }
    virtual void SceneDropFood() { }
    virtual void SceneSetWaterColour(D3DCOLOR) { }
    virtual void SceneSetFishList(const int32_t*, int, int, bool) { }
    virtual void SceneSetSingleSpeciesMode(bool) { }
    virtual void SceneSetFreeRoam(bool) { }
    virtual bool SceneFreeRoam() { return false; }
    virtual void SceneSetAutoSwitchFish(bool) { }
    virtual void SceneSetFollowInterval(float) { }
    virtual void SceneSetSoundEnabled(bool) { }
    virtual void SceneSetStageCallback(std::function<void(int)>) { }

    // ---- the fish catalogue (the application's own)
    virtual void ScanFishFolder() { }
    // Makes the scene's device objects when a scene is shown.
    virtual void CatalogueCreateDevice(const D3DSURFACE_DESC&) { }
    // The catalogue's 24 tank ids.
    virtual const int32_t* CatalogueTankIds();
    virtual void RestoreTank() { }
    // The followed fish's species name and description with the caption font.
    virtual void DrawSpeciesCaption(ID3DXFont*, int, int, float) { }

    // ---- the GUI
    virtual void PublishGuiWindow(HWND, HINSTANCE) { }
    // The application's switch into full screen (true) or a window (false), for the GUI.
    virtual void PublishFullscreenSwitch(std::function<void(bool)>) { }
    virtual void LoadGuiInfoTable() { }
    virtual void SetGuiOwnWindow(bool) { }
    virtual void LoadLayout(bool, const char*, bool) { }
    // The "3DView" child of the settings window, null when there is none.
    virtual HWND GuiChildView() { return nullptr; }
    virtual void LoadSkin() { }
    virtual void ReleaseSkin() { }
    virtual void ReleaseSurface() { }
    virtual void PaintWindow(HDC) { }
    virtual void OverlayTick(float) { }
    virtual void GuiUpdateFrame(float) { }
    virtual void GuiRender() { }
    virtual void OverlayResize(int, int) { }
    // True when the GUI used the key.
    virtual bool RouteKeyMessage(HWND, UINT, WPARAM, LPARAM) { return false; }
    // True when a text field of the GUI has the focus and takes this key-down as typing.
    virtual bool TextFieldTakesKey(WPARAM) { return false; }
    virtual void RouteMouseMessage(HWND, UINT, WPARAM, LPARAM) { }
    virtual void SyncMusicPanel() { }
    virtual void RunMenuAction(int) { }
    virtual void ToggleToolMenu(int, int) { }
    virtual void ReopenToolMenu(bool) { }
    virtual void UpdateCursorShape(bool) { }
    virtual void ShowSystemCursor(bool) { }
    virtual bool IsPopupMenuOpen() { return false; }
    virtual bool OverlayHoldsMouse() { return false; }
    // The layout's panel rectangle (key 9008) as x, y, width, height.
    virtual RECT PanelRect() { return RECT {0, 0, 0, 0}; }
    virtual void SetToolCursor(int) { }
    virtual void PlaceToolMenuCentre(int, int) { }
    virtual void RepaintOverlay() { }
    virtual void UpdateFishCountText() { }
    // The caption overlay is showing: commands and right clicks go straight on.
    virtual bool CaptionOverlayActive() { return false; }

    // ---- music
    virtual void PlaylistInit(HWND, const char*) { }
    virtual void PlayNext() { }
    virtual int PlaylistCurrentIndex() { return -1; }
    virtual void SavePlaylistIfModified() { }
    virtual void StoreResumePoint() { }
    virtual void HandleGraphEvents() { }
    virtual void RewindPlayer() { }

    // ---- light
    virtual void EnableLight() { }
};
