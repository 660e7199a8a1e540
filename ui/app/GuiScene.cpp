#include "ui/app/GuiScene.h"

#include "aquarium/OceanScene.h"

namespace {

GuiScene g_programScene;

} // namespace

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

// Placeholder: the scene director has no call to show a species yet (it comes with its scene input
// and fish following); until then the choice only lands in the settings record.
void GuiScene::ShowSpecies(int) { }

// Placeholder: the scene director cannot name the followed fish's species yet (it comes with its
// scene input and fish following); until then no fish is followed.
unsigned GuiScene::GetFollowedSpecies()
{
    return 0;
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
