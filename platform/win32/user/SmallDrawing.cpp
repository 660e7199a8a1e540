#include "platform/win32/user/SmallDrawing.h"

#include "platform/win32/user/Video.h"

#include <cstdlib>

namespace platform {

bool PreferSmallDrawing()
{
    // The rasterizer reads its thread count once, when video loads the OpenGL driver.
    if (user::VideoStarted())
        return false;
    setenv("LP_NUM_THREADS", "0", 0);
    return true;
}

} // namespace platform
