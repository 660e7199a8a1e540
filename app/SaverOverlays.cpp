// The saver's own screen overlays, drawn straight onto the back buffer after the GUI: the
// statistics lines, and (still to come) the hint veil, the help page, the book button and the
// corner pictures.

#include "app/SaverApp.h"

#include "app/BitmapFont.h"
#include "app/UserSetRecord.h"

#include <cstdio>

HRESULT SaverApp::DrawStatistics()
{
    if (!m_deviceFont)
        return E_FAIL;
    const auto flag = [](bool on) { return on ? 1 : -1; };
    char text[128];
    std::snprintf(text, sizeof(text), "Follow: %d Help:%i Skin:%i ToolMenu:%i state:%i",
        g_UserSet->selectedId, flag(g_HelpVisible), flag(m_peers->OverlayHoldsMouse()),
        flag(m_peers->IsPopupMenuOpen()), m_bookState);
    m_deviceFont->DrawText(2.0f, 40.0f, 0xFFFF0000, text, 0);
    m_deviceFont->DrawText(2.0f, 20.0f, 0xFFFFFF00, m_deviceDescription, 0);
    return m_deviceFont->DrawText(2.0f, 0.0f, 0xFFFFFF00, m_frameStats, 0);
}

// PLACEHOLDER until the screen overlays (hint veil, help page, book button, logo and corner
// pictures, species caption) exist: no quads are made, no hint runs (the hint time stays -1), the
// book button stays closed and nothing is drawn.

HRESULT SaverApp::BuildOverlayQuads()
{
    return S_OK;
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
}

void SaverApp::ShowHint(int) { }

void SaverApp::DrawOverlays() { }

void SaverApp::DrawSpeciesCaption() { }

LRESULT SaverApp::HandleBookButton(UINT, WPARAM, LPARAM)
{
    return 0;
}
