/*
 * Forwards each call the GUI makes on its scene to the global ocean scene, with the arguments
 * unchanged except that the single-species flag goes over as 1 or 0.
 */
#include "ui/app/GuiScene.h"

#include "aquarium/OceanScene.h"

namespace {

GuiScene g_programScene;

} // namespace

// Starts at this file's own instance; GUI code calls through this pointer, so a replacement set
// here takes every call.
GuiScene* g_GuiScene = &g_programScene;

void GuiScene::DropFood()
{
    g_OceanScene.DropFood();
}

void GuiScene::SetFreeRoam(bool on)
{
    g_OceanScene.SetFreeRoam(on);
}

bool GuiScene::FreeRoam()
{
    return g_OceanScene.FreeRoam();
}

void GuiScene::SetFishList(const int32_t* ids, int count, int species, bool setPresent)
{
    g_OceanScene.SetFishList(ids, count, species, setPresent);
}

void GuiScene::SetSingleSpeciesMode(bool on)
{
    g_OceanScene.SetSingleSpeciesMode(on ? 1 : 0);
}

void GuiScene::ShowSpecies(int species)
{
    g_OceanScene.ShowSpecies(species);
}

unsigned GuiScene::GetFollowedSpecies()
{
    return g_OceanScene.GetFollowedSpecies();
}

void GuiScene::SetWaterColour(D3DCOLOR colour)
{
    g_OceanScene.SetWaterColour(colour);
}

void GuiScene::SetAutoSwitchFish(bool on)
{
    g_OceanScene.SetAutoSwitchFish(on);
}

void GuiScene::SetFollowInterval(float seconds)
{
    g_OceanScene.SetFollowInterval(seconds);
}

void GuiScene::SetSoundEnabled(bool on)
{
    g_OceanScene.SetSoundEnabled(on);
}
