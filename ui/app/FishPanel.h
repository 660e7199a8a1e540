#pragma once
// The first tab: the fish catalogue as a list of species, the buttons that reset the tank, fill it
// with every species or switch from the scene's automatic species cycle to the user's own tank,
// and (while the cycle runs) a text that tells how the list works. Its actions go to the catalogue,
// which keeps the settings record and tells the scene.

#include "ui/app/FishListView.h"
#include "ui/toolkit/PictureView.h"
#include "ui/toolkit/PushButton.h"
#include "ui/toolkit/SeparatorLabel.h"
#include "ui/toolkit/WidgetContainer.h"

class FishPanelBase : public WidgetContainer {
public:
    // Control ids.
    enum : uint16_t {
        kList = 2001,
        kCount = 2002,
        kOfSlots = 2003,
        kReset = 2004,
        kAllSpecies = 2005,
        kOwnList = 2007,
        kListOption = 2011,
        kHeading = 2020,
        kExplanation = 2021,
        kExplanationPicture = 2022,
    };
    static constexpr int kPictureWidth = 312;
    static constexpr int kPictureHeight = 54;

    // The count label shows the catalogue's filled slots in its hint's format.
    void UpdateCountText();

    PushButton resetButton;
    PushButton allButton;
    PushButton ownListButton;
    PushButton listOptionButton;
    FishListView list;
    SeparatorLabel countLabel;
    SeparatorLabel slotsLabel;
    SeparatorLabel heading;
    SeparatorLabel explanation;
    PictureView explanationPicture;
    // The list side (0) and the text side (1); exactly one is attached.
    ContainerWindow sides[2];
    int32_t currentSide = 0;
    int32_t redrawRandom = 0;
};

class FishPanel : public FishPanelBase {
public:
    void Create(int x, int y, int width, int height) override;
    void OnCommand(uint32_t id, int code) override;
    // Another tab is shown: after a reset or a fill, the random slots are drawn again.
    void OnDetach() override;
    // The buttons and the side follow the catalogue options: bit 0 the automatic cycle, bit 1 the
    // user's own list.
    void ApplyMode();

private:
    // The explanation drawn once into the picture view's bitmap.
    void MakeExplanationPicture();
};
