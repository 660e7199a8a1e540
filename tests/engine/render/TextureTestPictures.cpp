// The picture writers of the image reader tests, for the texture tests of the engine.
#include "tests/platform/image/ImageFiles.cpp"
