#pragma once
// Plays one music file at a time for the playlist through a DirectShow filter graph, reports the
// graph's events to the saver's window with a private message, maps the playlist's volume percent
// onto DirectShow's volume scale, and measures a file's duration for the music panel's list.
//
// The graphs of this program play sound only, so the video window that a file with pictures would
// get never appears: such a file plays its sound.

#include <dshow.h>
#include <windows.h>

#include <cstdint>

class MediaPlayer {
public:
    enum State { kStopped = 0, kPaused = 1, kRunning = 2, kNoGraph = 3 };
    static constexpr long kVolumeFloor = -10000;

    MediaPlayer() = default;
    // Releases every interface; ends COM when this player started it.
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    // The window that receives the notifications; false without one. With initCom, COM is started
    // and the result is whether this call started it.
    bool Init(HWND window, bool initCom);
    // Plays path from its start (a UTF-8 path). False when it cannot be played; the failure is kept
    // as the last open result and the player is left stopped, with nothing to control.
    bool Open(const char* path);
    void Close();
    // Running -> paused; stopped or paused -> running. Nothing without a graph.
    void TogglePause();
    // Stops, goes back to the start and pauses, when running or paused; the state keeps its value.
    void Rewind();
    // fraction 0..1 of full volume; floor is the scale's bottom (silence).
    HRESULT SetVolume(double fraction, long floor);
    // 100-ns units; 0 without a graph.
    int64_t GetPosition();
    // A position outside the title (before its start, past its end) goes to its start.
    void SetPosition(int64_t position);
    // Takes every waiting event. At the end of a title: with repeat it starts again, else the end
    // message goes to the window (or, without one, the player rewinds). A title that stops on an
    // error counts as ended whatever the repeat.
    void HandleGraphEvents();
    // Measures path's duration with a graph of its own (closing any open one); 0 or the first
    // failure.
    HRESULT ProbeDuration(const char* path);

    // The DirectShow volume for a fraction of full volume on a scale down to floor.
    static long VolumeLevel(double fraction, long floor);

    void SetMessages(int graphEvent, int endOfTitle)
    {
        m_graphEventMessage = graphEvent;
        m_endMessage = endOfTitle;
    }
    void SetRepeat(bool repeat) { m_repeat = repeat; }
    bool Repeat() const { return m_repeat; }
    int GetState() const { return m_state; }
    HRESULT LastOpenResult() const { return m_lastOpenResult; }
    // 100-ns units, read when the file opened.
    int64_t Duration() const { return m_duration; }

private:
    HRESULT ReadDuration();
    void ReleaseInterfaces();

    HWND m_window = nullptr;
    bool m_comStarted = false;
    int m_graphEventMessage = 1037;
    int m_endMessage = 0;
    bool m_repeat = false;
    int m_state = kNoGraph;
    HRESULT m_lastOpenResult = S_OK;
    int64_t m_duration = 0;
    bool m_audioOnly = true;
    double m_rate = 1.0;
    int m_fullScreen = 0;

    IGraphBuilder* m_graph = nullptr;
    IMediaControl* m_control = nullptr;
    IMediaEventEx* m_events = nullptr;
    IVideoWindow* m_videoWindow = nullptr;
    IBasicAudio* m_audio = nullptr;
    IBasicVideo* m_video = nullptr;
    IMediaSeeking* m_seeking = nullptr;
    IMediaPosition* m_position = nullptr;
};
