#include "platform/win32/registry/RegistryStore.h"

#include "platform/win32/HomeFolder.h"
#include "platform/win32/RegularFile.h"

#include <winerror.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

const char* const kHiveNames[2] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"};

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    }
    return true;
}

// Empty when the user has no home folder to speak of.
std::string StoreFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/')
        return std::string(configHome) + "/brinewave-tidemere";
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config/brinewave-tidemere";
}

// ---- text form

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof(escape), "\\x%02x", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted string at text[i] (at the opening quote); i ends after the closing quote.
bool Unquote(const std::string& text, size_t& i, std::string* out)
{
    if (i >= text.size() || text[i] != '"')
        return false;
    out->clear();
    for (++i; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            ++i;
            return true;
        }
        if (c != '\\') {
            *out += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        if (text[i] == '\\' || text[i] == '"') {
            *out += text[i];
        } else if (text[i] == 'x' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0
            && HexDigit(text[i + 2]) >= 0) {
            *out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            return false;
        }
    }
    return false;
}

std::string FormatValue(const RegistryValue& value)
{
    std::string line = value.name.empty() ? "@" : Quote(value.name);
    line += '=';
    const std::vector<BYTE>& data = value.data;
    const bool oneZeroAtEnd = !data.empty() && data.back() == 0
        && std::find(data.begin(), data.end() - 1, BYTE(0)) == data.end() - 1;
    if (value.type == 1 && oneZeroAtEnd) {
        line += "sz:" + Quote(std::string(data.begin(), data.end() - 1));
    } else if (value.type == 4 && data.size() == 4) {
        char text[16];
        const DWORD number = data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24);
        std::snprintf(text, sizeof(text), "dword:%08x", number);
        line += text;
    } else {
        line += "hex(" + std::to_string(value.type) + "):";
        for (size_t i = 0; i < data.size(); ++i) {
            char text[4];
            std::snprintf(text, sizeof(text), i ? ",%02x" : "%02x", data[i]);
            line += text;
        }
    }
    return line;
}

bool ParseValue(const std::string& line, RegistryValue* value)
{
    size_t i = 0;
    if (line[0] == '@') {
        value->name.clear();
        i = 1;
    } else if (!Unquote(line, i, &value->name) || value->name.empty()) {
        return false;
    }
    if (i >= line.size() || line[i] != '=')
        return false;
    const std::string form = line.substr(i + 1);
    value->data.clear();
    if (form.compare(0, 3, "sz:") == 0) {
        size_t j = 3;
        std::string text;
        if (!Unquote(form, j, &text) || j != form.size())
            return false;
        value->type = 1;
        value->data.assign(text.begin(), text.end());
        value->data.push_back(0);
        return true;
    }
    if (form.compare(0, 6, "dword:") == 0) {
        if (form.size() != 14)
            return false;
        DWORD number = 0;
        for (size_t j = 6; j < 14; ++j) {
            const int digit = HexDigit(form[j]);
            if (digit < 0)
                return false;
            number = number * 16 + static_cast<DWORD>(digit);
        }
        value->type = 4;
        for (int k = 0; k < 4; ++k)
            value->data.push_back(static_cast<BYTE>(number >> (8 * k)));
        return true;
    }
    if (form.compare(0, 4, "hex(") == 0) {
        const size_t close = form.find("):");
        if (close == std::string::npos || close == 4)
            return false;
        unsigned long long type = 0;
        for (size_t j = 4; j < close; ++j) {
            if (form[j] < '0' || form[j] > '9'
                || (type = type * 10 + static_cast<unsigned>(form[j] - '0')) > 0xFFFFFFFFULL)
                return false;
        }
        value->type = static_cast<DWORD>(type);
        const std::string bytes = form.substr(close + 2);
        // Two hex digits per byte, separated by commas.
        for (size_t j = 0; j < bytes.size(); j += 3) {
            if (j + 2 > bytes.size() || HexDigit(bytes[j]) < 0 || HexDigit(bytes[j + 1]) < 0)
                return false;
            if (j + 2 < bytes.size() && (bytes[j + 2] != ',' || j + 3 == bytes.size()))
                return false;
            value->data.push_back(static_cast<BYTE>(HexDigit(bytes[j]) * 16 + HexDigit(bytes[j + 1])));
        }
        return true;
    }
    return false;
}

// ---- the file, the lock and the process-wide mutex

std::mutex g_mutex; // one user of the store at a time inside this process

// How long a user of the store waits for another process to let go of it. A process that holds
// it longer (stopped, or hung) must not stop every other one for good.
constexpr auto kLockWait = std::chrono::seconds(3);

// A reader that gave up waiting once does not wait again until it finds the store free, so a
// start that reads many values waits once, not once a value.
bool g_readersGaveUp = false;

void Say(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

void SayOnce(std::once_flag& flag, const std::string& text)
{
    std::call_once(flag, [&] { Say(text); });
}

// The lock file, never through a link and never a FIFO, device or folder in its place (which
// could block the open or lock something else); -1 with errno set otherwise.
int OpenLock(const std::string& path, bool create)
{
    return OpenRegularFile(path, O_RDWR | O_NOFOLLOW | (create ? O_CREAT : 0), 0666);
}

// Why the lock at path could not be opened (errno was error), for the user.
std::string WhatIsWrong(const std::string& path, int error)
{
    struct stat info;
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode))
            return "is a symbolic link, which is never followed";
        if (S_ISDIR(info.st_mode))
            return "is a folder";
        if (!S_ISREG(info.st_mode))
            return "is not a plain file";
    }
    return std::string("cannot be opened (") + std::strerror(error) + ")";
}

// Takes the lock on fd within wait; false when another process held it all that time.
bool TakeLock(int fd, bool forWriting, std::chrono::steady_clock::duration wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, (forWriting ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool MakeFolders(const std::string& folder)
{
    // The folder and its parents, private to the user as the XDG rules ask for new folders.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = slash == std::string::npos ? folder : folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// A store this program and the control tool write holds a few keys; a file far larger than that
// is not read (nor then written over).
constexpr size_t kMaxStoreBytes = 1 << 20;

// 0 with text filled (empty for a missing file), else ERROR_CANTREAD.
LONG ReadStoreFile(const std::string& path, std::string* text)
{
    if (ReadRegularFile(path, kMaxStoreBytes, text))
        return ERROR_SUCCESS;
    return errno == ENOENT ? ERROR_SUCCESS : ERROR_CANTREAD;
}

// The temporaries of writers killed before they could put theirs in place or remove it: they
// would stay for good, one per killed process. Only the holder of the store's lock writes, so no
// other writer can be writing one while the caller holds it.
void RemoveLeftTemporaries(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string prefix = path.substr(slash + 1) + ".new.";
    DIR* folder = opendir(path.substr(0, slash).c_str());
    if (!folder)
        return;
    while (const dirent* item = readdir(folder)) {
        if (std::strncmp(item->d_name, prefix.c_str(), prefix.size()) == 0)
            unlinkat(dirfd(folder), item->d_name, 0);
    }
    closedir(folder);
}

// Called with the store's lock held for writing.
LONG WriteStoreFile(const std::string& path, const std::string& text)
{
    RemoveLeftTemporaries(path);
    // The temporary file is made new: whatever has its name (a file left by a process that died, a
    // link planted there) is removed, never written through.
    const std::string temporary = path + ".new." + std::to_string(getpid());
    int fd = -1;
    for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || unlink(temporary.c_str()) != 0))
            break;
    }
    if (fd < 0)
        return ERROR_CANTWRITE;
    size_t done = 0;
    bool ok = true;
    while (ok && done < text.size()) {
        const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR)
            continue;
        ok = put > 0;
        if (ok)
            done += static_cast<size_t>(put);
    }
    ok = ok && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return ERROR_CANTWRITE;
    }
    const std::string folder = path.substr(0, path.find_last_of('/'));
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        fsync(folderFd);
        ::close(folderFd);
    }
    return ERROR_SUCCESS;
}

} // namespace

std::string RegistryStorePath()
{
    return StoreFolder() + "/registry";
}

std::string RegistryStore::Normalize(const std::string& path)
{
    std::string result;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start) {
            if (!result.empty())
                result += '\\';
            result.append(path, start, end - start);
        }
        start = end + 1;
    }
    return result;
}

std::string RegistryStore::Fold(const std::string& path)
{
    std::string result = Normalize(path);
    for (char& c : result)
        c = FoldAscii(c);
    return result;
}

RegistryKeyData* RegistryStore::FindKey(Hive hive, const std::string& path)
{
    auto& keys = m_keys[static_cast<int>(hive)];
    const std::string folded = Fold(path);
    auto it = keys.find(folded);
    if (it != keys.end())
        return &it->second;
    if (folded.empty()) {
        RegistryKeyData& root = keys[folded]; // the hive's root always exists
        return &root;
    }
    return nullptr;
}

RegistryKeyData& RegistryStore::CreateKey(Hive hive, const std::string& path, bool* created)
{
    auto& keys = m_keys[static_cast<int>(hive)];
    const std::string normal = Normalize(path);
    bool isNew = false;
    RegistryKeyData* key = nullptr;
    // Every key on the way, so that each one is listed (and kept) on its own.
    for (size_t end = 0;;) {
        end = normal.find('\\', end);
        const std::string prefix = end == std::string::npos ? normal : normal.substr(0, end);
        const std::string folded = Fold(prefix);
        auto it = keys.find(folded);
        isNew = it == keys.end();
        if (isNew)
            it = keys.emplace(folded, RegistryKeyData {prefix, {}}).first;
        key = &it->second;
        if (end == std::string::npos)
            break;
        ++end;
    }
    if (created)
        *created = isNew;
    return *key;
}

RegistryValue* RegistryStore::FindValue(RegistryKeyData& key, const char* name)
{
    const std::string wanted = name ? name : "";
    for (RegistryValue& value : key.values) {
        if (EqualIgnoringCase(value.name, wanted))
            return &value;
    }
    return nullptr;
}

bool RegistryStore::Parse(const std::string& text)
{
    RegistryStore parsed;
    RegistryKeyData* current = nullptr;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find_last_of(']');
            if (close == std::string::npos || close + 1 != line.size())
                return false;
            const std::string full = line.substr(1, close - 1);
            const size_t slash = full.find('\\');
            const std::string hiveName = full.substr(0, slash);
            int hive = -1;
            for (int h = 0; h < 2; ++h) {
                if (hiveName == kHiveNames[h])
                    hive = h;
            }
            if (hive < 0)
                return false;
            const std::string path = slash == std::string::npos ? std::string() : full.substr(slash + 1);
            current = path.empty() ? parsed.FindKey(static_cast<Hive>(hive), path)
                                   : &parsed.CreateKey(static_cast<Hive>(hive), path, nullptr);
            continue;
        }
        RegistryValue value;
        if (!current || !ParseValue(line, &value))
            return false;
        if (RegistryValue* existing = FindValue(*current, value.name.c_str()))
            *existing = value;
        else
            current->values.push_back(value);
    }
    *this = parsed;
    return true;
}

std::string RegistryStore::Serialize() const
{
    std::string text = "; Registry store of Brinewave Tidemere. Written by the program: edit with care.\n";
    for (int hive = 0; hive < 2; ++hive) {
        for (const auto& entry : m_keys[hive]) {
            const RegistryKeyData& key = entry.second;
            if (key.path.empty() && key.values.empty())
                continue;
            text += "\n[";
            text += kHiveNames[hive];
            if (!key.path.empty())
                text += "\\" + key.path;
            text += "]\n";
            for (const RegistryValue& value : key.values)
                text += FormatValue(value) + "\n";
        }
    }
    return text;
}

LONG UseRegistryStore(bool forWriting, const std::function<LONG(RegistryStore& store, bool& changed)>& change)
{
    std::lock_guard<std::mutex> processLock(g_mutex);
    const std::string folder = StoreFolder();
    if (folder.empty())
        return forWriting ? ERROR_CANTWRITE : ERROR_CANTREAD;
    const std::string path = folder + "/registry";
    if (forWriting && !MakeFolders(folder))
        return ERROR_CANTWRITE;
    // A writer never writes without the lock; a reader reads without it when it cannot have it,
    // since every write replaces the whole file at once.
    const std::string lockPath = folder + "/registry.lock";
    static std::once_flag unusableSaid, busySaid;
    int lockFd = OpenLock(lockPath, forWriting);
    const int openError = errno;
    if (lockFd < 0 && openError != ENOENT) {
        const std::string what
            = "the settings store's lock " + lockPath + " " + WhatIsWrong(lockPath, openError);
        if (forWriting) {
            Say(what + "; nothing was saved. Remove it and try again.");
            return ERROR_CANTWRITE;
        }
        SayOnce(unusableSaid, what + "; the settings are read without it.");
    } else if (lockFd < 0 && forWriting) {
        return ERROR_CANTWRITE;
    }
    if (lockFd >= 0) {
        const auto wait = forWriting || !g_readersGaveUp ? std::chrono::steady_clock::duration(kLockWait)
                                                         : std::chrono::steady_clock::duration::zero();
        const bool held = TakeLock(lockFd, forWriting, wait);
        if (!forWriting)
            g_readersGaveUp = !held;
        if (!held) {
            ::close(lockFd);
            lockFd = -1;
            if (forWriting) {
                Say("the settings store " + path + " is held by another program (its lock " + lockPath
                    + "); nothing was saved.");
                return ERROR_CANTWRITE;
            }
            SayOnce(busySaid,
                "the settings store " + path + " is held by another program (its lock " + lockPath
                    + "); the settings are read without waiting for it.");
        }
    }
    struct Unlock {
        int fd;
        ~Unlock()
        {
            if (fd >= 0)
                ::close(fd); // closing drops the lock
        }
    } unlock {lockFd};

    std::string text;
    LONG status = ReadStoreFile(path, &text);
    if (status != ERROR_SUCCESS)
        return status;
    RegistryStore store;
    if (!store.Parse(text))
        return ERROR_BADDB;
    bool changed = false;
    status = change(store, changed);
    if (changed && forWriting) {
        const LONG written = WriteStoreFile(path, store.Serialize());
        if (written != ERROR_SUCCESS)
            return written;
    }
    return status;
}

} // namespace platform
