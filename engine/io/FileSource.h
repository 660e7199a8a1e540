#pragma once
// A fish model in a loose X file.
//
// Placeholder (see DataSource.h): keeps the file name and gives it as the source's name.

#include "engine/io/DataSource.h"

#include <string>

class FileSource : public DataSource {
public:
    explicit FileSource(const char* fileName);

    const char* GetName() const override { return m_fileName.c_str(); }

private:
    std::string m_fileName;
};
