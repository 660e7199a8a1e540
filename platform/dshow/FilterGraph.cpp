#include "platform/dshow/FilterGraph.h"

#include "platform/dsound/QuietSoundLibraries.h"
#include "platform/win32/HostPath.h"

#include <gst/gst.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

namespace platform::dshow {

namespace {

// How long RenderFile waits for the file to preroll before it gives up on it.
constexpr GstClockTime kPrerollLimit = 5 * GST_SECOND;

// playbin's flags: audio, and volume applied by playbin itself (the sink may have none).
constexpr guint kPlayAudio = 1u << 1;
constexpr guint kPlaySoftVolume = 1u << 4;

// How long measuring a duration that the paused pipeline does not know may take. Decoding runs far
// faster than real time: a parser estimates the length after some fifty frames, a few milliseconds.
constexpr GstClockTime kMeasureLimit = 2 * GST_SECOND;

std::string Utf8Of(LPCWSTR text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return std::string();
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

// The failure a GStreamer error stands for, as a filter graph reports it.
HRESULT ResultOfError(const GError* error)
{
    if (!error)
        return E_FAIL;
    if (error->domain == GST_RESOURCE_ERROR) {
        if (error->code == GST_RESOURCE_ERROR_NOT_FOUND)
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        if (error->code == GST_RESOURCE_ERROR_OPEN_READ || error->code == GST_RESOURCE_ERROR_READ)
            return E_ACCESSDENIED;
        return E_FAIL;
    }
    if (error->domain == GST_STREAM_ERROR) {
        switch (error->code) {
        case GST_STREAM_ERROR_TYPE_NOT_FOUND:
            return VFW_E_UNKNOWN_FILE_TYPE;
        case GST_STREAM_ERROR_CODEC_NOT_FOUND:
        case GST_STREAM_ERROR_WRONG_TYPE:
            return VFW_E_UNSUPPORTED_STREAM;
        case GST_STREAM_ERROR_DECODE:
        case GST_STREAM_ERROR_DEMUX:
        case GST_STREAM_ERROR_FORMAT:
            return VFW_E_INVALID_FILE_FORMAT;
        default:
            return E_FAIL;
        }
    }
    if (error->domain == GST_CORE_ERROR && error->code == GST_CORE_ERROR_MISSING_PLUGIN)
        return VFW_E_UNSUPPORTED_STREAM;
    return E_FAIL;
}

// The failure an error message stands for (the message is released).
HRESULT ResultOfErrorMessage(GstMessage* message)
{
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const HRESULT result = ResultOfError(error);
    if (error)
        g_error_free(error);
    gst_message_unref(message);
    return result;
}

// Whether GStreamer's automatic choice finds a sink that plays: without a sound device it falls
// back to one that discards. Asked once: every automatic choice opens each candidate device, and
// some print their failure on standard error, a few lines for every title played.
bool SoundDeviceFound()
{
    static const bool found = [] {
        GstElement* probe = gst_element_factory_make("autoaudiosink", nullptr);
        if (!probe)
            return true; // no automatic choice to ask: playbin's own stays
        gst_object_ref_sink(probe);
        bool playing = false;
        if (gst_element_set_state(probe, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
            GstIterator* children = gst_bin_iterate_elements(GST_BIN(probe));
            GValue item = G_VALUE_INIT;
            if (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
                GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
                playing = factory && std::string(GST_OBJECT_NAME(factory)) != "fakesink";
            }
            g_value_unset(&item);
            gst_iterator_free(children);
        }
        gst_element_set_state(probe, GST_STATE_NULL);
        gst_object_unref(probe);
        return playing;
    }();
    return found;
}

GstElement* MakeAudioSink()
{
    const char* name = std::getenv("TM_AUDIO_SINK");
    if (!name || !*name) {
        if (SoundDeviceFound())
            return nullptr; // playbin's own choice
        name = "fakesink"; // silent, at the title's pace
    }
    GstElement* sink = gst_element_factory_make(name, nullptr);
    if (sink && g_object_class_find_property(G_OBJECT_GET_CLASS(sink), "sync"))
        g_object_set(sink, "sync", TRUE, nullptr); // play in real time, as a sound device would
    return sink;
}

// The duration of the file at uri in nanoseconds, or -1. A playbin of its own decodes the file as
// fast as it can into a sink that neither waits for the clock nor sounds, until the duration is
// known (a parser estimates it from the frames it has seen) or the file ends (the position at the
// end is its length), for at most kMeasureLimit.
gint64 MeasureDuration(const char* uri)
{
    GstElement* pipeline = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (!pipeline || !sink) {
        if (pipeline)
            gst_object_unref(gst_object_ref_sink(pipeline));
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        return -1;
    }
    gst_object_ref_sink(pipeline);
    g_object_set(sink, "sync", FALSE, nullptr);
    g_object_set(pipeline, "uri", uri, "flags", kPlayAudio, "audio-sink", sink, nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    gint64 nanoseconds = -1;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        const auto types = static_cast<GstMessageType>(
            GST_MESSAGE_DURATION_CHANGED | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_EOS | GST_MESSAGE_ERROR);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kMeasureLimit);
        for (;;) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left.count() <= 0)
                break;
            GstMessage* message = gst_bus_timed_pop_filtered(
                bus, std::chrono::duration_cast<std::chrono::nanoseconds>(left).count(), types);
            if (!message)
                break;
            const GstMessageType type = GST_MESSAGE_TYPE(message);
            gst_message_unref(message);
            if (type == GST_MESSAGE_ERROR)
                break;
            gint64 value = 0;
            if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &value) && value >= 0) {
                nanoseconds = value;
                break;
            }
            if (type == GST_MESSAGE_EOS) {
                if (gst_element_query_position(pipeline, GST_FORMAT_TIME, &value) && value >= 0)
                    nanoseconds = value;
                break;
            }
        }
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return nanoseconds;
}

} // namespace

bool FilterGraph::StartGStreamer()
{
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        platform::dsound::QuietSoundLibraries();
        started = gst_init_check(nullptr, nullptr, nullptr) != FALSE;
    });
    return started;
}

FilterGraph::FilterGraph() = default;

FilterGraph::~FilterGraph()
{
    ClosePipeline();
}

void FilterGraph::ClosePipeline()
{
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
    if (m_bus) {
        gst_bus_set_sync_handler(m_bus, nullptr, nullptr, nullptr);
        gst_object_unref(m_bus);
        m_bus = nullptr;
    }
    std::lock_guard<std::mutex> guard(m_eventLock);
    for (GstMessage* message : m_events)
        gst_message_unref(message);
    m_events.clear();
}

// The first event that arrives within wait (nanoseconds, GST_CLOCK_TIME_NONE for no limit) whose
// type is among types, or null; events of other types stay queued.
GstMessage* FilterGraph::TakeEvent(uint64_t wait, int types)
{
    std::unique_lock<std::mutex> guard(m_eventLock);
    GstMessage* found = nullptr;
    auto take = [&] {
        for (auto it = m_events.begin(); it != m_events.end(); ++it) {
            if (GST_MESSAGE_TYPE(*it) & types) {
                found = *it;
                m_events.erase(it);
                return true;
            }
        }
        return false;
    };
    if (wait == GST_CLOCK_TIME_NONE)
        m_eventArrived.wait(guard, take);
    else
        m_eventArrived.wait_for(guard, std::chrono::nanoseconds(wait), take);
    return found;
}

HRESULT FilterGraph::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown || iid == IID_IGraphBuilder)
        *object = static_cast<IGraphBuilder*>(this);
    else if (iid == IID_IMediaControl)
        *object = static_cast<IMediaControl*>(this);
    else if (iid == IID_IMediaEventEx)
        *object = static_cast<IMediaEventEx*>(this);
    else if (iid == IID_IMediaSeeking)
        *object = static_cast<IMediaSeeking*>(this);
    else if (iid == IID_IMediaPosition)
        *object = static_cast<IMediaPosition*>(this);
    else if (iid == IID_IBasicAudio)
        *object = static_cast<IBasicAudio*>(this);
    else if (iid == IID_IVideoWindow)
        *object = static_cast<IVideoWindow*>(this);
    else if (iid == IID_IBasicVideo)
        *object = static_cast<IBasicVideo*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG FilterGraph::AddRef()
{
    return ++m_refs;
}

ULONG FilterGraph::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT FilterGraph::RenderFile(LPCWSTR file, LPCWSTR)
{
    if (!file)
        return E_POINTER;
    if (m_pipeline)
        return E_UNEXPECTED; // one file per graph
    const std::string host = HostPath(Utf8Of(file));
    if (host.empty() || access(host.c_str(), F_OK) != 0)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    if (access(host.c_str(), R_OK) != 0)
        return E_ACCESSDENIED;

    GError* uriError = nullptr;
    gchar* uri = gst_filename_to_uri(host.c_str(), &uriError);
    if (!uri) {
        if (uriError)
            g_error_free(uriError);
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    }
    m_pipeline = gst_element_factory_make("playbin", nullptr);
    if (!m_pipeline) {
        g_free(uri);
        return VFW_E_UNSUPPORTED_STREAM; // the base plugins are missing
    }
    gst_object_ref_sink(m_pipeline);
    g_object_set(m_pipeline, "uri", uri, "flags", kPlayAudio | kPlaySoftVolume, nullptr);
    m_uri = uri;
    g_free(uri);
    if (GstElement* sink = MakeAudioSink())
        g_object_set(m_pipeline, "audio-sink", sink, nullptr);
    m_bus = gst_element_get_bus(m_pipeline);
    gst_bus_set_sync_handler(
        m_bus, reinterpret_cast<GstBusSyncHandler>(&FilterGraph::OnBusMessage), this, nullptr);

    HRESULT result = S_OK;
    GstStateChangeReturn change = gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    if (change == GST_STATE_CHANGE_ASYNC)
        change = gst_element_get_state(m_pipeline, nullptr, nullptr, kPrerollLimit);
    if (change == GST_STATE_CHANGE_FAILURE) {
        // A failed state change may be seen a moment before the error that caused it arrives.
        GstMessage* error = TakeEvent(GST_SECOND, GST_MESSAGE_ERROR);
        result = error ? ResultOfErrorMessage(error) : E_FAIL;
    } else if (change == GST_STATE_CHANGE_ASYNC)
        result = VFW_E_TIMEOUT;
    else {
        gint audioStreams = 0;
        g_object_get(m_pipeline, "n-audio", &audioStreams, nullptr);
        if (audioStreams <= 0)
            result = VFW_E_UNSUPPORTED_STREAM;
    }
    if (FAILED(result)) {
        ClosePipeline();
        return result;
    }
    m_position = 0;
    put_Volume(m_volume);
    return S_OK;
}

HRESULT FilterGraph::SetState(int state)
{
    if (!m_pipeline)
        return VFW_E_NOT_CONNECTED;
    // The change completes on GStreamer's threads; nothing here waits for it.
    if (gst_element_set_state(m_pipeline, static_cast<GstState>(state)) == GST_STATE_CHANGE_FAILURE)
        return E_FAIL;
    return S_OK;
}

HRESULT FilterGraph::Run()
{
    return SetState(GST_STATE_PLAYING);
}

HRESULT FilterGraph::Pause()
{
    return SetState(GST_STATE_PAUSED);
}

HRESULT FilterGraph::Stop()
{
    // Stopped holds its place like paused; the sound device stays open for the next Run.
    return SetState(GST_STATE_PAUSED);
}

int FilterGraph::OnBusMessage(GstBus*, GstMessage* message, void* data)
{
    // A message this handler drops is its own to release: GStreamer lets go of it only when it
    // passes. Kept, each would hold the element that posted it, and through the elements the
    // pipeline and its bus with the bus's pair of sockets, for the rest of the run.
    auto* self = static_cast<FilterGraph*>(data);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
        // The event is queued here, before the window hears of it: the bus itself queues a
        // message only after this handler returns, so a window quick to ask could find nothing.
        {
            std::lock_guard<std::mutex> guard(self->m_eventLock);
            self->m_events.push_back(message); // the queue takes the handler's reference
        }
        self->m_eventArrived.notify_all();
        std::lock_guard<std::mutex> guard(self->m_notifyLock);
        if (self->m_notifyWindow)
            PostMessageA(self->m_notifyWindow, self->m_notifyMessage, 0, self->m_notifyInstance);
        return GST_BUS_DROP;
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

HRESULT FilterGraph::GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout)
{
    if (!code || !param1 || !param2)
        return E_POINTER;
    *code = 0;
    *param1 = 0;
    *param2 = 0;
    if (!m_bus)
        return E_ABORT;
    const GstClockTime wait
        = timeout < 0 ? GST_CLOCK_TIME_NONE : static_cast<GstClockTime>(timeout) * GST_MSECOND;
    GstMessage* message = TakeEvent(wait, GST_MESSAGE_EOS | GST_MESSAGE_ERROR);
    if (!message)
        return E_ABORT;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        *code = EC_COMPLETE;
        gst_message_unref(message);
    } else {
        *code = EC_ERRORABORT;
        *param1 = ResultOfErrorMessage(message);
    }
    return S_OK;
}

HRESULT FilterGraph::FreeEventParams(long, LONG_PTR, LONG_PTR)
{
    return S_OK; // the parameters are plain numbers
}

HRESULT FilterGraph::SetNotifyWindow(OAHWND window, long message, LONG_PTR instance)
{
    std::lock_guard<std::mutex> guard(m_notifyLock);
    m_notifyWindow = reinterpret_cast<HWND>(window);
    m_notifyMessage = static_cast<UINT>(message);
    m_notifyInstance = instance;
    return S_OK;
}

HRESULT FilterGraph::SetTimeFormat(const GUID* format)
{
    if (!format)
        return E_POINTER;
    return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : E_NOTIMPL;
}

HRESULT FilterGraph::GetDuration(LONGLONG* duration)
{
    if (!duration)
        return E_POINTER;
    *duration = 0;
    if (!m_pipeline)
        return E_FAIL;
    gint64 nanoseconds = 0;
    if (!gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &nanoseconds) || nanoseconds < 0) {
        // A stream that learns its length from its frames (an MP3 without a header that gives it)
        // does not know it while paused: the file is measured once on a pipeline of its own.
        if (!m_measured) {
            m_measured = true;
            m_measuredDuration = MeasureDuration(m_uri.c_str());
        }
        nanoseconds = m_measuredDuration;
        if (nanoseconds < 0)
            return E_FAIL;
    }
    *duration = nanoseconds / 100;
    return S_OK;
}

HRESULT FilterGraph::GetCurrentPosition(LONGLONG* position)
{
    if (!position)
        return E_POINTER;
    gint64 nanoseconds = 0;
    // While a seek settles the pipeline has no position: the last known one stands.
    if (m_pipeline && gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &nanoseconds)
        && nanoseconds >= 0)
        m_position = nanoseconds / 100;
    *position = m_position;
    return m_pipeline ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT FilterGraph::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG*, DWORD)
{
    if (!m_pipeline)
        return VFW_E_NOT_CONNECTED;
    if ((currentFlags & 0x3) != AM_SEEKING_AbsolutePositioning)
        return currentFlags == AM_SEEKING_NoPositioning ? S_OK : E_NOTIMPL;
    if (!current)
        return E_POINTER;
    // In nanoseconds, the place must still be a number.
    if (*current > INT64_MAX / 100)
        return E_INVALIDARG;
    const LONGLONG target = *current < 0 ? 0 : *current;
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, flags, target * 100)) {
        // A pipeline in the middle of a state change may refuse the seek: let the change settle
        // (briefly) and ask once more.
        gst_element_get_state(m_pipeline, nullptr, nullptr, 100 * GST_MSECOND);
        if (!gst_element_seek_simple(m_pipeline, GST_FORMAT_TIME, flags, target * 100))
            return E_FAIL;
    }
    m_position = target;
    return S_OK;
}

HRESULT FilterGraph::put_Volume(long volume)
{
    if (volume > 0 || volume < -10000)
        return E_INVALIDARG;
    m_volume = volume;
    if (m_pipeline) {
        // Hundredths of a decibel to an amplitude factor; the bottom of the scale is silence.
        const double factor = volume <= -10000 ? 0.0 : std::pow(10.0, volume / 2000.0);
        g_object_set(m_pipeline, "volume", factor, nullptr);
    }
    return S_OK;
}

HRESULT FilterGraph::get_Volume(long* volume)
{
    if (!volume)
        return E_POINTER;
    *volume = m_volume;
    return S_OK;
}

HRESULT FilterGraph::get_Visible(long*)
{
    return E_NOINTERFACE;
}

} // namespace platform::dshow
