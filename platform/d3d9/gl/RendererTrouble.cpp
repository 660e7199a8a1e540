/*
 * Keeps the latest reason the OpenGL renderer could not start and turns it into a message for the
 * user. NoteMissingOpenGl records a failed context under a mutex, and NoteDriverRoom sets an
 * atomic flag. RendererTrouble prefers a recorded missing context over that flag and returns an
 * empty string when neither was noted.
 */
#include "platform/d3d9/RendererTrouble.h"

#include "platform/d3d9/gl/RendererTroubleNotes.h"

#include <atomic>
#include <mutex>

namespace platform::d3d9 {

namespace {

std::mutex g_lock;
bool g_missing = false;
MissingOpenGl g_why = MissingOpenGl::DriverNotLoaded;
int g_version = 0;
// Atomic rather than guarded by g_lock, since it is written and read on its own, apart from the
// other three fields.
std::atomic<bool> g_shortOfRoom {false};

const char kTooLittleMemory[]
    = "Too little memory is left for the renderer (ulimit -v): raise the address-space limit.";

std::string MissingText(MissingOpenGl why, int version)
{
    const std::string needed = "The renderer needs OpenGL 3.3, ";
    switch (why) {
    case MissingOpenGl::NoGlx:
        return needed
            + "and this display offers no OpenGL (it has no GLX). Start it on a display with GLX; "
              "Mesa's llvmpipe draws without a graphics card.";
    case MissingOpenGl::OlderVersion:
        // version holds 10 * major + minor, so 21 prints as 2.1.
        return needed + "and the driver offers only OpenGL " + std::to_string(version / 10) + "."
            + std::to_string(version % 10)
            + ". Update the graphics driver, or have Mesa's llvmpipe draw (LIBGL_ALWAYS_SOFTWARE=1).";
    case MissingOpenGl::DriverNotLoaded:
        return needed
            + "and the OpenGL driver could not be loaded. Install the graphics driver, or Mesa's "
              "(libgl1-mesa-dri).";
    case MissingOpenGl::TooLittleMemory:
        return kTooLittleMemory;
    }
    // Reached only for a value outside the enumerators.
    return {};
}

} // namespace

void NoteMissingOpenGl(MissingOpenGl why, int version)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_missing = true;
    g_why = why;
    g_version = version;
}

void NoteDriverRoom(bool shortOfRoom)
{
    g_shortOfRoom = shortOfRoom;
}

std::string RendererTrouble()
{
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (g_missing)
            return MissingText(g_why, g_version);
    }
    return g_shortOfRoom ? kTooLittleMemory : std::string();
}

} // namespace platform::d3d9
