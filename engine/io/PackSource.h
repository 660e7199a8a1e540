#pragma once
// A fish model in a model package: a resource pack holding the model and its companion entries.
//
// Placeholder (see DataSource.h): opens the pack and keeps it. A pack that opens gives its path as
// the source's name; one that does not leaves the source empty, with an empty name.

#include "engine/io/DataSource.h"
#include "engine/io/ResourcePack.h"

#include <memory>
#include <string>

class PackSource : public DataSource {
public:
    // Opens the pack at path (file mode; the extension becomes "kmf").
    explicit PackSource(const char* path);
    ~PackSource() override;

    const char* GetName() const override { return m_name.c_str(); }
    // The opened pack, or null when opening failed.
    ResourcePack* Pack() const { return m_pack.get(); }

private:
    std::unique_ptr<ResourcePack> m_pack;
    std::string m_name;
};
