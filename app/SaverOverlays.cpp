// The saver's own screen overlays, drawn straight onto the back buffer after the GUI: the hint of a
// species-cycle stage over a fading veil, the help page over its picture, the book button that
// names the followed fish, the logo and the corner picture, and the statistics lines.

#include "app/SaverApp.h"

#include "app/BitmapFont.h"
#include "app/ProgramEntry.h"
#include "app/ScreenOverlayLayout.h"
#include "app/UserSetRecord.h"
#include "engine/render/TextureManager.h"
#include "ui/app/ButtonBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Screen-space vertices (already transformed, with rhw), a diffuse colour and one texture
// coordinate pair, in the field order of OverlayVertex.
constexpr DWORD kQuadFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Six vertices of 28 bytes each: every quad is two separate triangles of a triangle list, not a
// strip.
constexpr UINT kQuadBytes = 6 * 28;
constexpr D3DCOLOR kPictureColour = 0xDDFFFFFF;
constexpr D3DCOLOR kHelpTextColour = 0xFF21391E;
// With StepVeilAlpha, the veil of a 3 s hint rises during the first second, holds during the
// second and falls during the last.
constexpr float kHintSeconds = 3.0f;

struct OverlayVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(OverlayVertex) == 28, "overlay vertices are 28 bytes");

// The six vertices of a w x h quad at (x, y): two triangles, texture corners (0, 0) to (1, 1).
void QuadVertices(OverlayVertex* v, float w, float h, float x, float y, D3DCOLOR colour)
{
    // The order is top-left, top-right, bottom-right, then top-left, bottom-right, bottom-left;
    // SetBookFrame relies on vertices 2, 4 and 5 being the bottom corners.
    const OverlayVertex corners[6]
        = {{x, y, 0, 1, colour, 0, 0}, {x + w, y, 0, 1, colour, 1, 0}, {x + w, y + h, 0, 1, colour, 1, 1},
            {x, y, 0, 1, colour, 0, 0}, {x + w, y + h, 0, 1, colour, 1, 1}, {x, y + h, 0, 1, colour, 0, 1}};
    std::copy(corners, corners + 6, v);
}

HRESULT FillQuad(IDirect3DVertexBuffer9* buffer, float w, float h, float x, float y, D3DCOLOR colour)
{
    void* data = nullptr;
    // Offset and size 0 lock the whole buffer; a failed lock is returned and nothing is written.
    const HRESULT hr = buffer->Lock(0, 0, &data, 0);
    if (FAILED(hr))
        return hr;
    QuadVertices(static_cast<OverlayVertex*>(data), w, h, x, y, colour);
    buffer->Unlock();
    return S_OK;
}

// The picture's size from its pack entry; 0 x 0 when it cannot be read.
SIZE PictureSize(ResourcePack& pack, const char* name)
{
    SIZE size {0, 0};
    const DataBlock* block = pack.FindEntry(name) ? pack.ReadEntry(name) : nullptr;
    D3DXIMAGE_INFO info = {};
    // Only the image's header is read and no texture is made; a missing or empty entry or an
    // unreadable image leaves 0 x 0, which yields zero-sized quads.
    if (block && block->size > 0
        && SUCCEEDED(D3DXGetImageInfoFromFileInMemory(block->data, UINT(block->size), &info)))
        size = SIZE {LONG(info.Width), LONG(info.Height)};
    return size;
}

IDirect3DTexture9* TextureOf(TextureEntry* entry)
{
    // A null entry gives a null texture, and DrawQuad then draws the quad untextured.
    return entry ? entry->Texture() : nullptr;
}

} // namespace

HRESULT SaverApp::DrawStatistics()
{
    if (!m_deviceFont)
        return E_FAIL;
    // The flags print as 1 or -1, so "Help:1" means the help page is showing.
    const auto flag = [](bool on) { return on ? 1 : -1; };
    char text[128];
    std::snprintf(text, sizeof(text), "Follow: %d Help:%i Skin:%i ToolMenu:%i state:%i",
        g_UserSet->selectedId, flag(g_HelpVisible), flag(m_peers->OverlayHoldsMouse()),
        flag(m_peers->IsPopupMenuOpen()), m_bookState);
    m_deviceFont->DrawText(2.0f, 40.0f, 0xFFFF0000, text, 0);
    m_deviceFont->DrawText(2.0f, 20.0f, 0xFFFFFF00, m_deviceDescription, 0);
    return m_deviceFont->DrawText(2.0f, 0.0f, 0xFFFFFF00, m_frameStats, 0);
}

// ---- building

HRESULT SaverApp::BuildOverlayQuads()
{
    // The old buffers are released and the texture pointers cleared first, so a rebuild after a
    // device reset starts from nothing.
    ReleaseOverlayQuads();
    for (IDirect3DVertexBuffer9** quad :
        {&m_helpQuad, &m_bookQuad, &m_fadeQuad, &m_logoQuad, &m_cornerQuad}) {
        const HRESULT hr
            = m_device->CreateVertexBuffer(kQuadBytes, 0, kQuadFvf, D3DPOOL_MANAGED, quad, nullptr);
        if (FAILED(hr))
            return hr;
    }
    const int width = int(m_backBufferDesc.Width), height = int(m_backBufferDesc.Height);
    SIZE help {0, 0}, book {0, 0}, logo {0, 0}, corner {0, 0};
    ResourcePack system;
    // Without the System pack the textures stay null and every size stays 0 x 0, but the quads are
    // still built.
    if (system.Open("System", DataStream::ModeFile)) {
        m_helpTexture = g_TextureManager.FindOrLoad(&system, "F1.tga", false, -1);
        m_bookTexture = g_TextureManager.FindOrLoad(&system, "Book.tga", false, -1);
        m_logoTexture = g_TextureManager.FindOrLoad(&system, "Logo.tga", false, -1);
        m_cornerTexture = g_TextureManager.FindOrLoad(&system, "Brinewave_Link.png", false, -1);
        help = PictureSize(system, "F1.tga");
        book = PictureSize(system, "Book.tga");
        logo = PictureSize(system, "Logo.tga");
        corner = PictureSize(system, "Brinewave_Link.png");
    }
    const ScreenOverlayLayout layout = PlaceScreenOverlays(width, height, help, book, logo, corner);
    m_helpOrigin[0] = layout.help.x;
    m_helpOrigin[1] = layout.help.y;
    // This is the whole picture's size, all four frames; layout.book's height is a single frame, a
    // quarter of it.
    m_bookWidth = int(book.cx);
    m_bookHeight = int(book.cy);
    m_bookPlace = layout.book;

    HRESULT hr = S_OK;
    const struct {
        IDirect3DVertexBuffer9* buffer;
        OverlayPlace place;
    } quads[] = {{m_helpQuad, layout.help}, {m_logoQuad, layout.logo}, {m_cornerQuad, layout.corner},
        {m_bookQuad, layout.book}};
    // Once one fill fails, the remaining quads are left unfilled.
    for (const auto& quad : quads)
        if (SUCCEEDED(hr))
            hr = FillQuad(
                quad.buffer, quad.place.width, quad.place.height, quad.place.x, quad.place.y, kPictureColour);
    if (SUCCEEDED(hr))
        hr = SetBookFrame(0);
    if (SUCCEEDED(hr))
        hr = FillQuad(m_fadeQuad, float(width), float(height), 0.0f, 0.0f, 0);
    return hr;
}

void SaverApp::ReleaseOverlayQuads()
{
    for (IDirect3DVertexBuffer9** quad :
        {&m_helpQuad, &m_bookQuad, &m_fadeQuad, &m_logoQuad, &m_cornerQuad}) {
        if (*quad) {
            (*quad)->Release();
            *quad = nullptr;
        }
    }
    // The texture manager keeps the textures until the device goes.
    m_helpTexture = m_bookTexture = m_logoTexture = m_cornerTexture = nullptr;
}

HRESULT SaverApp::SetBookFrame(int frame)
{
    if (!m_bookQuad)
        return E_FAIL;
    void* data = nullptr;
    const HRESULT hr = m_bookQuad->Lock(0, 0, &data, 0);
    if (FAILED(hr))
        return hr;
    auto* v = static_cast<OverlayVertex*>(data);
    // The book picture holds four frames stacked top to bottom, so frame 2, for example, takes v
    // from 0.5 to 0.75; callers pass m_bookState, 0 to 3.
    const float top = float(frame) / 4.0f, bottom = float(frame + 1) / 4.0f;
    // Vertices 2, 4 and 5 are the bottom corners.
    for (int i = 0; i < 6; ++i)
        v[i].v = i == 2 || i == 4 || i == 5 ? bottom : top;
    m_bookQuad->Unlock();
    return S_OK;
}

// ---- drawing

void SaverApp::DrawQuad(IDirect3DVertexBuffer9* buffer, IDirect3DTexture9* texture)
{
    if (!buffer)
        return;
    IDirect3DDevice9* device = m_device;
    // Culling is off so the winding does not matter; culling, texture and FVF are put back
    // afterwards so later drawing does not inherit them.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, texture);
    device->SetStreamSource(0, buffer, 0, 28);
    device->SetFVF(kQuadFvf);
    device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    device->SetTexture(0, nullptr);
    device->SetFVF(0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void SaverApp::ShowHint(int kind)
{
    if (!m_drawingOverlays) {
        // From the scene's frame step, outside the scene's drawing: the hint starts (or takes the
        // new kind) and is drawn with the next frame.
        if (m_hintTime < 0.0f)
            m_hintTime = kHintSeconds;
        m_hintKind = kind;
        return;
    }
    // A negative time means no hint is running, so drawing it now starts a full 3 s. Each frame
    // takes m_elapsed off (3.0 - 0.016 = 2.984) before the veil is stepped with the time that
    // remains.
    const float t = m_hintTime < 0.0f ? kHintSeconds : m_hintTime;
    m_hintTime = t - m_elapsed;
    UpdateHintFade();
    m_hintKind = kind;
    // Without a label table the veil still fades, but no text is drawn.
    DrawHintText(m_hintLabels ? m_hintLabels->LabelText(HintLabelFor(kind)) : nullptr);
}

void SaverApp::UpdateHintFade()
{
    if (!m_fadeQuad)
        return;
    void* data = nullptr;
    if (FAILED(m_fadeQuad->Lock(0, 0, &data, 0)))
        return;
    auto* v = static_cast<OverlayVertex*>(data);
    // The veil's alpha lives in the buffer itself: the top byte of the first vertex's colour holds
    // last frame's value.
    const D3DCOLOR old = v[0].colour;
    // For example, alpha 100 with 2.5 s left and 0.1 s elapsed gives 100 + int(28.5) = 128;
    // m_hintAlpha passes the same value on to DrawHintText.
    const int a = StepVeilAlpha(int(old >> 24), m_hintTime, m_elapsed);
    m_hintAlpha = float(a) / 255.0f;
    QuadVertices(v, float(m_backBufferDesc.Width), float(m_backBufferDesc.Height), 0.0f, 0.0f,
        D3DCOLOR(a) * 0x1000000u + (old & 0xFFFFFF));
    m_fadeQuad->Unlock();
    DrawQuad(m_fadeQuad, nullptr);
}

void SaverApp::DrawHintText(const char* text)
{
    if (!g_Font24 || !text)
        return;
    const DWORD a = m_hintAlpha >= 1.0f ? 255
        : m_hintAlpha <= 0.0f           ? 0
                                        : DWORD(std::lround(m_hintAlpha * 255.0f));
    // With DT_NOCLIP only the rectangle's top-left corner counts: 150 pixels from the left and 200
    // above the bottom.
    RECT rect {150, int(m_backBufferDesc.Height) - 200, 0, 0};
    g_Font24->DrawTextA(nullptr, text, -1, &rect, DT_NOCLIP, a * 0x1000000u + 0x00FF00u);
}

void SaverApp::DrawHelpPage()
{
    if (!m_helpLabels)
        return;
    for (int i = 0; i < kHelpLineCount; ++i) {
        // Label 6101 + i belongs to kHelpLines[i]; a missing text or font skips just that line.
        const char* text = m_helpLabels->LabelText(6101 + i);
        ID3DXFont* font = kHelpLines[i].heading ? g_Font36 : g_Font24;
        if (!text || !font)
            continue;
        RECT rect {int(m_helpOrigin[0]) + kHelpLines[i].x, int(m_helpOrigin[1]) + kHelpLines[i].y, 0, 0};
        font->DrawTextA(nullptr, text, -1, &rect, DT_NOCLIP, kHelpTextColour);
    }
}

void SaverApp::DrawOverlays()
{
    // The flag sends ShowHint down its drawing branch; outside this call ShowHint only arms the
    // timer.
    m_drawingOverlays = true;
    // Once the time has gone negative the hint is no longer drawn until the next ShowHint restarts
    // it.
    if (m_hintTime >= 0.0f)
        ShowHint(m_hintKind);
    m_drawingOverlays = false;
    // The hint is drawn in every mode, but the settings window shows nothing else.
    if (g_SaverMode == SaverMode::Configure)
        return;
    // The preview shows no book, logo or corner picture, though it can still show the help page.
    if (g_SaverMode != SaverMode::Preview) {
        // The book hides while the help page, the GUI overlay's hold on the mouse, the popup menu
        // or a running hint is on screen.
        if (!g_HelpVisible && !m_peers->OverlayHoldsMouse() && !m_peers->IsPopupMenuOpen()
            && m_hintTime <= 0.0f) {
            if (SUCCEEDED(SetBookFrame(m_bookState)))
                DrawQuad(m_bookQuad, TextureOf(m_bookTexture));
        }
        DrawQuad(m_logoQuad, TextureOf(m_logoTexture));
        DrawQuad(m_cornerQuad, TextureOf(m_cornerTexture));
    }
    if (g_HelpVisible) {
        DrawQuad(m_helpQuad, TextureOf(m_helpTexture));
        DrawHelpPage();
    }
}

void SaverApp::DrawSpeciesCaption()
{
    // The caption shows only with the book open and none of the book-hiding overlays on screen.
    if (g_SaverMode == SaverMode::Configure || g_SaverMode == SaverMode::Preview || !m_bookOpen
        || m_peers->IsPopupMenuOpen() || m_peers->OverlayHoldsMouse() || g_HelpVisible || m_hintTime > 0.0f)
        return;
    m_peers->DrawSpeciesCaption(g_Font24, int(m_backBufferDesc.Width), int(m_backBufferDesc.Height), 1.0f);
}

// ---- the book button

bool SaverApp::OverBookButton(int x, int y) const
{
    // The button takes the clicks where it is drawn.
    return OnBookButton(m_bookPlace, x, y);
}

LRESULT SaverApp::HandleBookButton(UINT message, WPARAM, LPARAM)
{
    // States 0 and 2 are closed and open, and 1 and 3 are the same with the mouse over the button;
    // they double as SetBookFrame's frames. Every message first drops the hover state, so moving
    // off the button clears it.
    m_bookState = m_bookOpen ? 2 : 0;
    // The test uses the position last stored in g_MouseX and g_MouseY, not the message's own.
    if (!OverBookButton(g_MouseX, g_MouseY))
        return 0;
    switch (message) {
    case WM_MOUSEMOVE:
        m_bookState = m_bookOpen ? 3 : 1;
        break;
    case WM_LBUTTONDOWN:
        // The book toggles on the press; the release only restores the non-hover state of the new
        // setting.
        m_bookOpen = !m_bookOpen;
        m_bookState = m_bookOpen ? 2 : 0;
        break;
    case WM_LBUTTONUP:
        m_bookState = m_bookOpen ? 2 : 0;
        break;
    default:
        break;
    }
    return 0;
}
