#include "engine/io/FileSource.h"

FileSource::FileSource(const char* fileName) : m_fileName(fileName ? fileName : "") { }
