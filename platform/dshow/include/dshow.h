#pragma once
// DirectShow as the music player uses it: a filter graph that renders one local audio file and
// offers its control, events, seeking and volume. The graph plays sound only; its video window
// interfaces exist but report that there is no video.

#include <objbase.h>
#include <windows.h>

typedef LONG_PTR OAHWND;
typedef long OAEVENT;
typedef LONGLONG REFTIME_100NS;

// Events taken with IMediaEventEx::GetEvent.
#define EC_COMPLETE 0x01 // the stream played to its end
#define EC_ERRORABORT 0x03 // playback stopped on an error; the first parameter is its HRESULT

// IMediaSeeking::SetPositions flags.
#define AM_SEEKING_NoPositioning 0x0
#define AM_SEEKING_AbsolutePositioning 0x1

// Failures of RenderFile and of playback.
#define VFW_E_INVALID_FILE_FORMAT ((HRESULT)0x8004022FL)
#define VFW_E_UNKNOWN_FILE_TYPE ((HRESULT)0x80040240L)
#define VFW_E_UNSUPPORTED_STREAM ((HRESULT)0x80040265L)
#define VFW_E_NOT_CONNECTED ((HRESULT)0x80040209L)
#define VFW_E_TIMEOUT ((HRESULT)0x8004022EL)

extern const CLSID CLSID_FilterGraph;
extern const IID IID_IGraphBuilder;
extern const IID IID_IMediaControl;
extern const IID IID_IMediaEventEx;
extern const IID IID_IMediaSeeking;
extern const IID IID_IMediaPosition;
extern const IID IID_IBasicAudio;
extern const IID IID_IVideoWindow;
extern const IID IID_IBasicVideo;
// The 100-ns media time format of IMediaSeeking.
extern const GUID TIME_FORMAT_MEDIA_TIME;

struct IGraphBuilder : public IUnknown {
    // Builds the graph that plays the file (a UTF-16 path, "\" or "/" separators) and readies it,
    // stopped at its start. A file that cannot be played answers its failure: a missing or unreadable
    // file E_FAIL-style codes, a file of no known type VFW_E_UNKNOWN_FILE_TYPE, one without a
    // playable audio stream VFW_E_UNSUPPORTED_STREAM, a damaged one VFW_E_INVALID_FILE_FORMAT.
    virtual HRESULT STDMETHODCALLTYPE RenderFile(LPCWSTR file, LPCWSTR playList) = 0;
};

struct IMediaControl : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Run() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    // Stops where it is; Run goes on from there unless the position is set.
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
};

struct IMediaEventEx : public IUnknown {
    // The next waiting event; E_ABORT when none arrives within timeout milliseconds (0: none
    // waiting now).
    virtual HRESULT STDMETHODCALLTYPE GetEvent(long* code, LONG_PTR* param1, LONG_PTR* param2, long timeout)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE FreeEventParams(long code, LONG_PTR param1, LONG_PTR param2) = 0;
    // Each event also posts message to the window (from the graph's own threads); a null window
    // stops the notices.
    virtual HRESULT STDMETHODCALLTYPE SetNotifyWindow(OAHWND window, long message, LONG_PTR instance) = 0;
};

struct IMediaSeeking : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* position) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPositions(
        LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags)
        = 0;
};

// Held beside IMediaSeeking; the player calls nothing on it.
struct IMediaPosition : public IUnknown { };

struct IBasicAudio : public IUnknown {
    // Hundredths of a decibel, -10000 (silent) to 0 (full).
    virtual HRESULT STDMETHODCALLTYPE put_Volume(long volume) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Volume(long* volume) = 0;
};

struct IVideoWindow : public IUnknown {
    // E_NOINTERFACE: the graph has no video renderer.
    virtual HRESULT STDMETHODCALLTYPE get_Visible(long* visible) = 0;
};

// Held when the graph shows video, which it never does.
struct IBasicVideo : public IUnknown { };
