#pragma once
// DirectSound 8 as the sound service uses it: the device opened on a window with a primary buffer
// whose format sets the output (SDL audio underneath). Nothing is ever played through it.

#include <objbase.h>
#include <windows.h>

#define DSSCL_NORMAL 0x1
#define DSSCL_PRIORITY 0x2

#define DSBCAPS_PRIMARYBUFFER 0x1

#define DSCAPS_PRIMARYMONO 0x1
#define DSCAPS_PRIMARYSTEREO 0x2
#define DSCAPS_PRIMARY8BIT 0x4
#define DSCAPS_PRIMARY16BIT 0x8

#define WAVE_FORMAT_PCM 1

#define DSERR_NODRIVER ((HRESULT)0x88780078L)
#define DSERR_INVALIDPARAM E_INVALIDARG
#define DSERR_UNSUPPORTED E_NOTIMPL
#define DSERR_BADFORMAT ((HRESULT)0x88780064L)

struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
typedef WAVEFORMATEX* LPWAVEFORMATEX;
typedef const WAVEFORMATEX* LPCWAVEFORMATEX;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};
typedef const DSBUFFERDESC* LPCDSBUFFERDESC;

struct DSCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwMinSecondarySampleRate;
    DWORD dwMaxSecondarySampleRate;
    DWORD dwPrimaryBuffers;
    DWORD dwReserved[19];
};
typedef DSCAPS* LPDSCAPS;

struct IDirectSoundBuffer : public IUnknown {
    // The primary buffer's format is the output format: the sound device opens with it.
    virtual HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX format) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFormat(LPWAVEFORMATEX format, DWORD size, LPDWORD written) = 0;
};
typedef IDirectSoundBuffer* LPDIRECTSOUNDBUFFER;

struct IDirectSound8 : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) = 0;
    // Only the primary buffer is offered.
    virtual HRESULT STDMETHODCALLTYPE CreateSoundBuffer(
        LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer, LPUNKNOWN outer)
        = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCaps(LPDSCAPS caps) = 0;
};
typedef IDirectSound8* LPDIRECTSOUND8;

// The default sound device (device must be null). DSERR_NODRIVER when the machine has none (SDL's
// dummy driver counts as none); that is said once on standard error.
HRESULT DirectSoundCreate8(const GUID* device, LPDIRECTSOUND8* sound, LPUNKNOWN outer);
