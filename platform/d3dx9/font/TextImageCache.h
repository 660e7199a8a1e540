#pragma once
// Pictures of drawn texts kept in textures, so that a text drawn again (every frame, at the same
// place) is not laid out and uploaded again. The least recently used go first once there are too
// many of them or too many pixels.

#include <d3d9.h>

#include <list>
#include <string>
#include <unordered_map>

namespace platform::d3dx9 {

struct TextImage {
    RECT box {}; // where the texture goes, in render-target pixels; empty when nothing shows
    IDirect3DTexture9* texture = nullptr; // box-sized, or null when nothing shows
    int height = 0; // what DrawTextA answers for the text
};

class TextImageCache {
public:
    static constexpr size_t kMaxImages = 64;
    static constexpr size_t kMaxPixels = 4u << 20;

    TextImageCache() = default;
    ~TextImageCache() { Clear(); }
    TextImageCache(const TextImageCache&) = delete;
    TextImageCache& operator=(const TextImageCache&) = delete;

    // The image stored under key (now the most recently used), or null.
    const TextImage* Find(const std::string& key);
    // Stores image under key, taking over its texture reference, and drops the least recently
    // used images beyond the limits (never the one just stored).
    const TextImage* Add(const std::string& key, const TextImage& image);
    // Releases every texture.
    void Clear();

    size_t Count() const { return m_images.size(); }

private:
    struct Entry {
        std::string key;
        TextImage image;
    };
    static size_t Pixels(const TextImage& image);

    std::list<Entry> m_images; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> m_byKey;
    size_t m_pixels = 0;
};

} // namespace platform::d3dx9
