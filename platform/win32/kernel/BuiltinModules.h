#pragma once
// The table of built-in modules behind LoadLibraryA, GetProcAddress, FreeLibrary and
// GetModuleHandleA. There are no library files: a "library" is a name and a set of exports.
//
// "SHFolder.dll" (export "SHGetFolderPathA") is always in the table. Other parts of the layer add
// their modules with RegisterBuiltinModule before the program loads them (for example from the
// code that sets that part of the layer up), or by adding a line to the list at the top of
// platform/win32/kernel/Modules.cpp.

#include <windef.h>

#include <initializer_list>

namespace platform {

struct BuiltinExport {
    const char* name; // matched exactly, like GetProcAddress on Windows
    // Any function. Casting through void (*)() keeps -Wcast-function-type quiet both ways:
    // reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&Function)).
    FARPROC proc;
};

// Adds a module, or more exports to a module of that name (names are matched without regard to
// case, ".dll" added when there is no extension). Strings must live as long as the program.
void RegisterBuiltinModule(const char* fileName, std::initializer_list<BuiltinExport> exports);

// The handle GetModuleHandleA(NULL) answers: the program's own module.
HMODULE ProgramModule();

} // namespace platform
