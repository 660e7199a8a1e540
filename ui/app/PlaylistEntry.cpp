/*
 * Normalises playlist paths, builds the key that tells whether two paths name one file, and
 * measures each title for the list's text. NormalPath folds a path into one form. PathKey makes
 * the path absolute against the current folder before folding it. Key keeps that result until
 * SetName changes the path. DisplayText probes the file once, then writes the file name and the
 * duration or status word into one buffer that every entry shares.
 */
#include "ui/app/PlaylistEntry.h"

#include "platform/win32/HostPath.h"
#include "ui/app/MediaPlayer.h"
#include "ui/app/PlaylistTexts.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <vector>

void PlaylistEntry::SetName(const char* s)
{
    NamedListNode::SetName(s);
    // The cached key belongs to the old path; Key rebuilds it on its next call.
    m_key.clear();
}

std::string PlaylistEntry::NormalPath(const char* path)
{
    if (!path)
        return std::string();
    const bool absolute = path[0] == '\\' || path[0] == '/';
    std::vector<std::string> parts;
    std::string part;
    // The loop runs one character past the end so that the last component goes through the same
    // branch as the others. Example: "a/./b/../c//" keeps a, skips ".", drops b for "..", skips
    // the empty parts and gives "a\c". A relative "../x" stays "..\x", while "\..\x" gives "\x".
    for (const char* p = path;; ++p) {
        if (*p && *p != '\\' && *p != '/') {
            part += *p;
            continue;
        }
        if (part == "..") {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!absolute)
                parts.push_back(part);
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        part.clear();
        if (!*p)
            break;
    }
    std::string normal = absolute ? "\\" : "";
    for (size_t i = 0; i < parts.size(); ++i)
        normal += (i ? "\\" : "") + parts[i];
    return normal;
}

std::string PlaylistEntry::PathKey(const char* path)
{
    std::string full = path ? path : "";
    if (full.empty() || (full[0] != '\\' && full[0] != '/')) {
        // The first call returns the size needed with the terminator, the second the length
        // without it. A length below the buffer size means success; otherwise the path stays
        // relative.
        std::string folder(GetCurrentDirectoryA(0, nullptr), '\0');
        const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(folder.size()), folder.data());
        if (length > 0 && length < folder.size())
            full = folder.substr(0, length) + "\\" + full;
    }
    return platform::HostPath(NormalPath(full.c_str()));
}

const std::string& PlaylistEntry::Key()
{
    if (m_key.empty())
        m_key = PathKey(Name());
    return m_key;
}

void PlaylistEntry::Probe()
{
    // Set before measuring, so a file that is missing or fails to measure still counts as done and
    // is not probed again.
    m_probed = true;
    FILE* file = Name() ? fopen(Name(), "rb") : nullptr;
    if (!file) {
        m_duration = kFileMissing;
        return;
    }
    std::fclose(file);
    MediaPlayer probe;
    const HRESULT hr = probe.ProbeDuration(Name());
    // A failed probe keeps one of four status codes, which DisplayText shows as words. Integer
    // division drops any part of a second.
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
    // The name is capped at MAX_PATH characters, which the buffer's size allows for along with the
    // "*" and the status. Example: 3725 seconds gives "01:02:05", and 125 gives "02:05".
    std::snprintf(text, sizeof(text), "%.*s*%s", MAX_PATH, name, status);
    return text;
}
