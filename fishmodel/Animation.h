#pragma once
// The key track of one animated frame: keys in ascending time (ticks of 1/4800 s), read from an
// animation block or from a standard X Animation object, sampled by blending the two keys around a
// time. Shared through RefPtr.

#include "fishmodel/AnimationKey.h"

#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

class BlockCursor;
class XFileNode;

class Animation {
public:
    Animation() = default;
    virtual ~Animation() = default;

    // From a block: the frame name (NUL-terminated), the key count and the 44-byte keys. False when
    // the block does not hold what it promises (the cursor says why).
    bool Load(BlockCursor& cursor);
    // From an X Animation object: a {Frame} reference names the frame; AnimationKey children of
    // types 0 (rotation w x y z), 1 (scale), 2 (position) are merged by time, type 4 (matrix) keys
    // replace the track; an SRTKeys child replaces it with its 44-byte keys. Children that cannot be
    // read are skipped.
    HRESULT LoadFromX(XFileNode& node);
    // Merges count keys {DWORD time; DWORD nValues; FLOAT values[nValues]} of keyType from bytes.
    // Types 0-2 go into one list by time (a new time gets scale 1, identity rotation, position 0
    // for what is not given); type 4 replaces the keys. E_INVALIDARG for another type, E_FAIL for
    // keys that do not fit the bytes or have too few values; either adds nothing.
    HRESULT MergeKeys(DWORD keyType, DWORD count, const uint8_t* bytes, size_t size);
    // The pose at t ticks: the last key at or after the last time, the first key before the
    // first time, else the two keys around t blended. False without keys.
    bool Sample(PoseKey& out, double t) const;
    // The key at or before t and the fraction of the way to the next one.
    void FindKeyPair(double t, size_t* key, float* fraction) const;

    const std::vector<AnimationKey>& Keys() const { return m_keys; }
    void SetKeys(std::vector<AnimationKey> keys);
    const std::string& FrameName() const { return m_frameName; }
    void SetFrameName(const std::string& name) { m_frameName = name; }
    uint32_t LastTime() const { return m_lastTime; }

private:
    std::vector<AnimationKey> m_keys;
    std::string m_frameName;
    uint32_t m_lastTime = 0;
    std::vector<AnimationKey> m_merged; // keys of types 0-2 while an X object is read
};
