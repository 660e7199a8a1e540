#pragma once
// The scene director as the GUI sees it: the calls the overlay root, the panels and the fish
// catalogue make into the running aquarium. The program's own forwards to the scene director;
// tests put one in its place that writes the calls down.

#include <d3d9.h>

#include <cstdint>

class GuiScene {
public:
    virtual ~GuiScene() = default;

    virtual void DropFood();
    virtual void SetFreeRoam(bool on);
    virtual bool FreeRoam();
    virtual void SetFishList(const int32_t* ids, int count, int species, bool setPresent);
    virtual void SetSingleSpeciesMode(bool on);
    // The camera goes to a fish of the species (in single-species mode).
    virtual void ShowSpecies(int species);
    // The species number of the followed fish; 0 when none is followed.
    virtual unsigned GetFollowedSpecies();
    // 0xAARRGGBB.
    virtual void SetWaterColour(D3DCOLOR colour);
    virtual void SetAutoSwitchFish(bool on);
    virtual void SetFollowInterval(float seconds);
    virtual void SetSoundEnabled(bool on);
};

// The scene the GUI talks to: the program's own unless a test replaced it.
extern GuiScene* g_GuiScene;
