// Resources of the program module, from the table the program's code registers.

#include "platform/win32/kernel/BuiltinModules.h"
#include "platform/win32/kernel/ModuleResources.h"

#include <errhandlingapi.h>
#include <libloaderapi.h>

#include <cstdlib>
#include <list>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

// A resource type or name: an integer id, or a string compared without regard to case.
struct ResourceId {
    bool isInteger = false;
    WORD integer = 0;
    std::string text; // lower-cased

    // Builds an id from a MAKEINTRESOURCEA value, a "#digits" string or a plain name, so
    // MAKEINTRESOURCEA(10) and "#10" both give the integer id 10 and compare equal.
    static ResourceId From(LPCSTR id)
    {
        ResourceId result;
        if (IS_INTRESOURCE(id)) {
            result.isInteger = true;
            // IS_INTRESOURCE holds only when the bits above the low 16 are zero, so the WORD keeps
            // the whole id.
            result.integer = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(id));
            return result;
        }
        // "#123" names the integer id 123, as on Windows.
        if (id[0] == '#' && id[1]) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(id + 1, &end, 10);
            // Every character after "#" must be a digit that strtoul consumes and the value must
            // fit a WORD: "#123" becomes 123, while "#12a" or "#70000" falls through and is kept
            // as text.
            if (*end == 0 && value <= 0xFFFF) {
                result.isInteger = true;
                result.integer = static_cast<WORD>(value);
                return result;
            }
        }
        // Only ASCII letters are lowered, so "Logo" and "LOGO" match while other bytes must match
        // exactly.
        for (const char* p = id; *p; ++p)
            result.text += (*p >= 'A' && *p <= 'Z') ? static_cast<char>(*p - 'A' + 'a') : *p;
        return result;
    }

    bool operator==(const ResourceId& other) const
    {
        // An integer id never equals a text id, and each kind compares only its own field.
        return isInteger == other.isInteger && (isInteger ? integer == other.integer : text == other.text);
    }
};

// One registered resource; its address in the list is the HRSRC that FindResourceA hands out.
struct Resource {
    ResourceId type;
    ResourceId name;
    std::vector<BYTE> data;
};

std::mutex g_mutex;
std::list<Resource>& Resources()
{
    static auto* resources = new std::list<Resource>(); // addresses stay put: they are the handles
    return *resources;
}

// A null module and the handle ProgramModule gives both mean the program; every built-in module
// handle is refused.
bool IsProgram(HMODULE module)
{
    return !module || module == ProgramModule();
}

} // namespace

void RegisterResource(LPCSTR type, LPCSTR name, const void* data, DWORD size)
{
    // Null data is accepted only with size 0, which registers an empty resource.
    if (!type || !name || (!data && size))
        return;
    const ResourceId typeId = ResourceId::From(type);
    const ResourceId nameId = ResourceId::From(name);
    const BYTE* bytes = static_cast<const BYTE*>(data);
    std::lock_guard<std::mutex> lock(g_mutex);
    // A match keeps the same list element, so an HRSRC given out earlier stays valid, but the
    // bytes move, so a pointer from an earlier LoadResource must be fetched again.
    for (Resource& resource : Resources()) {
        if (resource.type == typeId && resource.name == nameId) {
            resource.data.assign(bytes, bytes + size);
            return;
        }
    }
    // std::list never moves its elements when others are added or erased, so existing handles stay
    // put.
    Resources().push_back(Resource {typeId, nameId, std::vector<BYTE>(bytes, bytes + size)});
}

bool UnregisterResource(LPCSTR type, LPCSTR name)
{
    if (!type || !name)
        return false;
    const ResourceId typeId = ResourceId::From(type);
    const ResourceId nameId = ResourceId::From(name);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto it = Resources().begin(); it != Resources().end(); ++it) {
        if (it->type == typeId && it->name == nameId) {
            // Once erased, LiveResource no longer finds its HRSRC, so LoadResource and
            // SizeofResource refuse it.
            Resources().erase(it);
            return true;
        }
    }
    return false;
}

} // namespace platform

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type)
{
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!platform::IsProgram(module)) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND); // built-in modules carry no resources
        return nullptr;
    }
    const platform::ResourceId typeId = platform::ResourceId::From(type);
    const platform::ResourceId nameId = platform::ResourceId::From(name);
    // Records whether any resource had the type, so the last error can tell a missing type from a
    // missing name.
    bool typeSeen = false;
    std::lock_guard<std::mutex> lock(platform::g_mutex);
    for (platform::Resource& resource : platform::Resources()) {
        if (!(resource.type == typeId))
            continue;
        typeSeen = true;
        if (resource.name == nameId)
            return reinterpret_cast<HRSRC>(&resource);
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

namespace {

// Accepts a handle only when it equals the address of a live list element, so a handle of an
// erased resource is refused, not read; its callers hold g_mutex.
platform::Resource* LiveResource(HMODULE module, HRSRC handle)
{
    if (!handle || !platform::IsProgram(module))
        return nullptr;
    for (platform::Resource& resource : platform::Resources()) {
        if (reinterpret_cast<HRSRC>(&resource) == handle)
            return &resource;
    }
    return nullptr;
}

} // namespace

HGLOBAL LoadResource(HMODULE module, HRSRC handle)
{
    std::lock_guard<std::mutex> lock(platform::g_mutex);
    platform::Resource* resource = LiveResource(module, handle);
    if (!resource) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The data's own address serves as the loaded handle (LockResource hands it back). An empty
    // resource has no data.
    return resource->data.empty() ? nullptr : static_cast<HGLOBAL>(resource->data.data());
}

LPVOID LockResource(HGLOBAL resourceData)
{
    // LoadResource already answers the data's address, so the handle passes through unchanged and
    // null stays null.
    return resourceData;
}

DWORD SizeofResource(HMODULE module, HRSRC handle)
{
    std::lock_guard<std::mutex> lock(platform::g_mutex);
    platform::Resource* resource = LiveResource(module, handle);
    if (!resource) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return 0;
    }
    // The size arrived as a DWORD at registration, so the cast loses nothing.
    return static_cast<DWORD>(resource->data.size());
}
