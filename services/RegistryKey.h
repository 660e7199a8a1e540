#pragma once
// A registry key that closes itself: the install path at start-up and the control tool's value.

#include <windows.h>

class RegistryKey {
public:
    static constexpr int kMaxPath = MAX_PATH - 1; // characters of the sub-key path kept

    RegistryKey();
    virtual ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Keeps key, root and subKey (cut to 259 characters); a null key or path leaves root and path
    // empty.
    void Attach(HKEY key, HKEY root, const char* subKey);
    // True when a key was open and closed cleanly; the wrapper is empty afterwards in any case.
    bool Close();
    bool OpenRead(HKEY root, const char* subKey);
    bool OpenAll(HKEY root, const char* subKey);
    bool Create(HKEY root, const char* subKey);

    // Reads a string value (a null name reads the default value) into buffer of size bytes. On
    // failure the default text (cut to fit) or zeros fill the buffer and false comes back. A value
    // that does not fit with its terminating zero counts as a failure, so the buffer always ends
    // up terminated. A null buffer: true.
    bool ReadString(const char* name, char* buffer, DWORD size, const char* defaultText);
    bool WriteDword(const char* name, DWORD value);

    HKEY Key() const { return m_key; }
    HKEY Root() const { return m_root; }
    const char* SubKey() const { return m_subKey; }

private:
    HKEY m_key;
    HKEY m_root;
    char m_subKey[MAX_PATH];
};
