#pragma once
// The filter graph over a GStreamer playbin that plays sound only. RenderFile prerolls the file
// (bounded in time), so an unplayable file fails there with a classified code and a position set
// right after it takes effect. End of stream and errors are posted to the notify window from
// GStreamer's threads and taken off the pipeline's bus, without waiting, by GetEvent. A duration
// that the paused pipeline does not know is measured silently on a pipeline of its own.
//
// The audio sink is GStreamer's automatic choice, or the element that TM_AUDIO_SINK names (tests
// use "fakesink", which keeps real time without a sound device). Where the automatic choice finds
// no sound device (asked once a process), titles play silently to "fakesink" at their own pace.

#include <dshow.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace platform::dshow {

class FilterGraph final : public IGraphBuilder,
                          public IMediaControl,
                          public IMediaEventEx,
                          public IMediaSeeking,
                          public IMediaPosition,
                          public IBasicAudio,
                          public IVideoWindow,
                          public IBasicVideo {
public:
    // Starts GStreamer once per process; false when it cannot start.
    static bool StartGStreamer();

    FilterGraph();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR file, LPCWSTR playList) override;

    HRESULT STDMETHODCALLTYPE Run() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Stop() override;

    HRESULT STDMETHODCALLTYPE GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout) override;
    HRESULT STDMETHODCALLTYPE FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) override;
    HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND window, long message, LONG_PTR instance) override;

    HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override;
    HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override;
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* position) override;
    HRESULT STDMETHODCALLTYPE SetPositions(
        LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) override;

    HRESULT STDMETHODCALLTYPE put_Volume(long volume) override;
    HRESULT STDMETHODCALLTYPE get_Volume(long* volume) override;

    HRESULT STDMETHODCALLTYPE get_Visible(long* visible) override;

private:
    ~FilterGraph();
    // Runs on GStreamer's threads for every bus message: posts the notice of events.
    static int OnBusMessage(GstBus* bus, GstMessage* message, void* self);
    HRESULT SetState(int state);
    void ClosePipeline();
    GstMessage* TakeEvent(uint64_t wait, int types);

    std::atomic<ULONG> m_refs {1};
    GstElement* m_pipeline = nullptr;
    GstBus* m_bus = nullptr;
    std::string m_uri;
    LONGLONG m_position = 0; // 100 ns, the last known
    // A duration that the pipeline does not know, measured once when first asked for (ns, -1 when
    // it could not be).
    bool m_measured = false;
    int64_t m_measuredDuration = -1;
    long m_volume = 0;

    // End-of-stream and error messages, in arrival order, until GetEvent takes them.
    std::mutex m_eventLock;
    std::condition_variable m_eventArrived;
    std::deque<GstMessage*> m_events;

    std::mutex m_notifyLock;
    HWND m_notifyWindow = nullptr;
    UINT m_notifyMessage = 0;
    LONG_PTR m_notifyInstance = 0;
};

} // namespace platform::dshow
