// LoadLibraryA and friends over the table of built-in modules.

#include "platform/win32/kernel/BuiltinModules.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>
#include <shlobj.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

struct Module {
    std::string fileName; // as first registered
    std::vector<BuiltinExport> exports;
    int loadCount = 0;
};

struct ModuleTable {
    std::mutex mutex;
    std::vector<std::unique_ptr<Module>> modules;
    Module program; // GetModuleHandleA(NULL): holds resources, exports nothing
};

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The key a module is known by: the file name without folder, lower-cased, ".dll" added when it
// has no extension (a trailing "." means "no extension" and is dropped, as on Windows).
std::string ModuleKey(const char* fileName)
{
    std::string name = fileName;
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    else if (name.find('.') == std::string::npos)
        name += ".dll";
    for (char& c : name)
        c = FoldAscii(c);
    return name;
}

Module* FindModule(ModuleTable& table, const std::string& key)
{
    for (auto& module : table.modules) {
        if (ModuleKey(module->fileName.c_str()) == key)
            return module.get();
    }
    return nullptr;
}

void AddExports(ModuleTable& table, const char* fileName, std::initializer_list<BuiltinExport> exports)
{
    Module* module = FindModule(table, ModuleKey(fileName));
    if (!module) {
        table.modules.push_back(std::make_unique<Module>());
        module = table.modules.back().get();
        module->fileName = fileName;
    }
    module->exports.insert(module->exports.end(), exports.begin(), exports.end());
}

ModuleTable& Table()
{
    // Built on first use and never destroyed, so globals may load and free modules at any time.
    static ModuleTable* table = [] {
        auto* t = new ModuleTable();
        t->program.fileName = "<program>";
        // The modules every program has. Parts of the layer with their own modules add them here or
        // call RegisterBuiltinModule.
        AddExports(*t, "SHFolder.dll",
            {{"SHGetFolderPathA",
                reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&SHGetFolderPathA))}});
        return t;
    }();
    return *table;
}

Module* LiveModule(ModuleTable& table, HMODULE handle)
{
    for (auto& module : table.modules) {
        if (reinterpret_cast<HMODULE>(module.get()) == handle)
            return module->loadCount > 0 ? module.get() : nullptr;
    }
    return nullptr;
}

} // namespace

void RegisterBuiltinModule(const char* fileName, std::initializer_list<BuiltinExport> exports)
{
    if (!fileName || !*fileName)
        return;
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    AddExports(table, fileName, exports);
}

HMODULE ProgramModule()
{
    return reinterpret_cast<HMODULE>(&Table().program);
}

} // namespace platform

HMODULE LoadLibraryA(LPCSTR fileName)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    platform::ModuleTable& table = platform::Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    platform::Module* module = platform::FindModule(table, platform::ModuleKey(fileName));
    if (!module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++module->loadCount;
    return reinterpret_cast<HMODULE>(module);
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR procName)
{
    platform::ModuleTable& table = platform::Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (handle == platform::ProgramModule() || !handle) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    platform::Module* module = platform::LiveModule(table, handle);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Lookups by ordinal (a small integer in place of the name) find nothing: no module has any.
    if (procName && !IS_INTRESOURCE(procName)) {
        for (const platform::BuiltinExport& entry : module->exports) {
            if (std::strcmp(entry.name, procName) == 0)
                return entry.proc;
        }
    }
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE handle)
{
    platform::ModuleTable& table = platform::Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    platform::Module* module = platform::LiveModule(table, handle);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --module->loadCount;
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return platform::ProgramModule();
    platform::ModuleTable& table = platform::Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    platform::Module* module = platform::FindModule(table, platform::ModuleKey(moduleName));
    if (!module || module->loadCount == 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HMODULE>(module);
}
