/*
 * Gives Linux builds the Windows base types, handles, geometry structs and word, byte and colour
 * macros, with no calling-convention decoration. The typedefs fix exact widths with <cstdint>,
 * while the pointer-sized ones follow the platform. The static_assert at the end stops the build
 * if a size changes.
 */
#pragma once
// Base types of the Windows interfaces, with the sizes the file layouts depend on:
// BYTE 1, WORD 2, DWORD/UINT/BOOL/LONG 4 bytes, whatever the Linux data model says.

#include <cstddef>
#include <cstdint>

#define WINAPI
#define CALLBACK
#define APIENTRY
#define STDMETHODCALLTYPE
// The calling-convention macros expand to nothing, so STDAPI only gives C linkage and an HRESULT
// result.
#define STDAPI extern "C" HRESULT

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define MAX_PATH 260

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef uint64_t DWORD64;
typedef uint64_t ULONGLONG;
typedef int64_t LONGLONG;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
// BOOL is a 4-byte int, but BOOLEAN is a single byte.
typedef int BOOL;
typedef BYTE BOOLEAN;
typedef float FLOAT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef char16_t WCHAR; // UTF-16 code unit, as on Windows
typedef void VOID;
typedef size_t SIZE_T;
// These follow the pointer width, unlike LONG and DWORD, which stay 4 bytes.
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;

typedef BYTE* PBYTE;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef int* LPINT;
typedef void* LPVOID;
typedef void* PVOID;
typedef const void* LPCVOID;
typedef CHAR* LPSTR;
typedef CHAR* PSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* PCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef void* HANDLE;

// Handles are distinct pointer types so that a window cannot be passed as a brush.
#define TM_DECLARE_HANDLE(name)                                                                              \
    struct name##__;                                                                                         \
    typedef name##__* name
TM_DECLARE_HANDLE(HWND);
TM_DECLARE_HANDLE(HINSTANCE);
TM_DECLARE_HANDLE(HICON);
TM_DECLARE_HANDLE(HMENU);
TM_DECLARE_HANDLE(HACCEL);
TM_DECLARE_HANDLE(HDC);
TM_DECLARE_HANDLE(HBRUSH);
TM_DECLARE_HANDLE(HPEN);
TM_DECLARE_HANDLE(HFONT);
TM_DECLARE_HANDLE(HBITMAP);
TM_DECLARE_HANDLE(HRGN);
TM_DECLARE_HANDLE(HKEY);
TM_DECLARE_HANDLE(HRSRC);
TM_DECLARE_HANDLE(HMONITOR);
TM_DECLARE_HANDLE(HKL);
TM_DECLARE_HANDLE(HIMC);
TM_DECLARE_HANDLE(HIMCC);
// HGDIOBJ is void*, so any handle declared above converts to it implicitly, as SelectObject and
// DeleteObject take it.
typedef void* HGDIOBJ;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
// HCURSOR is the same type as HICON, so overloads cannot tell them apart.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;

typedef int(CALLBACK* FARPROC)();

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

struct POINT {
    LONG x;
    LONG y;
};
typedef POINT* LPPOINT;

struct SIZE {
    LONG cx;
    LONG cy;
};
typedef SIZE* LPSIZE;

// LowPart sits at the lower address, so it holds QuadPart's low 32 bits only on little-endian
// targets.
union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    LONGLONG QuadPart;
};

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
};

// Each argument is masked before shifting, so extra bits drop out: MAKEWORD(0x34, 0x12) is 0x1234,
// and MAKEWORD(0x134, 0x12) is also 0x1234.
#define MAKEWORD(lo, hi)                                                                                     \
    ((WORD)(((BYTE)((DWORD_PTR)(lo)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(hi)&0xff))) << 8))
// MAKELONG(1, 2) is 0x00020001.
#define MAKELONG(lo, hi)                                                                                     \
    ((LONG)(((WORD)((DWORD_PTR)(lo)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(hi)&0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
// Only bits 16 to 31 are taken, even from a 64-bit argument.
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))

// COLORREF is 0x00BBGGRR: red in the low byte.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
// The cast to WORD drops blue before the shift leaves green in the low byte.
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

// These expand to memset and memcpy, so the including file needs <cstring>.
#define ZeroMemory(p, n) memset((p), 0, (n))
#define CopyMemory(d, s, n) memcpy((d), (s), (n))
// The count comes before the fill value, the reverse of memset's order.
#define FillMemory(p, n, v) memset((p), (v), (n))

static_assert(sizeof(BYTE) == 1 && sizeof(WORD) == 2 && sizeof(DWORD) == 4 && sizeof(UINT) == 4
        && sizeof(BOOL) == 4 && sizeof(LONG) == 4,
    "file layouts rely on these sizes");
