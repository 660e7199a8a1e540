/*
 * Builds the music panel's playlist view, image buttons and volume slider, and turns their
 * commands into calls on the global playlist and its player while keeping the flags and volume in
 * the user settings record in step. Refresh reads those settings back into the playlist and the
 * buttons' frames, so it runs at the end of Create and after the pause flag flips.
 */
#include "ui/app/MusicPanel.h"

#include "services/UserSetRecord.h"
#include "ui/app/GuiRoot.h"
#include "ui/app/NumberText.h"
#include "ui/app/Playlist.h"
#include "ui/app/TextTable.h"
#include "ui/toolkit/SkinPainter.h"

void MusicPanelBase::Create(int x, int y, int width, int height)
{
    WidgetContainer::Create(x, y, width, height);
    GuiRoot* root = g_GuiRoot;
    if (!root)
        return;
    int point[2] = {0, 0};
    // The list is created only when the GUI rectangle table gives its position; its width adds the
    // scroll arrow's width plus 1, and its height is rows times row height plus 1.
    if (g_LanguageTables[kTextTableGuiRect].GetInt2(kList, point)) {
        const GuiConfig& c = root->config;
        view.id = kList;
        view.Create(point[0], point[1], c.playlistWidth + g_SkinPainter.scrollUp.Width() + 1,
            c.playlistVisibleRows * c.playlistRowHeight + 1);
        AddContainer(&view);
    }
    const struct {
        PushButton* button;
        uint16_t id;
        const char* image;
    } buttons[] = {{&addFiles, kAddFiles, "MFILE"}, {&import, kImport, "MLIST"}, {&remove, kDelete, "MDEL"},
        {&clear, kClear, "MCLR"}, {&repeat, kRepeat, "MRept"}, {&random, kRandom, "MRAND"},
        {&save, kSave, "MSAVE"}, {&volumeIcon, kVolumeIcon, "MVOL"}, {&pause, kPause, "MMUTE"}};
    for (const auto& b : buttons)
        if (root->SetUpImageButton(b.button, b.id, b.image, 4))
            AddWidget(b.button);
    volume.SetRange(0, 100);
    if (root->SetUpWidget(&volume, kVolume))
        AddWidget(&volume);
    Refresh();
}

void MusicPanelBase::Refresh()
{
    const uint32_t flags = g_UserSet->playlistFlags;
    const bool paused = (flags & Playlist::kFlagPaused) != 0;
    g_Playlist.SetPaused(paused);
    volume.SetState(paused ? WidgetInactive : WidgetNormal);
    volume.SetValue(int(g_UserSet->volume), false);
    UpdateVolume(false);
    // Frame 2 shows an option as on, frame 3 shows the pause button as paused, and frame 0 shows
    // either as off.
    random.fixedFrame = (flags & Playlist::kFlagRandom) ? 2 : 0;
    repeat.fixedFrame = (flags & Playlist::kFlagRepeat) ? 2 : 0;
    pause.fixedFrame = paused ? 3 : 0;
    for (PushButton* button : {&random, &repeat, &pause})
        button->RepaintInParent();
    volume.RepaintInParent();
}

void MusicPanelBase::UpdateVolume(bool show)
{
    const int percent = volume.value;
    g_UserSet->volume = uint32_t(percent);
    // The hint reads as the percent, 75 giving "75%"; the value is stored even while paused but
    // reaches the playlist only when not paused.
    volume.SetHint(FormatNumberText("%d%%", percent).c_str(), show);
    if (!(g_UserSet->playlistFlags & Playlist::kFlagPaused))
        g_Playlist.SetVolume(percent);
}

void MusicPanelBase::OnCommand(uint32_t commandId, int)
{
    Playlist& playlist = g_Playlist;
    GuiRoot* root = g_GuiRoot;
    // Only the low 16 bits of the command name the control.
    switch (commandId & 0xFFFF) {
    case kList:
        playlist.PlayIndex(view.selection);
        view.RepaintItems();
        break;
    case kAddFiles:
    case kImport:
    case kSave: {
        // Fullscreen is left around the file dialogs and the save, then entered again.
        if (root)
            root->LeaveFullscreen();
        const uint32_t id = commandId & 0xFFFF;
        if (id == kAddFiles)
            playlist.AddFiles(&view);
        else if (id == kImport)
            playlist.Import(&view);
        else
            playlist.Save(nullptr);
        if (root)
            root->EnterFullscreen();
        view.RepaintItems();
        break;
    }
    case kDelete:
        // Deleting needs a selection index of 0 or more.
        if (view.selection >= 0) {
            playlist.Remove(view.selection);
            view.RemoveSelected(true);
            view.RepaintItems();
        }
        break;
    case kClear:
        playlist.Clear();
        view.Clear();
        view.RepaintItems();
        break;
    case kRepeat:
        g_UserSet->playlistFlags ^= Playlist::kFlagRepeat;
        // Only repeat reaches the player here; the random flag changes just the setting and its
        // button.
        playlist.Player().SetRepeat((g_UserSet->playlistFlags & Playlist::kFlagRepeat) != 0);
        repeat.fixedFrame = (g_UserSet->playlistFlags & Playlist::kFlagRepeat) ? 2 : 0;
        repeat.RepaintInParent();
        break;
    case kRandom:
        g_UserSet->playlistFlags ^= Playlist::kFlagRandom;
        random.fixedFrame = (g_UserSet->playlistFlags & Playlist::kFlagRandom) ? 2 : 0;
        random.RepaintInParent();
        break;
    case kPause:
        g_UserSet->playlistFlags ^= Playlist::kFlagPaused;
        pause.RepaintInParent();
        // Refresh applies the flipped flag: the playlist pauses or resumes, the slider greys or
        // not, and the volume is sent again when resumed.
        Refresh();
        break;
    case kVolume:
        UpdateVolume(true);
        break;
    default:
        break;
    }
}
