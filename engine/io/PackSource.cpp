#include "engine/io/PackSource.h"

PackSource::PackSource(const char* path)
{
    auto pack = std::make_unique<ResourcePack>();
    if (!pack->Open(path, 2))
        return;
    m_pack = std::move(pack);
    m_name = path;
}

PackSource::~PackSource() = default;
