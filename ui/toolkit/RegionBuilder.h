#pragma once
// Builds a window region from a mask picture and keeps it in a cache file, so the shape need not
// be traced again on every start.
//
// Cache file, little-endian: u32 L (the bytes that follow), the 32-byte RGNDATAHEADER
// (dwSize 32, iType RDH_RECTANGLES, nCount, nRgnSize, rcBound), nCount rectangles of four i32
// (left, top, right, bottom), then 36 zero bytes; L = the region data size + 36.

#include <windows.h>

#include <cstdint>

class DibImage;
class ResourcePack;

class RegionBuilder {
public:
    RegionBuilder();
    ~RegionBuilder();
    RegionBuilder(const RegionBuilder&) = delete;
    RegionBuilder& operator=(const RegionBuilder&) = delete;

    // Every pixel of a 24-bit picture that is not the key colour (0x00BBGGRR); false for other
    // depths or when nothing is left.
    bool FromMask(const DibImage& mask, COLORREF key);
    // A cache describes at most this many rectangles, counted band by band (see LoadCache).
    static constexpr uint32_t kMaxCacheRects = 1u << 18;
    // The window a cache's region must lie in when the caller names none.
    static constexpr int kMaxCacheSide = 16384;

    // Reads a cache file (a pack entry, or name opened in the stream mode given). False, with no
    // region, for a file that is not whole, holds no rectangles or says more than it holds; and
    // for a region this builder would not have saved for a window of width x height: a rectangle
    // that is empty or reaches outside (0, 0, width, height), or more than kMaxCacheRects
    // rectangles once the region is cut into bands (each band counting every rectangle that
    // crosses it). The caller then builds the region from its mask again.
    bool LoadCache(const char* name, int mode, ResourcePack* pack, int width = kMaxCacheSide,
        int height = kMaxCacheSide);
    // Writes the region to the file name through a fresh file renamed over it (ReplacingFile): a
    // link at name is replaced, never written through, and a folder that cannot be written gets
    // nothing.
    bool SaveCache(const char* name) const;

    // The region, owned by the builder (null when there is none).
    HRGN Region() const { return m_region; }

private:
    void Replace(HRGN region);

    HRGN m_region;
};
