#include "saverctl/FolderTree.h"

#include "engine/io/NamedList.h"
#include "engine/io/PathBuffer.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace {

// Whether the entry at path (a trailing "\" is left out) is a symbolic link.
bool IsLink(const char* path)
{
    std::string entry = path;
    if (entry.size() > 1 && entry.back() == '\\')
        entry.pop_back();
    const DWORD attributes = GetFileAttributesA(entry.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// A name that holds a separator (other than a folder's closing "\") would address some other
// entry than itself once joined to its folder, perhaps one outside it.
bool IsPlainName(const char* name)
{
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < length; ++i) {
        if (name[i] == '/' || (name[i] == '\\' && i + 1 != length))
            return false;
    }
    return length > 0;
}

} // namespace

void ListFolder(const char* folder, const char* pattern, int order, bool foldersOnly, NamedList* names)
{
    PathBuffer path;
    path.Set(folder);
    path.AppendBackslash();
    if (!folder || std::strlen(folder) > PathBuffer::kMaxChars || !path.Append(pattern)) {
        names->Clear();
        return;
    }
    names->ScanDirectory(path.Text(), order, foldersOnly);
    NamedListNode* node = names->First();
    while (node) {
        NamedListNode* next = node->Next();
        if (std::strcmp(node->Name(), ".\\") == 0 || std::strcmp(node->Name(), "..\\") == 0)
            names->Release(node);
        node = next;
    }
}

void DeleteTree(const char* folder)
{
    // A path longer than the buffer would be cut to some other folder.
    if (!folder || !*folder || std::strlen(folder) > PathBuffer::kMaxChars)
        return;
    PathBuffer root;
    root.Set(folder);
    root.AppendBackslash();
    if (!EndsWithBackslash(root.Text()))
        return; // no room for the names below it
    if (IsLink(root.Text())) {
        RemoveDirectoryA(root.Text()); // the link goes, what it points at stays
        return;
    }
    NamedList names;
    ListFolder(root.Text(), "*", 0, false, &names);
    for (NamedListNode* node = names.First(); node; node = node->Next()) {
        if (!IsPlainName(node->Name()))
            continue;
        PathBuffer full;
        full.Set(root.Text());
        if (!full.Append(node->Name()))
            continue;
        if (EndsWithBackslash(node->Name()))
            DeleteTree(full.Text());
        else
            DeleteFileA(full.Text());
    }
    RemoveDirectoryA(root.Text());
}
