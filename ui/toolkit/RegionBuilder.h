#pragma once
// Builds a window region from a mask picture and keeps it in a cache file, so the shape need not
// be traced again on every start.
//
// Cache file, little-endian: u32 L (the bytes that follow), the 32-byte RGNDATAHEADER
// (dwSize 32, iType RDH_RECTANGLES, nCount, nRgnSize, rcBound), nCount rectangles of four i32
// (left, top, right, bottom), then 36 zero bytes; L = the region data size + 36.

#include <windows.h>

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
    // Reads a cache file (a pack entry, or name opened in the stream mode given). False, with no
    // region, for a file that is not whole, holds no rectangles or says more than it holds.
    bool LoadCache(const char* name, int mode, ResourcePack* pack);
    // Writes the region to the file name; a file that cannot be written whole is removed.
    bool SaveCache(const char* name) const;

    // The region, owned by the builder (null when there is none).
    HRGN Region() const { return m_region; }

private:
    void Replace(HRGN region);

    HRGN m_region;
};
