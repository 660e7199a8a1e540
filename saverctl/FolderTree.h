#pragma once
// Listing a folder and deleting a folder with everything in it.

class NamedList;

// Fills names with the entries of folder that match pattern ("\" is put between them when
// folder lacks it), folders ending in "\", without ".\" and "..\". order as in
// NamedList::ScanDirectory; foldersOnly keeps only folders.
void ListFolder(const char* folder, const char* pattern, int order, bool foldersOnly, NamedList* names);

// Deletes folder with its files and folders, then the folder itself; nothing for a null or empty
// text. A symbolic link is removed itself and never followed, so nothing outside the folder is
// touched. Whatever cannot be deleted (a file in use, a name that cannot be addressed, a path too
// long) stays, and with it the folders that hold it.
void DeleteTree(const char* folder);
