#pragma once
// Name splitting for model and texture names: "\" separates folders, the last "." starts the
// extension. The Find forms return a range inside the given string, the Get forms a new string.
// A null path counts as empty.

#include <string>

struct CharRange {
    const char* begin;
    const char* end;
    std::string ToString() const { return std::string(begin, end); }
};

// The text between the last "\" before the last "." and that "."; the whole string without ".".
CharRange FindStem(const char* path);
std::string GetStem(const char* path);
// The text up to and including the last "\"; empty when there is none.
CharRange FindDirectory(const char* path);
std::string GetDirectory(const char* path);
// The text before the last "." (which may lie in a folder name); the whole string without ".".
CharRange FindBeforeExtension(const char* path);
std::string RemoveExtension(const char* path);
// The text after the last "\"; the whole string when there is none.
CharRange FindFileName(const char* path);
// path = RemoveExtension(path) + "." + ext. Always true.
bool ReplaceExtension(std::string& path, const char* ext);
