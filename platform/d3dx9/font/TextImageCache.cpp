/*
 * Keeps text pictures in a list ordered by last use, with a map from each key to its list
 * position; list iterators stay valid when other entries are spliced or erased, so reordering
 * never touches the map. A running pixel total, kept in step by Add and Clear, decides eviction.
 */
#include "platform/d3dx9/font/TextImageCache.h"

namespace platform::d3dx9 {

size_t TextImageCache::Pixels(const TextImage& image)
{
    if (!image.texture)
        return 0;
    return size_t(image.box.right - image.box.left) * size_t(image.box.bottom - image.box.top);
}

const TextImage* TextImageCache::Find(const std::string& key)
{
    auto found = m_byKey.find(key);
    if (found == m_byKey.end())
        return nullptr;
    // Moving the found entry to the front marks it most recently used.
    m_images.splice(m_images.begin(), m_images, found->second);
    return &found->second->image;
}

const TextImage* TextImageCache::Add(const std::string& key, const TextImage& image)
{
    auto found = m_byKey.find(key);
    if (found != m_byKey.end()) {
        m_pixels -= Pixels(found->second->image);
        if (found->second->image.texture)
            found->second->image.texture->Release();
        m_images.erase(found->second);
        m_byKey.erase(found);
    }
    m_images.push_front(Entry {key, image});
    m_byKey[key] = m_images.begin();
    m_pixels += Pixels(image);
    // Evicts from the back; the size above 1 test keeps the entry just stored even when it alone
    // exceeds kMaxPixels (4 << 20 = 4194304 pixels).
    while (m_images.size() > 1 && (m_images.size() > kMaxImages || m_pixels > kMaxPixels)) {
        Entry& oldest = m_images.back();
        m_pixels -= Pixels(oldest.image);
        if (oldest.image.texture)
            oldest.image.texture->Release();
        m_byKey.erase(oldest.key);
        m_images.pop_back();
    }
    return &m_images.front().image;
}

void TextImageCache::Clear()
{
    for (Entry& entry : m_images)
        if (entry.image.texture)
            entry.image.texture->Release();
    m_images.clear();
    m_byKey.clear();
    m_pixels = 0;
}

} // namespace platform::d3dx9
