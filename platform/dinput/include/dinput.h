#pragma once
// DirectInput 8 as the saver uses it: the action map configured on every attached device (the
// system keyboard and mouse; nothing reads them), and the system keyboard whose cooperative level
// can switch off the Windows key. That switch grabs the keyboard (SDL's keyboard grab) while the
// window has the focus, so the desktop does not see the Windows key; where the desktop does not
// allow a grab (no native window, some Wayland compositors) it does nothing.

#include <objbase.h>
#include <windows.h>

#define DIRECTINPUT_VERSION 0x0800

#define DISCL_EXCLUSIVE 0x1
#define DISCL_NONEXCLUSIVE 0x2
#define DISCL_FOREGROUND 0x4
#define DISCL_BACKGROUND 0x8
#define DISCL_NOWINKEY 0x10

#define DIEDBSFL_ATTACHEDONLY 0x0
#define DIA_APPFIXED 0x10
#define DIENUM_STOP 0
#define DIENUM_CONTINUE 1
#define DIPH_DEVICE 0

#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_NOTINITIALIZED ((HRESULT)0x80070015L)
#define DIERR_OLDDIRECTINPUTVERSION ((HRESULT)0x8007047EL)
#define DIERR_DEVICENOTREG REGDB_E_CLASSNOTREG
#define DIERR_UNSUPPORTED E_NOTIMPL

struct DIACTIONA {
    UINT_PTR uAppData;
    DWORD dwSemantic;
    DWORD dwFlags;
    LPCSTR lptszActionName;
    GUID guidInstance;
    DWORD dwObjID;
    DWORD dwHow;
};
typedef DIACTIONA* LPDIACTIONA;

struct DIACTIONFORMATA {
    DWORD dwSize;
    DWORD dwActionSize;
    DWORD dwDataSize;
    DWORD dwNumActions;
    LPDIACTIONA rgoAction;
    GUID guidActionMap;
    DWORD dwGenre;
    DWORD dwBufferSize;
    LONG lAxisMin;
    LONG lAxisMax;
    HINSTANCE hInstString;
    FILETIME ftTimeStamp;
    DWORD dwCRC;
    CHAR tszActionMap[MAX_PATH];
};
typedef DIACTIONFORMATA* LPDIACTIONFORMATA;

struct DIDEVICEINSTANCEA {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    CHAR tszInstanceName[MAX_PATH];
    CHAR tszProductName[MAX_PATH];
};
typedef DIDEVICEINSTANCEA* LPDIDEVICEINSTANCEA;
typedef const DIDEVICEINSTANCEA* LPCDIDEVICEINSTANCEA;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
typedef DIPROPHEADER* LPDIPROPHEADER;
typedef const DIPROPHEADER* LPCDIPROPHEADER;

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

// Device properties.
extern const GUID DIPROP_DEADZONE;

struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    void* rgodf;
};
typedef const DIDATAFORMAT* LPCDIDATAFORMAT;
extern const DIDATAFORMAT c_dfDIKeyboard;

extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;
extern const IID IID_IDirectInput8A;

struct IDirectInputDevice8A : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Acquire() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unacquire() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperty(REFGUID property, LPDIPROPHEADER header) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildActionMap(LPDIACTIONFORMATA format, LPCSTR user, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetActionMap(LPDIACTIONFORMATA format, LPCSTR user, DWORD flags) = 0;
};
typedef IDirectInputDevice8A* LPDIRECTINPUTDEVICE8A;

typedef BOOL(CALLBACK* LPDIENUMDEVICESBYSEMANTICSCBA)(
    LPCDIDEVICEINSTANCEA instance, LPDIRECTINPUTDEVICE8A device, DWORD flags, DWORD remaining, LPVOID data);

struct IDirectInput8A : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(
        REFGUID guid, LPDIRECTINPUTDEVICE8A* device, LPUNKNOWN outer)
        = 0;
    // Calls back for the system keyboard and mouse, each with a device made for the call (the
    // callback AddRefs it to keep it).
    virtual HRESULT STDMETHODCALLTYPE EnumDevicesBySemantics(LPCSTR user, LPDIACTIONFORMATA format,
        LPDIENUMDEVICESBYSEMANTICSCBA callback, LPVOID data, DWORD flags)
        = 0;
};
typedef IDirectInput8A* LPDIRECTINPUT8A;

HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID iid, LPVOID* object, LPUNKNOWN outer);
