/*
 * Keeps every live GDI object in one map under a mutex. Add stamps a fresh handle into the object
 * and stores it; Find hands out a shared reference, and Remove takes the entry out and returns it
 * to the caller.
 */
#include "platform/win32/gdi/HandleTable.h"

namespace platform::gdi {

HandleTable& HandleTable::Instance()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

HGDIOBJ HandleTable::Add(std::shared_ptr<GdiObject> object)
{
    // A null object gets no handle and nothing is stored.
    if (!object)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handles step by 8 from 0x10000, so the first is 0x10008; none is null and none comes twice.
    m_next += 8;
    const uintptr_t key = m_next;
    object->handle = reinterpret_cast<HGDIOBJ>(key);
    m_objects.emplace(key, std::move(object));
    return reinterpret_cast<HGDIOBJ>(key);
}

std::shared_ptr<GdiObject> HandleTable::Find(const void* handle) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_objects.find(reinterpret_cast<uintptr_t>(handle));
    // A shared copy is returned, so the object outlives a Remove on another thread.
    return found == m_objects.end() ? nullptr : found->second;
}

std::shared_ptr<GdiObject> HandleTable::Remove(const void* handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == m_objects.end())
        return nullptr;
    std::shared_ptr<GdiObject> object = std::move(found->second);
    m_objects.erase(found);
    return object;
}

} // namespace platform::gdi
