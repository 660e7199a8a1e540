#pragma once
// What a fish model's attribute file (".att") says about its species: the 160-byte attribute
// block, the controllers of its moving parts by part name, and two string lists. One object per
// model, shared by every fish of the species; the body, the part model, the material factory and
// the fish's agent read it.

#include "engine/math/StrongHandle.h"
#include "fishmodel/AttributeBlock.h"
#include "fishmodel/PartController.h"

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

class XFileNode;

class FishAttributes {
public:
    // The block's defaults, no controllers, empty lists.
    FishAttributes() = default;
    virtual ~FishAttributes() = default;
    FishAttributes(const FishAttributes&) = delete;
    FishAttributes& operator=(const FishAttributes&) = delete;

    // Reads the attribute file's bytes against the program's templates. A file that cannot be
    // read changes nothing; objects of other templates and damaged records are passed over.
    void Parse(const void* bytes, size_t size);
    void ApplyCorrections() { block.ApplyCorrections(); }

    // A null controller is a part told to keep still.
    std::map<std::string, StrongHandle<PartController>> controllers;
    std::vector<std::string> stringList;
    std::vector<std::pair<std::string, std::string>> stringPairs;
    AttributeBlock block;

private:
    void ReadBlock(XFileNode& node, bool whole);
    void ReadDeformer(XFileNode& node);
    void ReadAnimationControl(XFileNode& node);
};
