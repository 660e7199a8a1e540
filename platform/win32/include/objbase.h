#pragma once
// COM's start and end per thread, and object creation. The only creatable class is DirectShow's
// filter graph (dshow.h).

#include "unknwn.h"

#define COINIT_MULTITHREADED 0x0
#define COINIT_APARTMENTTHREADED 0x2

#define CLSCTX_INPROC_SERVER 0x1

// S_OK the first time on a thread, S_FALSE when the thread had already started COM; every call
// that succeeds needs its CoUninitialize.
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD flags);
void CoUninitialize();

// REGDB_E_CLASSNOTREG for a class the layer does not offer; E_NOINTERFACE when the object has no
// such interface. C linkage, as COM's entry points have, so that a test program can stand in for
// it at link time.
STDAPI CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);

#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
