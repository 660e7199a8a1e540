#pragma once
// The program's one GUI object: the GUI root with its five panels (fish, colours, options, music,
// credits), its tool buttons, the four tool-menu actions (drop food, free roam, the settings, close)
// and the credits' scrolling. The saver application hands it its window messages, its frame, device
// events and resizes.

#include "ui/app/GuiRoot.h"
#include "ui/toolkit/DibImage.h"

class CreditsPanel;
class MusicPanel;

class OverlayRoot : public GuiRoot {
public:
    enum : int {
        kFishTab = 9010,
        kColourTab = 9011,
        kOptionsTab = 9012,
        kMusicTab = 9013,
        kCreditsTab = 9014,
        kTitleButton = 9020,
        kCloseImageButton = 9022,
        kCloseButton = 9023,
    };
    // The tool-menu items.
    enum MenuItem : int { MenuDropFood = 0, MenuFreeRoam = 1, MenuSettings = 2, MenuClose = 3 };
    static constexpr int kMenuItemWidth = 51;
    static constexpr int kMenuItemHeight = 55;
    static constexpr float kCreditsStep = 0.1f;

    // The overlay's counts: four cursors and menu items, five tabs, four tool buttons, one button
    // in the second row, and a 5 x 5 view without a layout entry. Touches no device.
    OverlayRoot();
    ~OverlayRoot() override;

    void LoadSkinParts() override;
    // The background, and under the fish panel in the automatic species cycle the picture that
    // says so.
    void RestoreBackground(const RECT* rect) override;
    WidgetContainer* CreatePanel(int id) override;
    void SwitchPanel(int id) override;
    void SetUpToolButtons(int id) override;
    void SetUpSecondRow(int id) override;
    void OnToolButton(int id) override;
    void RunMenuAction(int item) override;
    void InitCursorHotSpots() override;
    bool ToolMenuItemRects(int i, RECT* rect) override;
    void Resize(int width, int height) override;
    void SetCaption(int typeCode, const char* text) override;
    void SyncMusicPanel() override;
    FishPanelBase* FishPanel() const override;

    // Opens the menu again after an action: at the last right click (useStored) or at the bottom
    // middle of the screen.
    void ReopenToolMenu(bool useStored);
    // The surface's tick and the credits' steps (only while the GUI is shown).
    void Tick(float dt) override;
    // A key or IME message; true when a widget of the GUI took it.
    bool RouteKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void RouteMouseMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    CreditsPanel* Credits() const;
    MusicPanel* Music() const;

    int32_t currentPanelId = kFishTab;
    float creditsTimer = 0.0f;
    DibImage epicModePicture;
    POINT lastReopenPoint {0, 0};
};

// The program's overlay root.
extern OverlayRoot g_OverlayRoot;
