/*
 * Makes the spare page images on demand and hands them out by page index: Reserve grows the pages
 * toward the count asked, adding a marks image whenever a page starts a new group, and the
 * accessors return null past the pages made.
 */
#include "engine/render/GlowPages.h"

#include <algorithm>

namespace {

StrongHandle<RenderTarget> MakeImage(IDirect3DDevice9* device, UINT width, UINT height)
{
    return StrongHandle<RenderTarget>(new RenderTarget(width, height, device, D3DFMT_A8R8G8B8));
}

} // namespace

RenderTarget* GlowPages::First(size_t index) const
{
    return index < m_pages.size() ? m_pages[index].first.Get() : nullptr;
}

RenderTarget* GlowPages::Second(size_t index) const
{
    return index < m_pages.size() ? m_pages[index].second.Get() : nullptr;
}

RenderTarget* GlowPages::Marks(size_t index) const
{
    // Page 4 with kPerGroup 3 lies in group 1 and reads m_marks[1]; each group's marks image is
    // pushed before its first page.
    return index < m_pages.size() ? m_marks[index / kPerGroup].Get() : nullptr;
}

size_t GlowPages::Reserve(IDirect3DDevice9* device, size_t count, UINT width, UINT height)
{
    // Pages of another size belong to a back buffer gone.
    if (!m_pages.empty()
        && (m_pages.front().first->Width() != width || m_pages.front().first->Height() != height))
        Release();
    count = std::min(count, kMost);
    while (m_pages.size() < count && device) {
        if (m_pages.size() % kPerGroup == 0) {
            StrongHandle<RenderTarget> marks = MakeImage(device, width, height);
            if (!marks->Surface())
                break;
            m_marks.push_back(marks);
        }
        Page page {MakeImage(device, width, height), MakeImage(device, width, height)};
        // A failed image stops the growth, so the count returned can be below the one asked.
        if (!page.first->Surface() || !page.second->Surface())
            break;
        m_pages.push_back(page);
    }
    return m_pages.size();
}

void GlowPages::Release()
{
    m_pages.clear();
    m_marks.clear();
}
