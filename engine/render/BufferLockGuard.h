#pragma once
// Unlocks a locked buffer when it goes out of scope: calls an unlock member (a mesh's
// UnlockVertexBuffer or UnlockIndexBuffer, a buffer's Unlock) on the object unless dismissed.

#include <d3d9.h>

template <class Object>
class BufferLockGuard {
public:
    typedef HRESULT (STDMETHODCALLTYPE Object::*Unlock)();

    BufferLockGuard(Object* object, Unlock unlock) : m_object(object), m_unlock(unlock) { }
    BufferLockGuard(BufferLockGuard&& other) noexcept
        : m_dismissed(other.m_dismissed), m_object(other.m_object), m_unlock(other.m_unlock)
    {
        other.m_dismissed = true;
    }
    ~BufferLockGuard()
    {
        if (!m_dismissed)
            (m_object->*m_unlock)();
    }
    BufferLockGuard(const BufferLockGuard&) = delete;
    BufferLockGuard& operator=(const BufferLockGuard&) = delete;

    void Dismiss() { m_dismissed = true; }

private:
    bool m_dismissed = false;
    Object* m_object;
    Unlock m_unlock;
};

template <class Object>
BufferLockGuard<Object> MakeBufferLockGuard(Object* object, HRESULT (STDMETHODCALLTYPE Object::*unlock)())
{
    return BufferLockGuard<Object>(object, unlock);
}
