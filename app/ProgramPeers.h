/*
 * Declares the concrete SaverPeers of the program: each override in the groups below answers one
 * call that the saver application makes through that interface. Only the catalogue is held as a
 * member. The scene, overlay, playlist and light are program-wide objects that the implementation
 * reaches directly, so the object carries nothing beyond that pointer.
 */
#pragma once
// The saver application's peers in the program: the scene director, the application's fish
// catalogue, the overlay root, the playlist with its player and the light cycle.

#include "app/SaverPeers.h"

// Declared, not included, because the class only needs the pointer type.
class FishCatalogue;

// Overrides only; it adds no public members beyond the constructor.
class ProgramPeers : public SaverPeers {
public:
    // catalogue: the application's own catalogue, which outlives this object.
    explicit ProgramPeers(FishCatalogue* catalogue);

    // Scene calls cover messages, the device's reset, loss and destruction, the per-frame update
    // and render, and the scene's options.
    void SceneHandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void SceneResetDevice(IDirect3DDevice9* device, const D3DSURFACE_DESC& backBuffer) override;
    void SceneLoseDevice() override;
    void SceneDestroyDevice() override;
    void SceneUpdate() override;
    void SceneRender(IDirect3DDevice9* device) override;
    bool SceneHasDevice() override;
    void SceneFollowNextFish() override;
    void SceneDropFood() override;
    void SceneSetWaterColour(D3DCOLOR colour) override;
    void SceneSetFishList(const int32_t* ids, int count, int species, bool setPresent) override;
    void SceneSetSingleSpeciesMode(bool on) override;
    void SceneSetFreeRoam(bool on) override;
    bool SceneFreeRoam() override;
    void SceneSetAutoSwitchFish(bool on) override;
    void SceneSetFollowInterval(float seconds) override;
    void SceneSetSoundEnabled(bool on) override;
    void SceneSetStageCallback(std::function<void(int)> callback) override;

    // Catalogue calls, each sent to m_catalogue.
    void ScanFishFolder() override;
    void CatalogueCreateDevice(const D3DSURFACE_DESC& backBuffer) override;
    const int32_t* CatalogueTankIds() override;
    void RestoreTank() override;
    void DrawSpeciesCaption(ID3DXFont* font, int width, int height, float alpha) override;

    // GUI calls, sent to the overlay root, plus the text-table load and the caption overlay's
    // state.
    void PublishGuiWindow(HWND window, HINSTANCE instance) override;
    void PublishFullscreenSwitch(std::function<void(bool)> setFullscreen) override;
    void LoadGuiInfoTable() override;
    void SetGuiOwnWindow(bool on) override;
    void LoadLayout(bool createWindow, const char* name, bool force) override;
    HWND GuiChildView() override;
    void LoadSkin() override;
    void ReleaseSkin() override;
    void ReleaseSurface() override;
    void PaintWindow(HDC dc) override;
    void OverlayTick(float dt) override;
    void GuiUpdateFrame(float dt) override;
    void GuiRender() override;
    void OverlayResize(int width, int height) override;
    bool RouteKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool TextFieldTakesKey(WPARAM key) override;
    void RouteMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    void SyncMusicPanel() override;
    void RunMenuAction(int item) override;
    void ToggleToolMenu(int x, int y) override;
    void ReopenToolMenu(bool useStored) override;
    void UpdateCursorShape(bool pressed) override;
    void ShowSystemCursor(bool show) override;
    bool IsPopupMenuOpen() override;
    bool OverlayHoldsMouse() override;
    RECT PanelRect() override;
    void SetToolCursor(int cursor) override;
    void PlaceToolMenuCentre(int x, int y) override;
    void RepaintOverlay() override;
    void UpdateFishCountText() override;
    bool CaptionOverlayActive() override;

    // Music calls, sent to the playlist or to its player.
    void PlaylistInit(HWND window, const char* listPath) override;
    void PlayNext() override;
    int PlaylistCurrentIndex() override;
    void SavePlaylistIfModified() override;
    void StoreResumePoint() override;
    void HandleGraphEvents() override;
    void RewindPlayer() override;

    // The light cycle's one call.
    void EnableLight() override;

private:
    // Not owned: this class never deletes it.
    FishCatalogue* m_catalogue;
};
