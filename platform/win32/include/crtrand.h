#pragma once
// The C runtime's rand/srand as the system code knows them: one shared, seedable 15-bit
// generator (RAND_MAX 32767), the classic linear congruential form. The layer's definitions of
// rand and srand take the place of the C library's in every program built with it.

#include <cstdlib>

#undef RAND_MAX
#define RAND_MAX 32767
