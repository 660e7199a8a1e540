#pragma once
// Every file of a species: the model pack "fish\KQ<n>.kmf" (scene, attributes, animation, timing and
// textures) and the catalogue files beside it (icon, picture, name, description); for the food
// pellet the pack "media\food.kmf".

#include "tools/fishgen/FishBuilder.h"
#include "tools/fishgen/Picture.h"
#include "tools/fishgen/Species.h"
#include "tools/fishgen/TexturePainter.h"

#include <string>
#include <vector>

namespace fishgen {

struct OutputFile {
    std::string path; // relative to the install folder, "/" separated
    std::string bytes;
};

// The catalogue picture of a species (74 x 28, its alpha the fish's coverage): a side view, tilted
// for fish that are flat.
Picture CataloguePicture(const Species& species, const BuiltFish& fish, const FishTextures& textures);

// False with the reason in error when a pack cannot be built.
bool MakeSpeciesFiles(const Species& species, std::vector<OutputFile>* files, std::string* error);
bool MakeFoodFiles(const Species& pellet, std::vector<OutputFile>* files, std::string* error);

} // namespace fishgen
