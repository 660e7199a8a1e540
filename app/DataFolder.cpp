#include "app/DataFolder.h"

#include "app/SaverNames.h"

#include <cstring>

bool NamesDataFolder(const char* path)
{
    if (!path)
        return false;
    const size_t length = std::strlen(path);
    const size_t name = sizeof(kDataFolderName) - 1;
    // "\" + name + "\"
    if (length < name + 2 || path[length - 1] != '\\' || path[length - name - 2] != '\\')
        return false;
    return std::strncmp(path + length - name - 1, kDataFolderName, name) == 0;
}

bool FormDataFolder(PathBuffer* folder)
{
    // The documents folder alone comes back when the name does not fit behind it.
    if (folder->SetDocumentsFolder(kDataFolderName) && NamesDataFolder(folder->Text()))
        return true;
    folder->Set(nullptr);
    return false;
}
