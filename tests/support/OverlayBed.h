#pragma once
// The program's overlay as the tests drive it: run from the built install folder (its packs, its
// layout and its fish), with the settings record at its defaults, the catalogue scanned and its
// tank restored, and a scene that writes down what the GUI asks of it. Messages go to the root as
// the window layer packs them.

#include "ui/app/GuiScene.h"
#include "ui/app/OverlayRoot.h"
#include "ui/app/SaverFishCatalogue.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tmtest {

// The GUI's calls into the scene, as text ("fish-list 1100,0,... 24 1100"), and its answers.
class RecordingScene : public GuiScene {
public:
    void DropFood() override { Note("food"); }
    void SetFreeRoam(bool on) override
    {
        freeRoam = on;
        Note(on ? "free-roam on" : "free-roam off");
    }
    bool FreeRoam() override { return freeRoam; }
    void SetFishList(const int32_t* ids, int count, int species, bool setPresent) override;
    void SetSingleSpeciesMode(bool on) override { Note(on ? "single on" : "single off"); }
    void ShowSpecies(int species) override { Note("show " + std::to_string(species)); }
    unsigned GetFollowedSpecies() override { return followed; }
    void SetWaterColour(D3DCOLOR colour) override;
    void SetAutoSwitchFish(bool on) override { Note(on ? "auto-switch on" : "auto-switch off"); }
    void SetFollowInterval(float seconds) override { Note("interval " + std::to_string(int(seconds))); }
    void SetSoundEnabled(bool on) override { Note(on ? "sound on" : "sound off"); }

    // The calls starting with prefix, in order.
    std::vector<std::string> Calls(const std::string& prefix) const;
    std::string Last(const std::string& prefix) const;

    std::vector<std::string> calls;
    bool freeRoam = true;
    unsigned followed = 0;

private:
    void Note(const std::string& call) { calls.push_back(call); }
};

class OverlayBed {
public:
    // The install folder of the build (TM_BUILD_DIR/install).
    static std::string InstallFolder();

    // Runs from the install folder; the settings at their defaults with the catalogue's tank.
    OverlayBed();
    ~OverlayBed();
    OverlayBed(const OverlayBed&) = delete;
    OverlayBed& operator=(const OverlayBed&) = delete;

    // A device that draws nothing, width x height, published for the GUI and the cursors (tests of
    // the tool menu, the cursors and the hints). Released with the bed.
    void MakeDevice(int width = 800, int height = 600);
    // The skin, the layout loaded and the panels shown in the middle of the screen (width x height;
    // 0 x 0: the device's back buffer).
    void ShowPanels(int width = 800, int height = 600);

    // Mouse messages as the window layer sends them, in the root's (screen) coordinates.
    void Move(int x, int y, bool held = false);
    void Down(int x, int y);
    void Up(int x, int y);
    void Click(int x, int y);
    // The centre of a widget on the screen.
    POINT CentreOf(const Widget& widget) const;
    void ClickWidget(const Widget& widget);

    IDirect3DDevice9* device = nullptr;
    RecordingScene scene;
    SaverFishCatalogue catalogue;
    std::unique_ptr<OverlayRoot> root;

private:
    IDirect3D9* m_direct3D = nullptr;
    std::filesystem::path m_previousFolder;
    GuiScene* m_previousScene;
};

} // namespace tmtest
