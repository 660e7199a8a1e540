#include "platform/win32/gdi/Font.h"

#include "platform/win32/gdi/FontEngine.h"

#include <cstring>

namespace platform::gdi {

FontFace& Font::Face()
{
    if (!m_face)
        m_face = FontEngine::Instance().Realise(logFont);
    return *m_face;
}

LOGFONTA DefaultLogFont()
{
    // A bold sans-serif face with a 16-pixel cell, like the system font of the desktop it stands in for.
    LOGFONTA font {};
    font.lfHeight = 16;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

} // namespace platform::gdi
