#pragma once
// FreeType and fontconfig, shared by every font: which installed file a logical font resolves to,
// which files fill in the code points it lacks, and the realised faces, kept for reuse.
//
// Made on first use (fonts may be made before main) and never destroyed; fontconfig is closed at
// exit. A machine without fonts gives faces that measure but draw nothing. All text work holds the
// one text lock.

#include "platform/win32/gdi/FontFace.h"

#include <wingdi.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::gdi {

struct FallbackFont {
    std::string file;
    int index = 0;
    FcCharSet* charset = nullptr;
};

class FontEngine {
public:
    static FontEngine& Instance();
    static std::recursive_mutex& Mutex();
    // Another part of the process (the desktop's file chooser) uses fontconfig as well and keeps
    // its own references into it to the end: fontconfig is then not closed at exit, which would
    // abort under those references.
    static void ShareFontconfig();

    FT_Library Library() const { return m_library; }
    FaceChoice Choose(const LOGFONTA& logFont);
    std::shared_ptr<FontFace> Realise(const LOGFONTA& logFont);
    // Installed fonts ranked for the choice, each with the code points it covers.
    const std::vector<FallbackFont>& Fallbacks(const FaceChoice& choice);

private:
    FontEngine();
    // At exit: hands fontconfig's memory back; fonts made later resolve to nothing.
    void Finish();

    FT_Library m_library = nullptr;
    FcConfig* m_config = nullptr;
    std::map<std::string, FaceChoice> m_choices;
    std::map<std::string, std::shared_ptr<FontFace>> m_faces;
    std::map<std::string, std::vector<FallbackFont>> m_fallbacks;
};

using TextLock = std::lock_guard<std::recursive_mutex>;

} // namespace platform::gdi
