/*
 * Owns one DirectShow filter graph at a time and the interfaces queried from it: Open builds and
 * runs it, the transport calls act on it, and Close or ReleaseInterfaces drop it. m_state is
 * tracked alongside the graph. The graph's events reach HandleGraphEvents through the window
 * message given to SetNotifyWindow. ProbeDuration reuses the same interface fields, so it closes
 * any playing title.
 */
#include "ui/app/MediaPlayer.h"

#include <vector>

namespace {

template <class T>
void ReleaseInterface(T*& object)
{
    if (object) {
        // Nulling after Release lets Close, Open and the destructor call this on the same field
        // more than once.
        object->Release();
        object = nullptr;
    }
}

// The path as UTF-16 in the narrow code page the program's text uses.
std::vector<WCHAR> WidePath(const char* path)
{
    const int size = MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, nullptr, 0);
    // When the conversion fails, the result is a single zero, an empty path.
    std::vector<WCHAR> wide(static_cast<size_t>(size > 0 ? size : 1), 0);
    if (size > 0)
        MultiByteToWideChar(CP_THREAD_ACP, 0, path, -1, wide.data(), size);
    return wide;
}

} // namespace

MediaPlayer::~MediaPlayer()
{
    ReleaseInterfaces();
    if (m_comStarted)
        CoUninitialize();
}

long MediaPlayer::VolumeLevel(double fraction, long floor)
{
    long level = floor;
    if (fraction != 0.0)
        level = static_cast<long>((1.0 - 1.5707964 * fraction) * floor * 0.5);
    if (level > 0)
        level = 0;
    // Any level at or under floor, including the one for fraction 0, becomes -10000 whatever floor
    // is.
    if (level <= floor)
        level = -10000;
    return level;
}

bool MediaPlayer::Init(HWND window, bool initCom)
{
    m_window = window;
    if (!window)
        return false;
    if (!initCom)
        return true;
    // CoInitializeEx gives S_FALSE when COM is already started on this thread, so the destructor
    // undoes only a start made here.
    m_comStarted = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_OK;
    return m_comStarted;
}

bool MediaPlayer::Open(const char* path)
{
    if (m_graph)
        Close();
    m_state = kStopped;
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
        reinterpret_cast<void**>(&m_graph));
    if (SUCCEEDED(hr))
        hr = m_graph->RenderFile(WidePath(path ? path : "").data(), nullptr);
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&m_control));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&m_events));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IMediaPosition, reinterpret_cast<void**>(&m_position));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&m_videoWindow));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void**>(&m_video));
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_audio));
    // Each step runs only if all before it succeeded; interfaces obtained before a failure stay
    // held until the next Open, Close or the destructor.
    if (FAILED(hr)) {
        m_lastOpenResult = hr;
        return false;
    }

    long visible = 0;
    // The title counts as sound only unless both video interfaces exist and get_Visible answers
    // with something other than E_NOINTERFACE.
    m_audioOnly = !(m_videoWindow && m_video && m_videoWindow->get_Visible(&visible) != E_NOINTERFACE);
    m_events->SetNotifyWindow(reinterpret_cast<OAHWND>(m_window), m_graphEventMessage, 0);
    ReadDuration();
    m_rate = 1.0;
    m_fullScreen = 0;
    // Run can return S_FALSE while the graph is still changing state, so Open may report false
    // with the state already kRunning.
    hr = m_control->Run();
    m_state = kRunning;
    m_lastOpenResult = hr;
    return hr == S_OK;
}

HRESULT MediaPlayer::ReadDuration()
{
    if (!m_seeking)
        return E_NOINTERFACE;
    // Media time is in 100-ns units; on any failure m_duration keeps its previous value.
    HRESULT hr = m_seeking->SetTimeFormat(&TIME_FORMAT_MEDIA_TIME);
    if (SUCCEEDED(hr)) {
        LONGLONG duration = 0;
        hr = m_seeking->GetDuration(&duration);
        if (SUCCEEDED(hr))
            m_duration = duration;
    }
    return hr;
}

void MediaPlayer::Close()
{
    m_duration = 0;
    m_audioOnly = true;
    if (m_control)
        m_control->Stop();
    ReleaseInterfaces();
    m_state = kNoGraph;
}

void MediaPlayer::ReleaseInterfaces()
{
    // Detaching the window first stops notifications for a graph that is about to go away.
    if (m_events)
        m_events->SetNotifyWindow(0, 0, 0);
    ReleaseInterface(m_control);
    ReleaseInterface(m_events);
    ReleaseInterface(m_seeking);
    ReleaseInterface(m_position);
    ReleaseInterface(m_videoWindow);
    ReleaseInterface(m_video);
    ReleaseInterface(m_audio);
    ReleaseInterface(m_graph);
}

void MediaPlayer::TogglePause()
{
    if (!m_control)
        return;
    if (m_state == kRunning) {
        m_control->Pause();
        m_state = kPaused;
    } else if (m_state == kStopped || m_state == kPaused) {
        m_control->Run();
        m_state = kRunning;
    }
}

void MediaPlayer::Rewind()
{
    if (!m_control || (m_state != kRunning && m_state != kPaused))
        return;
    m_control->Stop();
    SetPosition(0);
    m_control->Pause();
}

HRESULT MediaPlayer::SetVolume(double fraction, long floor)
{
    if (!m_graph || !m_audio)
        return 0;
    return m_audio->put_Volume(VolumeLevel(fraction, floor));
}

int64_t MediaPlayer::GetPosition()
{
    LONGLONG position = 0;
    if (m_seeking && FAILED(m_seeking->GetCurrentPosition(&position)))
        position = 0;
    return position;
}

void MediaPlayer::SetPosition(int64_t position)
{
    if (!m_seeking)
        return;
    // A place the title does not have (from a damaged settings record, say) is its start.
    if (position < 0 || (m_duration > 0 && position > m_duration))
        position = 0;
    LONGLONG current = position;
    m_seeking->SetPositions(&current, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

void MediaPlayer::HandleGraphEvents()
{
    if (!m_events)
        return;
    long code = 0;
    LONG_PTR first = 0;
    LONG_PTR second = 0;
    // A zero timeout makes GetEvent fail once the queue is empty, so the loop takes what is
    // waiting without blocking; each event's parameters are freed before acting on it.
    while (m_events && SUCCEEDED(m_events->GetEvent(&code, &first, &second, 0))) {
        m_events->FreeEventParams(code, first, second);
        if (code == EC_COMPLETE && m_repeat) {
            LONGLONG start = 0;
            if (FAILED(m_seeking->SetPositions(
                    &start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning))) {
                // If seeking back to the start fails, stopping and running again restarts the
                // title; a failure there ends the loop with later events still queued.
                if (FAILED(m_control->Stop()) || FAILED(m_control->Run()))
                    return;
            }
        } else if (code == EC_COMPLETE || code == EC_ERRORABORT) {
            // A title that cannot go on ends like one that played out, so the list moves on.
            if (m_endMessage)
                PostMessageA(m_window, static_cast<UINT>(m_endMessage), 0, 0);
            else
                Rewind();
        }
    }
}

HRESULT MediaPlayer::ProbeDuration(const char* path)
{
    if (m_graph)
        Close();
    HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
        reinterpret_cast<void**>(&m_graph));
    if (SUCCEEDED(hr))
        hr = m_graph->RenderFile(WidePath(path ? path : "").data(), nullptr);
    if (SUCCEEDED(hr))
        hr = m_graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(&m_seeking));
    if (SUCCEEDED(hr))
        hr = ReadDuration();
    // No graph or interface is left behind; only m_duration carries the measurement.
    ReleaseInterfaces();
    // Success codes such as S_FALSE are reported as 0.
    return FAILED(hr) ? hr : 0;
}
