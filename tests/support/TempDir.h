#pragma once

#include <string>
#include <vector>

namespace tmtest {

// A fresh folder under the system temp folder, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    // path() + "/" + name
    std::string file(const std::string& name) const;

private:
    std::string m_path;
};

// Writes bytes to a file (creating folders on the way); returns false when it cannot.
bool WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; returns false when it cannot.
bool ReadFile(const std::string& path, std::string* bytes);
// The names of a folder's entries (links too) that begin with prefix, in byte order.
std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix);

// The private home folder every test program runs with (see TestMain.cpp).
const std::string& TestHome();

} // namespace tmtest
