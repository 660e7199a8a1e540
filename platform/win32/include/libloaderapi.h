#pragma once
// Run-time loading of libraries. There are no loadable files: LoadLibraryA finds a library in the
// layer's table of built-in modules (platform/win32/kernel/BuiltinModules.h) by file name, without
// regard to case, ignoring any folder part and adding ".dll" when the name has no extension.
// Unknown names fail with ERROR_MOD_NOT_FOUND.

#include "windef.h"
#include "winerror.h"

HMODULE LoadLibraryA(LPCSTR fileName);
// NULL with ERROR_PROC_NOT_FOUND when the module has no such export.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);
// NULL: the program's own module (its resources, class registration). Otherwise a loaded built-in
// module, or NULL with ERROR_MOD_NOT_FOUND.
HMODULE GetModuleHandleA(LPCSTR moduleName);

// ---- resources of the program module (platform/win32/kernel/ModuleResources.h registers them)

// Also offered by winuser.h; whichever header comes first defines them.
#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#endif
#ifndef RT_RCDATA
#define RT_RCDATA MAKEINTRESOURCEA(10)
#endif

// Types and names are integer ids (MAKEINTRESOURCEA) or strings (matched without regard to case).
// A null module means the program's. "Not found" is a normal answer: NULL with
// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
