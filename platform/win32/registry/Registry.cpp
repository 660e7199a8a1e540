// The registry calls over the per-user store. An open key is its hive, its path and the access it
// was opened with; its values are read from the store at each call, so a value another process
// wrote is seen at once.

#include "platform/win32/registry/RegistryStore.h"

#include <winreg.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>

namespace {

// What a handle points to: the hive, the normalized path below it (empty for the root) and the
// access checked by the value calls.
struct OpenKey {
    platform::Hive hive;
    std::string path;
    REGSAM access;
};

std::mutex g_mutex;
// Allocated once and never freed, so handles still resolve during static destruction.
std::set<OpenKey*>& OpenKeys()
{
    static auto* keys = new std::set<OpenKey*>();
    return *keys;
}

// The key behind a handle (a copy, so the handle may be closed meanwhile); false when the handle
// is neither a hive nor an open key.
bool Resolve(HKEY handle, OpenKey* key)
{
    // The predefined hive handles are not in the set; they resolve to the root with full access,
    // without the lock.
    if (handle == HKEY_LOCAL_MACHINE || handle == HKEY_CURRENT_USER) {
        key->hive = handle == HKEY_LOCAL_MACHINE ? platform::Hive::LocalMachine : platform::Hive::CurrentUser;
        key->path.clear();
        key->access = KEY_ALL_ACCESS;
        return true;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    // The pointer is only compared until the set confirms it, so an unknown or closed handle is
    // never dereferenced.
    OpenKey* open = reinterpret_cast<OpenKey*>(handle);
    if (!OpenKeys().count(open))
        return false;
    *key = *open;
    return true;
}

// "Software" with "\Tools\\App\" gives "Software\Tools\App", since Normalize drops empty segments;
// a null subKey leaves path as it is.
std::string Join(const std::string& path, LPCSTR subKey)
{
    const std::string sub = platform::RegistryStore::Normalize(subKey ? subKey : "");
    if (path.empty())
        return sub;
    return sub.empty() ? path : path + "\\" + sub;
}

bool ValidKeyPath(LPCSTR subKey)
{
    for (const char* p = subKey; p && *p; ++p) {
        if (static_cast<unsigned char>(*p) < 0x20)
            return false; // no room for control characters in a key name
    }
    return true;
}

// The handle is the OpenKey's address; the set owns it until RegCloseKey.
HKEY NewHandle(platform::Hive hive, const std::string& path, REGSAM access)
{
    auto* key = new OpenKey {hive, path, access};
    std::lock_guard<std::mutex> lock(g_mutex);
    OpenKeys().insert(key);
    return reinterpret_cast<HKEY>(key);
}

} // namespace

// Only checks that the key exists, and the root always does; the new handle carries the access
// asked for here, not the base handle's.
LSTATUS RegOpenKeyExA(HKEY handle, LPCSTR subKey, DWORD, REGSAM access, PHKEY result)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey base;
    if (!Resolve(handle, &base))
        return ERROR_INVALID_HANDLE;
    const std::string path = Join(base.path, subKey);
    const LONG status = platform::UseRegistryStore(false, [&](platform::RegistryStore& store, bool&) -> LONG {
        return store.FindKey(base.hive, path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
    if (status != ERROR_SUCCESS)
        return status;
    *result = NewHandle(base.hive, path, access);
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExA(HKEY handle, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES,
    PHKEY result, LPDWORD disposition)
{
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    OpenKey base;
    if (!Resolve(handle, &base))
        return ERROR_INVALID_HANDLE;
    if (!ValidKeyPath(subKey))
        return ERROR_INVALID_PARAMETER;
    const std::string path = Join(base.path, subKey);
    // Creating below the base needs KEY_CREATE_SUB_KEY; an empty subKey reopens the base and needs
    // no right.
    if (path != base.path && !(base.access & KEY_CREATE_SUB_KEY))
        return ERROR_ACCESS_DENIED;
    bool created = false;
    const LONG status
        = platform::UseRegistryStore(true, [&](platform::RegistryStore& store, bool& changed) -> LONG {
              // CreateKey also makes missing parents; changed is set only when the key was absent,
              // so an existing key causes no rewrite.
              if (!store.FindKey(base.hive, path)) {
                  store.CreateKey(base.hive, path, &created);
                  changed = true;
              }
              return ERROR_SUCCESS;
          });
    if (status != ERROR_SUCCESS)
        return status;
    if (disposition)
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *result = NewHandle(base.hive, path, access);
    return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExA(HKEY handle, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    OpenKey key;
    if (!Resolve(handle, &key))
        return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_QUERY_VALUE))
        return ERROR_ACCESS_DENIED;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    return platform::UseRegistryStore(false, [&](platform::RegistryStore& store, bool&) -> LONG {
        platform::RegistryKeyData* found = store.FindKey(key.hive, key.path);
        // The store is re-read at each call, so a key deleted elsewhere after opening shows up
        // here.
        if (!found)
            return ERROR_KEY_DELETED;
        const platform::RegistryValue* value = platform::RegistryStore::FindValue(*found, valueName);
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        const DWORD size = static_cast<DWORD>(value->data.size());
        if (type)
            *type = value->type;
        // A null buffer makes this a size query.
        if (!data) {
            if (dataSize)
                *dataSize = size;
            return ERROR_SUCCESS;
        }
        // dataSize gets the full size even when the buffer is too small: room 2 for a 4-byte value
        // sets 4, copies nothing and returns ERROR_MORE_DATA.
        const DWORD room = *dataSize;
        *dataSize = size;
        if (room < size)
            return ERROR_MORE_DATA;
        if (size)
            std::memcpy(data, value->data.data(), size);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegSetValueExA(HKEY handle, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize)
{
    OpenKey key;
    if (!Resolve(handle, &key))
        return ERROR_INVALID_HANDLE;
    if (!(key.access & KEY_SET_VALUE))
        return ERROR_ACCESS_DENIED;
    if (!data && dataSize)
        return ERROR_INVALID_PARAMETER;
    return platform::UseRegistryStore(true, [&](platform::RegistryStore& store, bool& changed) -> LONG {
        platform::RegistryKeyData* found = store.FindKey(key.hive, key.path);
        if (!found)
            return ERROR_KEY_DELETED;
        platform::RegistryValue* value = platform::RegistryStore::FindValue(*found, valueName);
        // Names match ignoring ASCII case, so an existing value keeps its stored spelling; a null
        // name means the default value.
        if (!value) {
            found->values.push_back(platform::RegistryValue {});
            value = &found->values.back();
            value->name = valueName ? valueName : "";
        }
        value->type = type;
        value->data.assign(data, data + dataSize);
        // Makes UseRegistryStore rewrite the store file.
        changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY handle)
{
    if (handle == HKEY_LOCAL_MACHINE || handle == HKEY_CURRENT_USER)
        return ERROR_SUCCESS;
    std::lock_guard<std::mutex> lock(g_mutex);
    OpenKey* key = reinterpret_cast<OpenKey*>(handle);
    // A second close finds nothing to erase and fails without touching freed memory.
    if (!OpenKeys().erase(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}
