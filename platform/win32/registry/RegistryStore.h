#pragma once
// The file behind the registry calls: one store per user, holding the hives HKEY_LOCAL_MACHINE and
// HKEY_CURRENT_USER.
//
// Location: $XDG_CONFIG_HOME/brinewave-tidemere/registry ($HOME/.config when XDG_CONFIG_HOME is
// unset or not absolute). Format: UTF-8 text, one key per section, as in
//
//     ; comment
//     [HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\Tidemere.scr]
//     @=sz:"\\opt\\tidemere\\Tidemere.scr"
//     [HKEY_CURRENT_USER\Control Panel\Desktop]
//     "Name"=sz:"some \"quoted\" text"
//     "Count"=dword:0000002a
//     "Blob"=hex(3):01,02,ff
//
// "@" is a key's default value. sz:"..." is a string stored with one terminating zero (not
// written in the quotes); any other bytes use hex(type):... . Inside quotes, \\ and \" stand for
// themselves and \xHH for any other byte below 0x20 or 0x7F. Every change rewrites the file
// through a new file renamed over the old one, under a lock shared by every process of the user.
// A file that cannot be read or understood is never overwritten: the calls then fail with
// ERROR_CANTREAD or ERROR_BADDB. The lock ("registry.lock" beside the store) is waited on for a few
// seconds at most and never opened through a link: a writer that cannot have it writes nothing,
// fails with ERROR_CANTWRITE and says why on standard error; a reader reads without it and says so
// once.

#include <windef.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// The store's path (host form).
std::string RegistryStorePath();

enum class Hive { LocalMachine = 0, CurrentUser = 1 };

struct RegistryValue {
    std::string name; // empty: the default value
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistryKeyData {
    std::string path; // below the hive, components joined by "\", spelled as first created
    std::vector<RegistryValue> values;
};

class RegistryStore {
public:
    // Lower-cased path without empty components: the key every lookup uses.
    static std::string Fold(const std::string& path);
    // Components of a path joined by "\" (empty components dropped).
    static std::string Normalize(const std::string& path);

    // The key, or nullptr. A hive's root ("") always exists.
    RegistryKeyData* FindKey(Hive hive, const std::string& path);
    // Creates the key and the keys on its way; created tells whether the key itself is new.
    RegistryKeyData& CreateKey(Hive hive, const std::string& path, bool* created);

    static RegistryValue* FindValue(RegistryKeyData& key, const char* name);

    bool Parse(const std::string& text);
    std::string Serialize() const;

private:
    std::map<std::string, RegistryKeyData> m_keys[2];
};

// Loads the store under the lock, runs change on it and, when change reports that it changed
// something, writes it back. Returns change's result, or ERROR_CANTREAD / ERROR_BADDB /
// ERROR_CANTWRITE when the file could not be read, understood or written.
LONG UseRegistryStore(
    bool forWriting, const std::function<LONG(RegistryStore& store, bool& changed)>& change);

} // namespace platform
