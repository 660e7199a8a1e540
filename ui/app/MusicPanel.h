#pragma once
// The fourth tab: the music playlist as a list to reorder by dragging, buttons to add files, import
// and save lists, delete and clear titles, switch repeat, random order and pause, and a volume
// slider. The options live in the settings record; the panel reflects and toggles them and drives
// the playlist.

#include "ui/app/PlaylistView.h"
#include "ui/toolkit/PushButton.h"
#include "ui/toolkit/Slider.h"
#include "ui/toolkit/WidgetContainer.h"

class MusicPanelBase : public WidgetContainer {
public:
    enum : uint16_t {
        kList = 5001,
        kAddFiles = 5002,
        kImport = 5003,
        kDelete = 5005,
        kClear = 5006,
        kRepeat = 5007,
        kRandom = 5008,
        kSave = 5010,
        kVolumeIcon = 5011,
        kPause = 5012,
        kVolume = 5014,
    };

    void Create(int x, int y, int width, int height) override;
    void OnCommand(uint32_t id, int code) override;
    // Pause, the volume slider and the switches' looks follow the settings.
    void Refresh();
    // The slider's volume into the settings, its hint (shown now with show) and, unless paused,
    // the player.
    void UpdateVolume(bool show);

    PlaylistView view;
    PushButton addFiles, import, remove, clear, repeat, random, save, volumeIcon, pause;
    Slider volume;
};

class MusicPanel : public MusicPanelBase { };
