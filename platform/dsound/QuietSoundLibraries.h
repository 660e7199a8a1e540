#pragma once
// The sound libraries print their own errors on standard error where there is no sound device:
// ALSA eight lines whenever a device is opened, OpenAL (one of the sinks GStreamer tries) a line
// or two. The saver says it in one line of its own instead, so both the sound device and the
// music player hush them before they first touch a device.

namespace platform::dsound {

// Once a process; a log level the user set for OpenAL (ALSOFT_LOGLEVEL) stays.
void QuietSoundLibraries();

} // namespace platform::dsound
