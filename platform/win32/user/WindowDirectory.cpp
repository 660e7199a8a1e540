#include "platform/win32/user/WindowDirectory.h"

#include "platform/win32/RegularFile.h"
#include "platform/win32/user/DirectoryFolders.h"
#include "platform/win32/user/MessageQueue.h"
#include "platform/win32/user/Messaging.h"
#include "platform/win32/user/ProcessFiles.h"

#include <errhandlingapi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <new>
#include <poll.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform::user {

namespace {

constexpr uint32_t kMagic = 0x444d5754; // "TWMD"

enum class RequestKind : uint32_t { Send = 1, Post = 2, Call = 3 };

struct Request {
    uint32_t magic;
    uint32_t kind;
    uint64_t hwnd;
    uint32_t message;
    uint32_t reserved;
    uint64_t wParam;
    int64_t lParam;
};

struct Reply {
    uint32_t magic;
    uint32_t ok;
    int64_t result;
};

// This process's presence in the directory.
struct Presence {
    std::mutex lock;
    pid_t pid = 0;
    std::string folder;
    std::string key; // "<pid>-<nonce>"
    int lockFd = -1;
    int listenFd = -1;
    int stopPipe[2] = {-1, -1};
    std::thread listener;
    std::atomic<bool> stopping {false};
    std::map<uintptr_t, bool> published; // hwnd -> foreground flag written
    HWND foreground = nullptr;
    bool cleanupRegistered = false;
    bool swept = false; // dead processes' files removed at the start
    std::vector<std::string> unwritable; // folders where an entry could not be written
    bool saidUnwritable = false;
    bool saidAbsent = false;
};

Presence& Self()
{
    static Presence* presence = new Presence;
    return *presence;
}

std::string Hex(uintptr_t value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%llx", static_cast<unsigned long long>(value));
    return text;
}

// What the directory tells the user goes to standard error as "program: text", as the layer's
// other messages do.
void Say(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, text.c_str());
}

std::vector<DisplayFolder> Candidates()
{
    // One directory per display: programs find each other only on the desktop they share, so a
    // copy running on another display (another session) neither stops a start nor answers the
    // control tool.
    return DisplayFolderCandidates(
        PlacesOfThisUser(), DisplayFolderName(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")));
}

std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '\n' || c == '\r') {
            char code[4];
            std::snprintf(code, sizeof(code), "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out.push_back(static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool ReadSmallFile(const std::string& path, std::string* out)
{
    // Whatever else has an entry's name (a FIFO, a device, a link) is no entry, and nothing waits
    // on it.
    const int fd = OpenRegularFile(path, O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return false;
    char buffer[16384];
    ssize_t total = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer + total, sizeof(buffer) - static_cast<size_t>(total));
        if (n <= 0)
            break;
        total += n;
        if (static_cast<size_t>(total) == sizeof(buffer))
            break;
    }
    close(fd);
    if (static_cast<size_t>(total) == sizeof(buffer))
        return false; // entries are small; anything this big is not one of ours
    out->assign(buffer, static_cast<size_t>(total));
    return true;
}

struct Entry {
    RemoteWindow window;
    std::string key;
    std::string folder; // where the entry and its process's files are
};

bool ParseEntry(const std::string& text, Entry* entry)
{
    std::istringstream lines(text);
    std::string line;
    bool haveHwnd = false;
    bool haveKey = false;
    while (std::getline(lines, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string name = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        char* end = nullptr;
        if (name == "hwnd") {
            entry->window.hwnd
                = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(value.c_str(), &end, 16)));
            haveHwnd = end && *end == 0 && entry->window.hwnd;
        } else if (name == "parent") {
            entry->window.parent
                = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoull(value.c_str(), nullptr, 16)));
        } else if (name == "pid") {
            entry->window.processId = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (name == "tid") {
            entry->window.threadId = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 10));
        } else if (name == "proc") {
            entry->key = value;
            haveKey = !value.empty() && value.find('/') == std::string::npos
                && value.find("..") == std::string::npos;
        } else if (name == "style") {
            entry->window.style = static_cast<DWORD>(std::strtoul(value.c_str(), nullptr, 16));
        } else if (name == "minimized") {
            entry->window.minimized = value == "1";
        } else if (name == "foreground") {
            entry->window.foreground = value == "1";
        } else if (name == "class") {
            entry->window.className = Unescape(value);
        } else if (name == "title") {
            entry->window.title = Unescape(value);
        }
    }
    return haveHwnd && haveKey && IsOurHandleValue(entry->window.hwnd);
}

// The live entries of other processes in one folder; entries of dead processes are removed on
// the way.
void ReadEntriesIn(const std::string& folder, const std::string& ownKey, std::vector<Entry>* entries)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::map<std::string, bool> alive;
    std::vector<std::string> deadKeys;
    while (dirent* item = readdir(dir)) {
        const std::string name = item->d_name;
        if (name.rfind("w-", 0) != 0 || name.find(".tmp") != std::string::npos)
            continue;
        std::string text;
        Entry entry;
        if (!ReadSmallFile(folder + "/" + name, &text) || !ParseEntry(text, &entry))
            continue;
        entry.folder = folder;
        if (entry.key == ownKey)
            continue;
        auto it = alive.find(entry.key);
        if (it == alive.end())
            it = alive.emplace(entry.key, ProcessAlive(folder, entry.key)).first;
        if (!it->second) {
            unlink((folder + "/" + name).c_str());
            deadKeys.push_back(entry.key);
            continue;
        }
        entries->push_back(entry);
    }
    closedir(dir);
    for (const std::string& key : deadKeys)
        RemoveProcessFiles(folder, key);
}

// Every live entry of other processes on this display, from every folder that holds a directory
// of it: programs that settled in different folders find each other all the same.
std::vector<Entry> ReadEntries()
{
    std::vector<Entry> entries;
    std::string ownKey;
    {
        Presence& self = Self();
        std::lock_guard<std::mutex> guard(self.lock);
        if (self.pid == getpid())
            ownKey = self.key;
    }
    for (const std::string& folder : DirectoryFolders())
        ReadEntriesIn(folder, ownKey, &entries);
    return entries;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly size bytes; while waiting, runs messages sent to the calling thread (so two
// programs sending to each other at once do not lock up). A negative limit waits for ever.
bool ReadAll(int fd, void* data, size_t size, int limitMs, bool serveOwnQueue)
{
    char* p = static_cast<char*>(data);
    const auto start = std::chrono::steady_clock::now();
    while (size > 0) {
        pollfd pfd {fd, POLLIN, 0};
        const int ready = poll(&pfd, 1, 20);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0) {
            if (serveOwnQueue)
                CurrentQueue().RunSent();
            if (limitMs >= 0 && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
                return false;
            if (Self().stopping && !serveOwnQueue)
                return false;
            continue;
        }
        const ssize_t n = recv(fd, p, size, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Runs work on the window's thread and waits for it (the listener's side of a request).
bool RunOnWindowThread(const WindowPtr& window, std::function<LRESULT()> work, LRESULT* result)
{
    auto queue = QueueOfThread(window->threadId);
    if (!queue)
        return false;
    auto item = std::make_shared<SentItem>();
    item->work = std::move(work);
    queue->PostSent(item);
    std::unique_lock<std::mutex> guard(item->lock);
    while (!item->done) {
        if (Self().stopping)
            return false;
        item->doneSignal.wait_for(guard, std::chrono::milliseconds(50));
    }
    *result = item->result;
    return true;
}

// End-to-end tests watch what arrives from other programs: with TM_MESSAGE_TRACE naming a file,
// every message served for another program is appended to it as "post|send 0xMSG result".
void TraceIncoming(const char* kind, UINT message, LRESULT result)
{
    const char* path = std::getenv("TM_MESSAGE_TRACE");
    if (!path || !*path)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s 0x%04X %ld\n", kind, message, static_cast<long>(result));
        std::fclose(file);
    }
}

Reply Serve(const Request& request)
{
    Reply reply {kMagic, 0, 0};
    HWND hwnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(request.hwnd));
    WindowPtr window = FindLocal(hwnd);
    if (!window || window->destroying)
        return reply;
    const UINT message = request.message;
    const WPARAM wParam = static_cast<WPARAM>(request.wParam);
    const LPARAM lParam = static_cast<LPARAM>(request.lParam);
    switch (static_cast<RequestKind>(request.kind)) {
    case RequestKind::Post:
        if (!AcceptsFromOtherProcess(message, wParam, lParam))
            return reply;
        PostTo(window, message, wParam, lParam);
        reply.ok = 1;
        TraceIncoming("post", message, 0);
        return reply;
    case RequestKind::Send: {
        if (!AcceptsFromOtherProcess(message, wParam, lParam))
            return reply;
        LRESULT result = 0;
        if (RunOnWindowThread(
                window,
                [hwnd, message, wParam, lParam]() -> LRESULT {
                    WindowPtr target = FindLocal(hwnd);
                    return target ? CallProc(target, message, wParam, lParam) : 0;
                },
                &result)) {
            reply.ok = 1;
            reply.result = result;
            TraceIncoming("send", message, result);
        }
        return reply;
    }
    case RequestKind::Call: {
        const RemoteCall call = static_cast<RemoteCall>(message);
        const int argument = static_cast<int>(wParam);
        LRESULT result = 0;
        if (call != RemoteCall::ShowWindow && call != RemoteCall::BringToTop
            && call != RemoteCall::SetForeground)
            return reply;
        if (RunOnWindowThread(
                window,
                [hwnd, call, argument]() -> LRESULT {
                    switch (call) {
                    case RemoteCall::ShowWindow:
                        return ShowWindow(hwnd, argument);
                    case RemoteCall::BringToTop:
                        return BringWindowToTop(hwnd);
                    case RemoteCall::SetForeground:
                        return SetForegroundWindow(hwnd);
                    }
                    return 0;
                },
                &result)) {
            reply.ok = 1;
            reply.result = result;
        }
        return reply;
    }
    }
    return reply;
}

void Listen()
{
    Presence& self = Self();
    for (;;) {
        pollfd fds[2] = {{self.listenFd, POLLIN, 0}, {self.stopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents || self.stopping)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = accept4(self.listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Only programs of the same user may talk to our windows.
        ucred peer {};
        socklen_t length = sizeof(peer);
        Request request {};
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == getuid()
            && ReadAll(fd, &request, sizeof(request), 2000, false) && request.magic == kMagic) {
            const Reply reply = Serve(request);
            WriteAll(fd, &reply, sizeof(reply));
        }
        close(fd);
    }
}

// Takes this process's files out of its folder (its entries, lock and socket) and stops the
// thread that serves its socket. Its windows stay in published, to be written again elsewhere.
void Withdraw(Presence& self)
{
    for (auto& entry : self.published)
        unlink((self.folder + "/w-" + Hex(entry.first)).c_str());
    self.stopping = true;
    if (self.stopPipe[1] >= 0) {
        const char byte = 1;
        (void)!write(self.stopPipe[1], &byte, 1);
    }
    // The listener never takes self.lock, and whatever it waits for gives up once it sees
    // stopping, so it ends while the lock is held.
    if (self.listener.joinable())
        self.listener.join();
    RemoveProcessFiles(self.folder, self.key);
    for (int* fd : {&self.listenFd, &self.lockFd, &self.stopPipe[0], &self.stopPipe[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    self.key.clear();
}

void Cleanup()
{
    Presence& self = Self();
    std::lock_guard<std::mutex> guard(self.lock);
    if (self.pid != getpid() || self.key.empty())
        return;
    Withdraw(self);
    self.published.clear();
}

// Sets this process's presence up in one folder: its lock, its socket and the thread that serves
// it. When any of them cannot be had, nothing of it stays behind and why says what failed.
bool StartPresence(Presence& self, const std::string& folder, std::string* why)
{
    std::random_device random;
    char key[64];
    std::snprintf(key, sizeof(key), "%d-%08x%08x", static_cast<int>(self.pid), random(), random());
    const int lockFd = CreateProcessLock(folder, key);
    if (lockFd < 0) {
        *why = folder + ": " + std::strerror(errno);
        return false;
    }
    self.folder = folder;
    self.key = key;
    self.lockFd = lockFd;
    self.stopping = false;
    sockaddr_un address;
    const socklen_t length = ProcessSocketAddress(folder, key, &address);
    self.listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (self.listenFd < 0 || bind(self.listenFd, reinterpret_cast<sockaddr*>(&address), length) != 0
        || listen(self.listenFd, 16) != 0 || pipe2(self.stopPipe, O_CLOEXEC) != 0) {
        *why = folder + ": " + std::strerror(errno);
        Withdraw(self);
        return false;
    }
    // Short of memory (a low address-space limit), the thread cannot be had: the presence then
    // fails like any other part of it, and its files go.
    try {
        self.listener = std::thread(Listen);
    } catch (const std::system_error& error) {
        *why = std::string("no thread to serve the window directory: ") + error.what();
    } catch (const std::bad_alloc&) {
        *why = "no memory for the thread that serves the window directory";
    }
    if (!self.listener.joinable()) {
        Withdraw(self);
        return false;
    }
    if (!self.cleanupRegistered) {
        self.cleanupRegistered = true;
        std::atexit(Cleanup);
    }
    return true;
}

// Makes this process known in the directory of its display, in the first folder where it can be.
bool EnsurePresence(Presence& self)
{
    if (self.pid == getpid() && !self.key.empty())
        return true;
    if (self.pid != getpid()) {
        // A forked child: the parent's presence is not ours (and its thread did not come along).
        if (self.listener.joinable())
            self.listener.detach();
        self.published.clear();
        self.key.clear();
        self.lockFd = -1;
        self.listenFd = -1;
        self.stopPipe[0] = self.stopPipe[1] = -1;
        self.foreground = nullptr;
        self.stopping = false;
        self.swept = false;
        self.unwritable.clear();
    }
    self.pid = getpid();
    const std::vector<DisplayFolder> candidates = Candidates();
    if (!self.swept) {
        // A process killed at the wrong moment leaves files that no entry names: the start clears
        // them away, so that they do not pile up.
        self.swept = true;
        for (const DisplayFolder& folder : candidates) {
            if (PrivateDisplayFolder(folder.path))
                RemoveStaleProcessFiles(folder.path, self.key);
        }
    }
    std::vector<std::string> reasons;
    for (const DisplayFolder& folder : candidates) {
        std::string why;
        if (std::find(self.unwritable.begin(), self.unwritable.end(), folder.path) != self.unwritable.end())
            why = folder.path + ": its entries cannot be written";
        else if (MakeDisplayFolder(folder, &why) && StartPresence(self, folder.path, &why))
            return true;
        // A reason that is no folder's own (no thread) is said once.
        if (std::find(reasons.begin(), reasons.end(), why) == reasons.end())
            reasons.push_back(why);
    }
    if (!self.saidAbsent) {
        self.saidAbsent = true;
        std::string text = "the window directory cannot be used (";
        for (size_t i = 0; i < reasons.size(); ++i)
            text += (i ? "; " : "") + reasons[i];
        Say(text + "); other programs on this display will not find this one's windows");
    }
    return false;
}

// Puts a window's entry in place whole, so a reader never meets half of one: false with errno set
// when it cannot be written (a full disk, a quota).
bool WriteEntry(Presence& self, HWND hwnd, const std::string& text)
{
    const std::string path = self.folder + "/w-" + Hex(reinterpret_cast<uintptr_t>(hwnd));
    const std::string temporary = path + ".tmp" + std::to_string(self.pid);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    const ssize_t written = write(fd, text.data(), text.size());
    int error = written < 0 ? errno : ENOSPC; // a short write: no room for the rest
    bool complete = written == static_cast<ssize_t>(text.size());
    // Some file systems (network ones, quotas) only report on close.
    if (close(fd) != 0 && complete) {
        error = errno;
        complete = false;
    }
    if (complete && rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    if (complete)
        error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
}

std::string EntryText(const Presence& self, const Window& window, bool foreground)
{
    std::string text;
    text += "hwnd=" + Hex(reinterpret_cast<uintptr_t>(window.handle)) + "\n";
    text += "parent=" + Hex(reinterpret_cast<uintptr_t>((window.style & WS_CHILD) ? window.parent : nullptr))
        + "\n";
    text += "pid=" + std::to_string(self.pid) + "\n";
    text += "tid=" + std::to_string(window.threadId) + "\n";
    text += "proc=" + self.key + "\n";
    DWORD style = window.style;
    if (window.visible)
        style |= WS_VISIBLE;
    text += "style=" + Hex(style) + "\n";
    text += std::string("minimized=") + (window.minimized ? "1" : "0") + "\n";
    text += std::string("foreground=") + (foreground ? "1" : "0") + "\n";
    text += "class=" + Escape(window.cls ? window.cls->name : "") + "\n";
    text += "title=" + Escape(window.title) + "\n";
    return text;
}

// Writes the entries of every window published so far (after a move to another folder).
bool WriteAllEntries(Presence& self)
{
    for (auto& published : self.published) {
        const HWND hwnd = reinterpret_cast<HWND>(published.first);
        WindowPtr window = FindLocal(hwnd);
        if (!window)
            continue;
        published.second = self.foreground == hwnd;
        std::string text;
        {
            std::lock_guard<std::recursive_mutex> tableGuard(TableLock());
            text = EntryText(self, *window, published.second);
        }
        if (!WriteEntry(self, hwnd, text))
            return false;
    }
    return true;
}

bool Connect(const std::string& folder, const std::string& key, int* out)
{
    sockaddr_un address;
    const socklen_t length = ProcessSocketAddress(folder, key, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // An abstract name is open to every user of the machine: only a program of ours may answer, as
    // only programs of ours may ask.
    ucred peer {};
    socklen_t size = sizeof(peer);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0
        || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != getuid()) {
        close(fd);
        return false;
    }
    *out = fd;
    return true;
}

bool Exchange(HWND hwnd, RequestKind kind, uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    for (const Entry& entry : ReadEntries()) {
        if (entry.window.hwnd != hwnd)
            continue;
        int fd = -1;
        if (!Connect(entry.folder, entry.key, &fd))
            return false;
        Request request {kMagic, static_cast<uint32_t>(kind), reinterpret_cast<uintptr_t>(hwnd), message, 0,
            static_cast<uint64_t>(wParam), static_cast<int64_t>(lParam)};
        Reply reply {};
        const bool ok = WriteAll(fd, &request, sizeof(request))
            && ReadAll(fd, &reply, sizeof(reply), -1, true) && reply.magic == kMagic && reply.ok;
        close(fd);
        if (ok && result)
            *result = static_cast<LRESULT>(reply.result);
        return ok;
    }
    return false;
}

} // namespace

std::string DisplayFolderName(const char* x11Display, const char* waylandDisplay)
{
    // ":0", ":0.0" and "unix:0" are one X server; the screen number does not count.
    std::string display;
    if (x11Display && *x11Display) {
        display = x11Display;
        const size_t colon = display.rfind(':');
        const size_t dot = display.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos)
            display.erase(dot);
        if (display.rfind("unix:", 0) == 0)
            display.erase(0, 4);
    } else if (waylandDisplay && *waylandDisplay) {
        display = std::string("wayland-") + waylandDisplay;
    } else {
        return "display-none";
    }
    std::string name = "display-";
    for (char c : display)
        name += std::isalnum(static_cast<unsigned char>(c)) || c == ':' || c == '.' || c == '-' || c == '_'
            ? c
            : '_';
    return name;
}

std::string DirectoryFolder()
{
    for (const DisplayFolder& folder : Candidates()) {
        std::string why;
        if (MakeDisplayFolder(folder, &why))
            return folder.path;
    }
    return std::string();
}

std::vector<std::string> DirectoryFolders()
{
    std::vector<std::string> folders;
    for (const DisplayFolder& folder : Candidates()) {
        if (PrivateDisplayFolder(folder.path))
            folders.push_back(folder.path);
    }
    return folders;
}

void PublishWindow(const Window& window)
{
    if (!window.created || window.destroying)
        return;
    Presence& self = Self();
    std::lock_guard<std::mutex> guard(self.lock);
    if (!EnsurePresence(self))
        return;
    const bool foreground = self.foreground == window.handle;
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> tableGuard(TableLock());
        text = EntryText(self, window, foreground);
    }
    self.published[reinterpret_cast<uintptr_t>(window.handle)] = foreground;
    bool written = WriteEntry(self, window.handle, text);
    // Where an entry cannot be written (a full disk, a quota), this process would stay unseen and
    // a second copy would start: its presence moves on to the next folder, which readers also
    // read, and every window of it is written there.
    while (!written) {
        const int error = errno;
        if (!self.saidUnwritable) {
            self.saidUnwritable = true;
            Say("cannot write a window entry in " + self.folder + " (" + std::strerror(error)
                + "); the window directory moves on to the next folder");
        }
        self.unwritable.push_back(self.folder);
        Withdraw(self);
        if (!EnsurePresence(self)) {
            self.published.clear();
            return;
        }
        written = WriteAllEntries(self);
    }
}

void WithdrawWindow(HWND hwnd)
{
    Presence& self = Self();
    std::lock_guard<std::mutex> guard(self.lock);
    if (self.pid != getpid() || !self.published.erase(reinterpret_cast<uintptr_t>(hwnd)))
        return;
    unlink((self.folder + "/w-" + Hex(reinterpret_cast<uintptr_t>(hwnd))).c_str());
    if (self.foreground == hwnd)
        self.foreground = nullptr;
}

void PublishForeground(HWND hwnd)
{
    Presence& self = Self();
    HWND previous;
    {
        std::lock_guard<std::mutex> guard(self.lock);
        if (self.foreground == hwnd)
            return;
        previous = self.foreground;
        self.foreground = hwnd;
    }
    if (WindowPtr old = FindLocal(previous))
        PublishWindow(*old);
    if (WindowPtr now = FindLocal(hwnd))
        PublishWindow(*now);
}

std::vector<RemoteWindow> RemoteWindows()
{
    std::vector<RemoteWindow> windows;
    for (Entry& entry : ReadEntries())
        windows.push_back(std::move(entry.window));
    return windows;
}

bool FindRemote(HWND hwnd, RemoteWindow* out)
{
    if (!hwnd || !IsOurHandleValue(hwnd) || FindLocal(hwnd))
        return false;
    // Our handle values carry the owner's process id: another live process, or nothing to find.
    if (ProcessOfHandle(hwnd) == static_cast<uint32_t>(getpid()))
        return false;
    for (Entry& entry : ReadEntries()) {
        if (entry.window.hwnd == hwnd) {
            *out = entry.window;
            return true;
        }
    }
    return false;
}

bool SendToOtherProcess(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool post, LRESULT* result)
{
    RemoteWindow remote;
    if (!FindRemote(hwnd, &remote))
        return false;
    if (!AcceptsFromOtherProcess(message, wParam, lParam)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        *result = 0;
        return true; // the window exists; the message cannot travel
    }
    LRESULT answer = 0;
    if (!Exchange(hwnd, post ? RequestKind::Post : RequestKind::Send, message, wParam, lParam, &answer)) {
        *result = 0;
        return !post; // a failed send still answers 0 for an existing window
    }
    *result = answer;
    return true;
}

bool CallOtherProcess(HWND hwnd, RemoteCall call, uint32_t argument)
{
    LRESULT result = 0;
    return Exchange(hwnd, RequestKind::Call, static_cast<uint32_t>(call), argument, 0, &result) && result;
}

bool AcceptsFromOtherProcess(UINT message, WPARAM, LPARAM lParam)
{
    // Messages of the program's own (WM_USER and up, WM_APP and up) carry numbers by agreement.
    if (message >= WM_USER)
        return message < 0x10000;
    switch (message) {
    case WM_NULL:
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_ACTIVATEAPP:
    case WM_SHOWWINDOW:
    case WM_POWERBROADCAST:
    case WM_ENTERSIZEMOVE:
    case WM_EXITSIZEMOVE:
        return true;
    case WM_WININICHANGE:
        // Its lParam names a section by pointer: only the form without one may travel.
        return lParam == 0;
    default:
        return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST;
    }
}

} // namespace platform::user
