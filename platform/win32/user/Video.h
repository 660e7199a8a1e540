#pragma once
// SDL video for the window layer. The first thread that makes a top-level window starts SDL's
// video and becomes the video thread: it owns every native window and turns SDL's events into
// messages while it takes messages from its queue. Windows of other threads still exist, get
// messages and have pictures; they are just not shown (the null backend). On the video thread, a
// display that cannot be opened fails the creation of every top-level window; SDL's off-screen and
// dummy drivers serve only when asked for by name (SDL_VIDEODRIVER).

#include <cstdint>
#include <string>

namespace platform::user {

// Starts SDL video on the calling thread when no thread has yet; true when the calling thread is
// the video thread and video works.
bool EnsureVideo();
bool OnVideoThread();
bool VideoReady();
// Whether some thread has started video (working or not).
bool VideoStarted();
// Why video could not be started, naming the display ("cannot open the display \":5\""); empty
// while it works or has not been tried.
std::string VideoFailure();
// Whether SDL runs on an X11 display (foreign parent windows need one).
bool VideoIsX11();
// Whether video started with too little address space left for the OpenGL driver (ulimit -v, see
// DriverRoom.h), which was then not loaded: windows are made without OpenGL, since making one
// with it would load the driver, which does not survive running out while it starts.
bool OpenGlHeldBack();

// On the video thread: turns every pending SDL event (and foreign-window event) into messages.
void PumpNative();
// On the video thread: waits until an SDL event arrives or the time passes (milliseconds).
void WaitNative(int milliseconds);
// Whether some native events arrive outside SDL's queue (foreign windows), so waits must be short.
bool NativeNeedsPolling();
// From any thread: wakes the video thread out of WaitNative.
void WakeVideoThread();

} // namespace platform::user
