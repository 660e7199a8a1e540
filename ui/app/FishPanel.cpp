/*
 * Builds the fish tab and carries its commands to the catalogue. Create places the list and the
 * explanation picture from GUIRect entries into two side containers, the list side and the text
 * side. ApplyMode attaches whichever side the catalogue options choose. Reset and all-species
 * change the tank and set redrawRandom, which OnDetach spends on the catalogue's random slots when
 * another tab is shown.
 */
#include "ui/app/FishPanel.h"

#include "services/ProgramGlobals.h"
#include "services/UserSetRecord.h"
#include "ui/app/FishCatalogue.h"
#include "ui/app/GuiRoot.h"
#include "ui/app/GuiScene.h"
#include "ui/app/NumberText.h"
#include "ui/app/TextTable.h"
#include "ui/toolkit/RectMath.h"
#include "ui/toolkit/WidgetGlobals.h"

namespace {

constexpr COLORREF kPictureBackground = 0x5E5220;

// The "x y" of a GUIRect entry; false without one.
bool GuiPoint(int id, int* x, int* y)
{
    int v[2] = {0, 0};
    if (!g_LanguageTables[kTextTableGuiRect].GetInt2(id, v))
        return false;
    *x = v[0];
    *y = v[1];
    return true;
}

} // namespace

void FishPanelBase::UpdateCountText()
{
    // With no catalogue the count shows 0; the label's hint holds the number format.
    const int filled = g_FishCatalogue ? g_FishCatalogue->FilledCount() : 0;
    countLabel.SetText(FormatNumberText(countLabel.Hint(), filled).c_str());
}

void FishPanel::Create(int x, int y, int width, int height)
{
    WidgetContainer::Create(x, y, width, height);
    // Both sides cover the whole panel. Each widget below goes into the side it belongs to, and
    // one without a GUIRect entry is left out.
    for (ContainerWindow& side : sides)
        side.Create(0, 0, width, height);
    GuiRoot* root = g_GuiRoot;
    int px = 0, py = 0;
    if (GuiPoint(kExplanationPicture, &px, &py)) {
        explanationPicture.id = kExplanationPicture;
        explanationPicture.Create(px, py, kPictureWidth, kPictureHeight);
        sides[1].AddContainer(&explanationPicture);
    }
    if (GuiPoint(kList, &px, &py) && root) {
        list.id = kList;
        list.Create(px, py, FishListView::ListWidth(root->config), FishListView::ListHeight(root->config));
        sides[0].AddContainer(&list);
    }
    countLabel.ruleOn = 0;
    slotsLabel.ruleOn = 0;
    if (root) {
        if (root->SetUpImageButton(&resetButton, kReset, "FCLR", 4))
            AddWidget(&resetButton);
        if (root->SetUpImageButton(&allButton, kAllSpecies, "FALL", 4))
            AddWidget(&allButton);
        if (root->SetUpImageButton(&ownListButton, kOwnList, "FPLR", 4))
            AddWidget(&ownListButton);
        if (root->SetUpImageButton(&listOptionButton, kListOption, "FLST", 1))
            sides[0].AddWidget(&listOptionButton);
        if (root->SetUpWidget(&countLabel, kCount))
            sides[0].AddWidget(&countLabel);
        if (root->SetUpWidget(&slotsLabel, kOfSlots))
            sides[0].AddWidget(&slotsLabel);
        if (root->SetUpWidget(&heading, kHeading))
            sides[1].AddWidget(&heading);
        if (root->SetUpWidget(&explanation, kExplanation))
            sides[1].AddWidget(&explanation);
    }
    MakeExplanationPicture();

    // Side 0 is attached first because ApplyMode removes the current side before attaching the
    // chosen one.
    AddContainer(&sides[0]);
    currentSide = 0;
    SetPopupContainer(nullptr);
    Repaint();
    // The slots label shows 24, the settings' tank size.
    slotsLabel.SetText(FormatNumberText(slotsLabel.Hint(), UserSetRecord::kTankSlots).c_str());
    countLabel.styleIndex = 1;
    UpdateCountText();
    redrawRandom = 0;
    ApplyMode();
}

void FishPanel::MakeExplanationPicture()
{
    SurfaceWindow* surface = g_GuiRoot;
    const char* text = g_LanguageTables[kTextTableGuiText].Text(kExplanation);
    if (!surface || !surface->Dc() || !text || !explanationPicture.parent)
        return;
    // Width 299 bounds the wrapping; DT_CALCRECT shrinks the rectangle to the text, and that size
    // becomes the bitmap's.
    RECT measured {0, 0, 299, 999};
    DrawTextA(surface->Dc(), text, -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    if (RectIsEmpty(measured)
        || !explanationPicture.picture.CreateCompatible(measured.right, measured.bottom))
        return;
    GdiBitmap& picture = explanationPicture.picture;
    picture.Fill(kPictureBackground, nullptr);
    // The text is drawn in black, then again in white one pixel lower and to the right, on the
    // fixed background colour.
    const int oldMode = SetBkMode(picture.Dc(), TRANSPARENT);
    const COLORREF oldColour = SetTextColor(picture.Dc(), 0);
    DrawTextA(picture.Dc(), text, -1, &measured, DT_WORDBREAK);
    SetTextColor(picture.Dc(), 0xFFFFFF);
    RECT lit = OffsetRectBy(measured, 1, 1);
    DrawTextA(picture.Dc(), text, -1, &lit, DT_WORDBREAK);
    SetTextColor(picture.Dc(), oldColour);
    SetBkMode(picture.Dc(), oldMode);
    explanationPicture.SetPictureScroll();
    // The scroll page is the view's 54-pixel height, a line scrolls 10 pixels, and the position is
    // clamped to the new size.
    explanationPicture.scrollBar.page = kPictureHeight;
    explanationPicture.scrollBar.lineStep = 10;
    explanationPicture.scrollBar.Clamp();
    explanationPicture.scrollBar.Layout();
}

void FishPanel::ApplyMode()
{
    const uint32_t options = g_UserSet->catalogueOptions;
    // Bit 1 (own list) holds the button in frame 2 and picks the list side; bit 0 (automatic
    // cycle) makes reset and all-species inactive. Without bit 1, side 1, the text, is shown.
    ownListButton.fixedFrame = (options & 0x2) ? 2 : 0;
    ownListButton.RepaintInParent();
    resetButton.SetState((options & 0x1) ? WidgetInactive : WidgetNormal);
    allButton.SetState((options & 0x1) ? WidgetInactive : WidgetNormal);
    list.RepaintItems();
    explanationPicture.Repaint();
    RemoveContainer(&sides[currentSide]);
    currentSide = (options & 0x2) ? 0 : 1;
    AddContainer(&sides[currentSide]);
    SetPopupContainer(nullptr);
    Repaint();
}

void FishPanel::OnCommand(uint32_t commandId, int)
{
    FishCatalogue* catalogue = g_FishCatalogue;
    switch (commandId & 0xFFFF) {
    case kCount:
        UpdateCountText();
        break;
    case kAllSpecies:
    case kReset:
        if (!catalogue)
            break;
        // All-species refills the tank from the first 24 species; reset keeps only the shown
        // species and empties the other ids.
        if ((commandId & 0xFFFF) == kAllSpecies)
            catalogue->RefreshTank();
        else
            catalogue->ResetTank(true);
        list.RepaintItems();
        UpdateCountText();
        redrawRandom = 1;
        break;
    case kOwnList:
        // Own list clears the automatic-cycle bit and sets the own-list bit; outside configure
        // mode the scene then leaves its cycle.
        g_UserSet->catalogueOptions = (g_UserSet->catalogueOptions & ~0x1u) | 0x2u;
        ApplyMode();
        if (g_SaverMode != SaverMode::Configure)
            g_GuiScene->SetSingleSpeciesMode(true);
        break;
    case kListOption:
        // Flag 0x800 switches between one entry per row and the configured count, so the rows are
        // rebuilt.
        g_UserSet->flags1 ^= UserSetRecord::kFlagFishPanelOption800;
        list.Rebuild();
        break;
    default:
        break;
    }
}

void FishPanel::OnDetach()
{
    // Only after a reset or a fill does leaving the tab call RandomizeTank with a count of 0; the
    // flag is cleared so this happens once.
    if (!redrawRandom)
        return;
    redrawRandom = 0;
    if (g_FishCatalogue)
        g_FishCatalogue->RandomizeTank(0);
}
