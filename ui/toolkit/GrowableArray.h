#pragma once
// The array every part of the GUI keeps its lists in: children, panels, list items, pens and fonts,
// style records, dirty rectangles. It grows by a step (or straight to the size asked for when the
// step is too small), moves its elements as plain bytes and never runs element destructors, so it
// only holds trivially copyable values. A failed reallocation leaves it as it was.

#include <cstdlib>
#include <cstring>
#include <type_traits>

template <typename T>
class GrowableArray {
    static_assert(std::is_trivially_copyable<T>::value, "elements are moved as plain bytes");

public:
    explicit GrowableArray(int growStep = 1) : m_growStep(growStep > 0 ? growStep : 1) { }
    ~GrowableArray() { std::free(m_items); }
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;

    // n elements in use (new ones zeroed); 0 frees the block. False when memory fails.
    bool Grow(int n)
    {
        if (n <= 0) {
            std::free(m_items);
            m_items = nullptr;
            m_count = 0;
            m_capacity = 0;
            return true;
        }
        if (m_capacity < n) {
            int capacity = m_capacity + m_growStep;
            if (capacity < n)
                capacity = n;
            void* grown = std::realloc(m_items, sizeof(T) * size_t(capacity));
            if (!grown)
                return false;
            m_items = static_cast<T*>(grown);
            std::memset(
                static_cast<void*>(m_items + m_capacity), 0, sizeof(T) * size_t(capacity - m_capacity));
            m_capacity = capacity;
        }
        m_count = n;
        return true;
    }
    bool Append(const T& value)
    {
        const T copy = value; // value may live inside the block that moves
        if (!Grow(m_count + 1))
            return false;
        m_items[m_count - 1] = copy;
        return true;
    }
    // The first index in [start, min(start + n, count)) holding value; -1 when there is none.
    int IndexOf(const T& value, int start = 0, int n = -1) const
    {
        if (start < 0 || start >= m_count)
            return -1;
        const int end = n < 0 || n > m_count - start ? m_count : start + n;
        for (int i = start; i < end; ++i)
            if (std::memcmp(&m_items[i], &value, sizeof(T)) == 0)
                return i;
        return -1;
    }
    // Removes the first element equal to value, shifting the rest down.
    bool RemoveValue(const T& value)
    {
        const int index = IndexOf(value);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void RemoveAt(int index)
    {
        if (index < 0 || index >= m_count)
            return;
        std::memmove(static_cast<void*>(m_items + index), m_items + index + 1,
            sizeof(T) * size_t(m_count - index - 1));
        --m_count;
    }
    void Clear() { Grow(0); }

    int Count() const { return m_count; }
    int Capacity() const { return m_capacity; }
    int GrowStep() const { return m_growStep; }
    void SetGrowStep(int step) { m_growStep = step > 0 ? step : 1; }
    T& operator[](int i) { return m_items[i]; }
    const T& operator[](int i) const { return m_items[i]; }
    T* begin() { return m_items; }
    T* end() { return m_items + m_count; }
    const T* begin() const { return m_items; }
    const T* end() const { return m_items + m_count; }

private:
    int m_count = 0;
    int m_capacity = 0;
    int m_growStep;
    T* m_items = nullptr;
};
