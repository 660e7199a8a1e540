/*
 * Holds one frame's animation keys and builds them from a binary block, from X file animation keys
 * or from SRTKeys data. Load and the SRTKeys path copy 44-byte keys straight in. MergeKeys parses
 * X key lists and gathers rotation, scale and position keys by time in m_merged, which LoadFromX
 * moves into m_keys at the end. SetKeys keeps m_lastTime at the last key's time. Sample uses
 * FindKeyPair to find the keys around a time and blends them.
 */
#include "fishmodel/Animation.h"

#include "engine/io/XFileNode.h"
#include "engine/math/Matrix4.h"
#include "fishmodel/BlockCursor.h"
#include "fishmodel/ModelTemplates.h"

#include <rmxfguid.h>

#include <algorithm>
#include <cstring>

void Animation::SetKeys(std::vector<AnimationKey> keys)
{
    m_keys = std::move(keys);
    m_lastTime = m_keys.empty() ? 0 : m_keys.back().time;
}

bool Animation::Load(BlockCursor& cursor)
{
    std::string name;
    uint32_t count = 0;
    if (!cursor.String(&name, "a frame name") || !cursor.Count(&count, sizeof(AnimationKey), "the key count"))
        return false;
    std::vector<AnimationKey> keys(count);
    if (!cursor.Bytes(keys.data(), count * sizeof(AnimationKey), "the keys"))
        return false;
    // The name and keys change only once everything has been read, so a failed load leaves the
    // animation as it was.
    m_frameName = name;
    SetKeys(std::move(keys));
    return true;
}

HRESULT Animation::MergeKeys(DWORD keyType, DWORD count, const uint8_t* bytes, size_t size)
{
    if (keyType != 0 && keyType != 1 && keyType != 2 && keyType != 4)
        return E_INVALIDARG;
    // The values needed per key are 4 for a rotation, 16 for a matrix, and 3 for scale or
    // position.
    const uint32_t needed = keyType == 0 ? 4 : keyType == 4 ? 16 : 3;
    BlockCursor cursor(bytes, size);
    // Read everything first: a key list that does not hold together adds nothing.
    struct Key {
        uint32_t time;
        float values[16];
    };
    std::vector<Key> read;
    // Each key takes at least 8 bytes for its time and value count. So 6 keys in 40 bytes (48 >
    // 40) fail here, before reserve. The product is taken in 64 bits so it cannot wrap.
    if (static_cast<uint64_t>(count) * 8 > size)
        return E_FAIL;
    read.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        Key key {};
        uint32_t values = 0;
        if (!cursor.U32(&key.time, "a key time") || !cursor.Count(&values, 4, "the value count")
            || values < needed)
            return E_FAIL;
        // Values beyond the needed ones are skipped so that the next key's time lines up.
        if (!cursor.Bytes(key.values, needed * 4, "the values")
            || !cursor.Skip((values - needed) * 4u, "the values"))
            return E_FAIL;
        read.push_back(key);
    }
    if (keyType == 4) {
        std::vector<AnimationKey> keys;
        for (const Key& key : read) {
            Matrix4 m;
            std::memcpy(&m, key.values, 64);
            AnimationKey k;
            k.time = key.time;
            k.pose.FromMatrix(m);
            keys.push_back(k);
        }
        SetKeys(std::move(keys));
        return S_OK;
    }
    for (const Key& key : read) {
        // m_merged stays sorted by time. A time already present gets the new component, and a new
        // time is inserted in order with a default pose.
        auto it = std::lower_bound(m_merged.begin(), m_merged.end(), key.time,
            [](const AnimationKey& k, uint32_t time) { return k.time < time; });
        if (it == m_merged.end() || it->time != key.time) {
            AnimationKey fresh;
            fresh.time = key.time;
            it = m_merged.insert(it, fresh);
        }
        const float* v = key.values;
        // v[0], the w of the X key, is passed last and negated.
        if (keyType == 0)
            it->pose.rotation = Quaternion(v[1], v[2], v[3], -v[0]);
        else if (keyType == 1)
            it->pose.scale = Vector3(v[0], v[1], v[2]);
        else
            it->pose.position = Vector3(v[0], v[1], v[2]);
    }
    return S_OK;
}

HRESULT Animation::LoadFromX(XFileNode& node)
{
    m_merged.clear();
    for (RefPtr<XFileNode> child = node.NextChild(); child; child = node.NextChild()) {
        if (child->IsReference()) {
            m_frameName = child->GetNameString();
            continue;
        }
        const GUID& type = *child->GetType();
        SIZE_T size = 0;
        LPCVOID data = nullptr;
        if (type == TID_D3DRMAnimationKey) {
            if (FAILED(child->Lock(&size, &data)))
                continue;
            BlockCursor cursor(static_cast<const uint8_t*>(data), size);
            uint32_t keyType = 0;
            uint32_t count = 0;
            // Both header reads succeeding means there are at least 8 bytes, so size - 8 cannot
            // wrap. A key list that MergeKeys rejects is simply skipped.
            if (cursor.U32(&keyType, "the key type") && cursor.U32(&count, "the key count")) {
                MergeKeys(keyType, count, static_cast<const uint8_t*>(data) + 8, size - 8);
            }
            child->Unlock();
        } else if (type == ModelTemplates::SRTKeys) {
            if (FAILED(child->Lock(&size, &data)))
                continue;
            BlockCursor cursor(static_cast<const uint8_t*>(data), size);
            uint32_t count = 0;
            if (cursor.Count(&count, sizeof(AnimationKey), "the key count")) {
                std::vector<AnimationKey> keys(count);
                if (cursor.Bytes(keys.data(), count * sizeof(AnimationKey), "the keys"))
                    SetKeys(std::move(keys));
            }
            child->Unlock();
        }
    }
    // Merged rotation, scale and position keys win over matrix or SRTKeys keys, whatever order the
    // children came in.
    if (!m_merged.empty())
        m_keys = std::move(m_merged);
    m_merged.clear();
    // m_keys may have been assigned directly above, so the last time is worked out again.
    m_lastTime = m_keys.empty() ? 0 : m_keys.back().time;
    return S_OK;
}

void Animation::FindKeyPair(double t, size_t* key, float* fraction) const
{
    auto it = std::lower_bound(
        m_keys.begin(), m_keys.end(), t, [](const AnimationKey& k, double time) { return k.time < time; });
    size_t k = static_cast<size_t>(it - m_keys.begin());
    *fraction = 0.0f;
    if (k >= m_keys.size()) {
        *key = m_keys.size() - 1;
        return;
    }
    // An exact hit, or a t before the first key, gives that key with fraction 0.
    if (m_keys[k].time == t || k == 0) {
        *key = k;
        return;
    }
    --k;
    *key = k;
    // With keys at 0 and 4800 and t of 1200, lower_bound gives 1. k then steps back to 0, and the
    // fraction is 1200 / 4800 = 0.25.
    const double span = static_cast<double>(m_keys[k + 1].time) - m_keys[k].time;
    // Keys out of order give no span to blend over: the earlier key stands.
    if (span > 0)
        *fraction = static_cast<float>((t - m_keys[k].time) / span);
}

bool Animation::Sample(PoseKey& out, double t) const
{
    if (m_keys.empty())
        return false;
    // From the last time on, the last key's pose holds.
    if (t >= m_lastTime) {
        out = m_keys.back().pose;
        return true;
    }
    size_t k = 0;
    float fraction = 0.0f;
    FindKeyPair(t, &k, &fraction);
    // A key with nothing after it (or met exactly) is the pose itself.
    if (fraction == 0.0f || k + 1 >= m_keys.size()) {
        out = m_keys[k].pose;
        return true;
    }
    const PoseKey& a = m_keys[k].pose;
    const PoseKey& b = m_keys[k + 1].pose;
    out.rotation.Slerp(a.rotation, b.rotation, fraction);
    out.position = Vector3::Lerp(a.position, b.position, fraction);
    out.scale = Vector3::Lerp(a.scale, b.scale, fraction);
    return true;
}
