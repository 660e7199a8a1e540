/*
 * Keeps one open registry key together with the root and sub-key path it came from. Every open
 * closes the old key first and records its result through Attach, so a failed open leaves the
 * wrapper empty. ReadString always leaves a terminated buffer: a value read without its zero is
 * terminated in place, and any failure fills the buffer with zeros and the default text.
 */
#include "services/RegistryKey.h"

#include <cstring>

RegistryKey::RegistryKey() : m_key(nullptr), m_root(nullptr)
{
    m_subKey[0] = 0;
}

RegistryKey::~RegistryKey()
{
    Close();
}

void RegistryKey::Attach(HKEY key, HKEY root, const char* subKey)
{
    m_key = key;
    if (!key || !subKey) {
        m_root = nullptr;
        m_subKey[0] = 0;
        return;
    }
    m_root = root;
    // strnlen stops at kMaxPath (259), so the copy and its zero fit the MAX_PATH array.
    const size_t length = strnlen(subKey, kMaxPath);
    std::memcpy(m_subKey, subKey, length);
    m_subKey[length] = 0;
}

bool RegistryKey::Close()
{
    const bool closed = m_key && RegCloseKey(m_key) == ERROR_SUCCESS;
    Attach(nullptr, nullptr, nullptr);
    return closed;
}

bool RegistryKey::OpenRead(HKEY root, const char* subKey)
{
    Close();
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        key = nullptr;
    Attach(key, root, subKey);
    return m_key != nullptr;
}

bool RegistryKey::OpenAll(HKEY root, const char* subKey)
{
    Close();
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        key = nullptr;
    Attach(key, root, subKey);
    return m_key != nullptr;
}

bool RegistryKey::Create(HKEY root, const char* subKey)
{
    Close();
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(
            root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition)
        != ERROR_SUCCESS)
        key = nullptr;
    Attach(key, root, subKey);
    return m_key != nullptr;
}

bool RegistryKey::ReadString(const char* name, char* buffer, DWORD size, const char* defaultText)
{
    if (!buffer)
        return true;
    // length goes in as the buffer size and comes back as the bytes written, counting any zero the
    // value was stored with.
    DWORD length = size;
    DWORD type = 0;
    LONG status = m_key
        ? RegQueryValueExA(m_key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &length)
        : ERROR_INVALID_HANDLE;
    if (status == ERROR_SUCCESS) {
        // The store keeps strings as written: terminate one that came without its zero, or fail
        // when there is no room left for it.
        if (length == 0 || buffer[length - 1] != 0) {
            // Example: with size 8, "abc" stored without its zero gives length 3 and buffer[3]
            // becomes 0; an 8-byte value without a zero leaves no room and fails.
            if (length < size)
                buffer[length] = 0;
            else
                status = ERROR_MORE_DATA;
        }
    }
    if (status == ERROR_SUCCESS)
        return true;
    if (size > 0) {
        std::memset(buffer, 0, size);
        // The copy stops at size - 1 bytes, so the last zero from memset stays: size 4 and the
        // default "hello" give "hel".
        if (defaultText)
            std::memcpy(buffer, defaultText, strnlen(defaultText, size - 1));
    }
    return false;
}

bool RegistryKey::WriteDword(const char* name, DWORD value)
{
    return m_key
        && RegSetValueExA(m_key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value))
        == ERROR_SUCCESS;
}
