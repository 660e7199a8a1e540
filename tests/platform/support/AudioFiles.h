#pragma once
// Short music files made by the tests themselves: a WAV written byte by byte, and Ogg Vorbis, FLAC
// or MP3 encoded with GStreamer from a test tone.

#include <string>

namespace tmtest {

// A 16-bit stereo PCM WAV of a 440 Hz tone lasting seconds (folders are made on the way).
bool WriteWav(const std::string& path, double seconds, int rate = 22050);
// Encodes a tone of seconds with the encoder and muxer of a format: "ogg", "flac", "mp3" or
// "mp3-cbr" (a constant bitrate, as an ordinary encoder writes it: ID3 tag and frames, with no
// header that gives the length). False when GStreamer lacks them.
bool EncodeTone(const std::string& path, const std::string& format, double seconds);

} // namespace tmtest
