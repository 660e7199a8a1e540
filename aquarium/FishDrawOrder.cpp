#include "aquarium/FishDrawOrder.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

bool Meet(const ScreenRect& a, const ScreenRect& b)
{
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

// What the batches have gathered since each last flushed, told as the batches tell it: glow is
// added before anything is drawn over it, the layers go to the frame before any other material
// draws, peeled fish before a model other than a peeled fish covers them, and fish of one batch
// flush it where they meet one gathered.
class Gathered {
public:
    bool Flushes(const DrawExtent& e) const
    {
        const bool layers = e.batches & DrawExtent::kLayers;
        return MeetsAny(m_glow, e.rect) || (!m_layers.empty() && !layers)
            || (layers && MeetsAny(m_layers, e.rect))
            || (!(e.batches & DrawExtent::kPeel) && MeetsAny(m_peel, e.rect));
    }

    void Add(const DrawExtent& e)
    {
        const bool layers = e.batches & DrawExtent::kLayers;
        if (MeetsAny(m_glow, e.rect)) {
            m_layers.clear();
            for (const ScreenRect& glow : m_glow) {
                if (MeetsAny(m_peel, glow))
                    m_peel.clear();
            }
            m_glow.clear();
        }
        if (!layers || MeetsAny(m_layers, e.rect))
            m_layers.clear();
        if (e.batches & DrawExtent::kPeel)
            m_peel.push_back(e.rect);
        else if (MeetsAny(m_peel, e.rect))
            m_peel.clear();
        if (layers)
            m_layers.push_back(e.rect);
        if (e.batches & DrawExtent::kGlow)
            m_glow.push_back(e.rect);
    }

private:
    static bool MeetsAny(const std::vector<ScreenRect>& rects, const ScreenRect& rect)
    {
        return std::any_of(rects.begin(), rects.end(), [&](const ScreenRect& r) { return Meet(r, rect); });
    }

    std::vector<ScreenRect> m_layers, m_peel, m_glow;
};

std::vector<DrawExtent> Padded(const std::vector<std::optional<DrawExtent>>& extents, float padX, float padY)
{
    std::vector<DrawExtent> padded(extents.size());
    for (size_t i = 0; i < extents.size(); ++i) {
        if (!extents[i])
            continue;
        padded[i] = *extents[i];
        ScreenRect& r = padded[i].rect;
        // An extent that is not a number may reach anywhere (and would upset a sort by it).
        if (!std::isfinite(r.minX) || !std::isfinite(r.maxX) || !std::isfinite(r.minY)
            || !std::isfinite(r.maxY))
            r = ScreenRect {-1.0f, -1.0f, 1.0f, 1.0f};
        r.minX -= padX;
        r.maxX += padX;
        r.minY -= padY;
        r.maxY += padY;
    }
    return padded;
}

} // namespace

bool FishDrawOrder::MetLater(const std::vector<size_t>& order,
    const std::vector<std::optional<DrawExtent>>& extents, unsigned batch, float padX, float padY)
{
    const std::vector<DrawExtent> padded = Padded(extents, padX, padY);
    std::vector<size_t> joined;
    for (size_t i : order) {
        if (i >= extents.size() || !extents[i])
            continue;
        const ScreenRect& rect = padded[i].rect;
        if (std::any_of(joined.begin(), joined.end(), [&](size_t j) { return Meet(padded[j].rect, rect); }))
            return true;
        if (extents[i]->batches & batch)
            joined.push_back(i);
    }
    return false;
}

std::vector<size_t> FishDrawOrder::Order(
    const std::vector<std::optional<DrawExtent>>& extents, float padX, float padY)
{
    const size_t count = extents.size();
    const std::vector<DrawExtent> padded = Padded(extents, padX, padY);
    // Which fish each must follow: those before it whose extents meet its own, found by a sweep
    // over the extents sorted by their left edges.
    std::vector<size_t> byLeft;
    for (size_t i = 0; i < count; ++i) {
        if (extents[i])
            byLeft.push_back(i);
    }
    std::sort(byLeft.begin(), byLeft.end(),
        [&](size_t a, size_t b) { return padded[a].rect.minX < padded[b].rect.minX; });
    std::vector<size_t> waitsFor(count, 0);
    std::vector<std::vector<size_t>> before(count);
    for (size_t a = 0; a < byLeft.size(); ++a) {
        const ScreenRect& ra = padded[byLeft[a]].rect;
        for (size_t b = a + 1; b < byLeft.size() && padded[byLeft[b]].rect.minX < ra.maxX; ++b) {
            if (!Meet(ra, padded[byLeft[b]].rect))
                continue;
            const size_t first = std::min(byLeft[a], byLeft[b]), second = std::max(byLeft[a], byLeft[b]);
            before[first].push_back(second);
            ++waitsFor[second];
        }
    }
    // How many of the free fish, the first that came first, are looked at for one that flushes
    // nothing: the search grows with it, and rarely finds more further on.
    constexpr size_t kLookAhead = 64;
    std::set<size_t> free;
    for (size_t i = 0; i < count; ++i) {
        if (waitsFor[i] == 0)
            free.insert(i);
    }
    std::vector<size_t> order;
    order.reserve(count);
    Gathered gathered;
    unsigned last = DrawExtent::kNone;
    while (!free.empty()) {
        auto pick = free.end(), flowing = free.end(), same = free.end();
        size_t looked = 0;
        for (auto it = free.begin(); it != free.end() && looked < kLookAhead; ++it, ++looked) {
            const DrawExtent& e = padded[*it];
            const bool flows = !extents[*it] || !gathered.Flushes(e);
            const bool alike = e.batches == last;
            if (flows && alike) {
                pick = it;
                break;
            }
            if (flows && flowing == free.end())
                flowing = it;
            if (alike && same == free.end())
                same = it;
        }
        if (pick == free.end())
            pick = flowing != free.end() ? flowing : same != free.end() ? same : free.begin();
        const size_t fish = *pick;
        free.erase(pick);
        order.push_back(fish);
        if (extents[fish]) {
            gathered.Add(padded[fish]);
            last = padded[fish].batches;
        }
        for (size_t next : before[fish]) {
            if (--waitsFor[next] == 0)
                free.insert(next);
        }
    }
    return order;
}
