#pragma once
// The fish panel: the catalogue's species, the tank and the scene's fish list.
//
// PLACEHOLDER until the fish panel exists: only the operation the saver application calls.

class FishPanelBase {
public:
    // The tank count label shows the catalogue's number of filled slots.
    void UpdateCountText() { }
};
