#pragma once
// A program that only ever draws a small picture (a preview inside a host's window) says so
// before its first window: a software rasterizer then draws on the thread that asks instead of
// spreading a few thousand pixels over worker threads, whose waking and waiting cost more than
// they save there. A driver that draws on a graphics card takes no notice.

namespace platform {

// Effective only before the first window starts video, and never over a thread count the user
// set (LP_NUM_THREADS). False when video has started already.
bool PreferSmallDrawing();

} // namespace platform
