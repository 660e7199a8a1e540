#pragma once
// The food pellet: a small rounded cylinder of fish food, one mesh without skin (the program gives
// it its spine), lying along z like every fish, with its speckled texture.

#include "tools/fishgen/FishBuilder.h"
#include "tools/fishgen/Picture.h"
#include "tools/fishgen/Species.h"

namespace fishgen {

BuiltFish BuildPellet(const Species& pellet);
Picture PaintPellet(const Species& pellet);

} // namespace fishgen
