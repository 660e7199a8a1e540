#pragma once
// GDI objects and the table that hands out their handles.
//
// Handles are serial numbers that are never reused, so a stale handle (deleted, or given away to
// SetWindowRgn) is refused instead of reaching some newer object. Objects are shared: a DC keeps
// the objects selected into it alive, so deleting a selected font or pen only ends its handle.

#include <windef.h>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::gdi {

class GdiObject {
public:
    virtual ~GdiObject() = default;
    HGDIOBJ handle = nullptr; // set by the table
    bool stock = false; // stock objects are never deleted
};

class HandleTable {
public:
    // The one table; made on first use (GDI may be called before main) and never destroyed.
    static HandleTable& Instance();

    HGDIOBJ Add(std::shared_ptr<GdiObject> object);
    std::shared_ptr<GdiObject> Find(const void* handle) const;
    // Ends the handle; the object lives on while something else holds it.
    std::shared_ptr<GdiObject> Remove(const void* handle);

    template <class T>
    std::shared_ptr<T> Get(const void* handle) const
    {
        return std::dynamic_pointer_cast<T>(Find(handle));
    }

private:
    HandleTable() = default;
    mutable std::mutex m_mutex;
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> m_objects;
    uintptr_t m_next = 0x10000;
};

template <class T>
std::shared_ptr<T> Lookup(const void* handle)
{
    return handle ? HandleTable::Instance().Get<T>(handle) : nullptr;
}

template <class H>
H AddObject(std::shared_ptr<GdiObject> object)
{
    return static_cast<H>(HandleTable::Instance().Add(std::move(object)));
}

} // namespace platform::gdi
