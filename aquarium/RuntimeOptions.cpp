#include "aquarium/RuntimeOptions.h"

namespace {

// Constant-initialised, so it is there before any other global is built.
RuntimeOptions g_options;

} // namespace

RuntimeOptions* const g_RuntimeOptions = &g_options;
