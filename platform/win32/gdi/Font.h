#pragma once
// A logical font (what CreateFontA asked for) and, once text needs it, the face it resolved to.

#include "platform/win32/gdi/FontFace.h"
#include "platform/win32/gdi/HandleTable.h"

#include <wingdi.h>

#include <memory>

namespace platform::gdi {

class Font : public GdiObject {
public:
    explicit Font(const LOGFONTA& logFont) : logFont(logFont) { }
    // The resolved face; call with the text lock held (FontEngine::Lock).
    FontFace& Face();

    const LOGFONTA logFont;

private:
    std::shared_ptr<FontFace> m_face;
};

// The font every new DC starts with (the stock SYSTEM_FONT).
LOGFONTA DefaultLogFont();

} // namespace platform::gdi
