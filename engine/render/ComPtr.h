#pragma once
// One COM interface pointer held with a reference of its own.

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Release(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // Adds a reference to object (null allowed), holds it, then releases the one held before.
    void Assign(T* object)
    {
        if (object)
            object->AddRef();
        T* old = m_object;
        m_object = object;
        if (old)
            old->Release();
    }
    // Takes over the caller's reference to object, releasing the one held before.
    void Attach(T* object)
    {
        T* old = m_object;
        m_object = object;
        if (old)
            old->Release();
    }
    void Release()
    {
        if (m_object) {
            T* old = m_object;
            m_object = nullptr;
            old->Release();
        }
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};
