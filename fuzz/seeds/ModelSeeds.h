#pragma once
// The seeds of the fish model readers, made with the fish generator: a small skinned model written
// by its scene writer (with animation of every key form, an animation block, a second frame and a
// loose mesh), the food pellet's scene, and the attribute, animation and timing files of shipped
// species as the generator packs them.

#include <filesystem>
#include <functional>
#include <string>

namespace fuzzseeds {

// Writes bytes as folder/name (a failure is the writer's to report).
using PutFile = std::function<void(
    const std::filesystem::path& folder, const std::string& name, const std::string& bytes)>;

// One folder per harness below out; false with a message on standard error when the generator
// fails.
bool WriteModelSeeds(const std::filesystem::path& out, const PutFile& put);

} // namespace fuzzseeds
