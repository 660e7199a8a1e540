/*
 * Counts spine frames by finding S01, S02 and onward in the tree, stopping at the first missing
 * name or at the cap.
 */
#include "fishmodel/CountSpineFrames.h"

#include "engine/render/SceneFrame.h"

#include <cstdio>

int32_t CountSpineFrames(SceneFrame* root)
{
    if (!root)
        return 0;
    int32_t count = 0;
    char name[8];
    while (count < kMaxSpineFrames) {
        std::snprintf(name, sizeof name, "S%02d", count + 1);
        if (!root->Find(name, nullptr))
            break;
        ++count;
    }
    return count;
}
