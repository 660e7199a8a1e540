// The picture writers of the image reader tests and the four-quadrant pictures of the texture
// loader tests, for the texture render tests.
#include "tests/platform/image/ImageFiles.cpp"
#include "tests/platform/texture/QuadrantPictures.cpp"
