#pragma once
// Collects a fish model's side files from its source: the attribute file (".att", kept as bytes),
// the animation file (".anim", read into animation sets) and the timing file (".time", read into
// speed intervals). In a model package they are the entries <stem>.att, <stem>.anim and
// <stem>.time; beside a loose X file they are the files of its name with those extensions, read
// only when the ".att" file exists. Every side file is optional.

#include "engine/io/DataBlock.h"
#include "engine/io/DataSource.h"
#include "fishmodel/AnimationSetList.h"
#include "fishmodel/SpeedInterval.h"

#include <memory>
#include <string>
#include <vector>

class XFileReader;

class ModelFileLoader : public DataSourceVisitor {
public:
    void Visit(PackSource& source) override;
    void Visit(FileSource& source) override;

    // The name's stem: the text after the last folder separator ("\" or "/") before the last
    // ".", up to that "."; the whole file name without ".".
    static std::string Stem(const char* name);

    std::vector<kiv::sev::SpeedInterval> intervals;
    DataBlockPtr attributeBytes; // null when there is no ".att"
    std::unique_ptr<AnimationSetList> animationSets; // null when there is no ".anim"

private:
    // Every top-level BinaryAnimationBlock of the open reader gives its first set, named after
    // the object.
    void ReadAnimations(XFileReader& reader, const std::string& origin);
};
