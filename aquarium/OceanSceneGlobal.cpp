// The program's one scene director, built before the entry function and destroyed at exit. It sits
// in a file of its own so that only programs which use it (the screensaver) build it: a test that
// makes scenes of its own gets no second scene listening to the device events.

#include "aquarium/OceanScene.h"

OceanScene g_OceanScene;
