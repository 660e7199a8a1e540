#pragma once
// Reference counting shared by every object of the layer.
//
// The public count is COM's (AddRef/Release). The bind count is the device's own hold on objects
// bound to it (textures, streams, targets ...) and in state blocks: Direct3D keeps such objects
// alive while bound, but that hold does not show in the count Release returns. What happens when
// either count reaches zero is up to the object (delete itself, or tell its container or device).

#include <unknwn.h>

namespace platform::d3d9 {

class RefCounted {
public:
    ULONG PublicRefs() const { return m_refs; }
    ULONG BindRefs() const { return m_binds; }

    void AddBind()
    {
        if (m_binds++ == 0)
            OnFirstBind();
    }
    void ReleaseBind()
    {
        if (--m_binds == 0)
            OnLastBind();
    }

protected:
    explicit RefCounted(ULONG initialRefs) : m_refs(initialRefs) { }
    virtual ~RefCounted() = default;

    ULONG AddPublicRef()
    {
        if (m_refs++ == 0)
            OnFirstPublicRef();
        return m_refs;
    }
    // The object may be gone when this returns 0.
    ULONG ReleasePublicRef()
    {
        if (m_refs == 0)
            return 0;
        ULONG left = --m_refs;
        if (left == 0)
            OnLastPublicRef();
        return left;
    }

    // Called when the public count rises from 0 (an object handed out again).
    virtual void OnFirstPublicRef() { }
    // Called when the public count falls to 0. The default deletes the object when it is not bound.
    virtual void OnLastPublicRef()
    {
        if (m_binds == 0)
            delete this;
    }
    virtual void OnFirstBind() { }
    // The default deletes the object when nobody holds it any more.
    virtual void OnLastBind()
    {
        if (m_refs == 0)
            delete this;
    }

private:
    ULONG m_refs;
    ULONG m_binds = 0;
};

// Keeps a bind on an object for as long as it is stored (device state, state blocks).
template <class T>
void Rebind(T*& slot, T* value)
{
    if (value)
        value->AddBind();
    T* old = slot;
    slot = value;
    if (old)
        old->ReleaseBind();
}

} // namespace platform::d3d9
