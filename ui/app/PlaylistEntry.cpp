#include "ui/app/PlaylistEntry.h"

#include "ui/app/MediaPlayer.h"
#include "ui/app/PlaylistTexts.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

void PlaylistEntry::Probe()
{
    m_probed = true;
    FILE* file = Name() ? fopen(Name(), "rb") : nullptr;
    if (!file) {
        m_duration = kFileMissing;
        return;
    }
    std::fclose(file);
    MediaPlayer probe;
    const HRESULT hr = probe.ProbeDuration(Name());
    if (hr == VFW_E_INVALID_FILE_FORMAT || hr == VFW_E_UNKNOWN_FILE_TYPE || hr == VFW_E_UNSUPPORTED_STREAM)
        m_duration = kFormatNotSupported;
    else if (hr == E_OUTOFMEMORY)
        m_duration = kOutOfMemory;
    else if (FAILED(hr))
        m_duration = kOtherError;
    else
        m_duration = static_cast<int>(probe.Duration() / 10000000);
}

const char* PlaylistEntry::DisplayText()
{
    static char text[MAX_PATH + 1 + 64]; // name, "*", status
    if (!m_probed)
        Probe();
    const char* path = Name() ? Name() : "";
    const char* name = path;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\' || *p == '/')
            name = p + 1;
    }
    char status[64];
    switch (m_duration) {
    case kFileMissing:
    case kFormatNotSupported:
    case kOutOfMemory:
    case kOtherError:
        std::snprintf(status, sizeof(status), "%s", PlaylistStatusWord(m_duration));
        break;
    default:
        if (m_duration >= 3600)
            std::snprintf(status, sizeof(status), "%02d:%02d:%02d", m_duration / 3600, m_duration / 60 % 60,
                m_duration % 60);
        else
            std::snprintf(status, sizeof(status), "%02d:%02d", m_duration / 60, m_duration % 60);
        break;
    }
    std::snprintf(text, sizeof(text), "%.*s*%s", MAX_PATH, name, status);
    return text;
}
