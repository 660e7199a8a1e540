/*
 * Writes test audio files. A tone WAV is built byte by byte in memory and passed to WriteFile.
 * Compressed files come from a GStreamer pipeline that encodes audiotestsrc output, waiting for
 * the encode to finish.
 */
#include "tests/platform/support/AudioFiles.h"

#include "tests/support/TempDir.h"

#include <gst/gst.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tmtest {

namespace {

// Little-endian: low byte first.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

bool WriteWav(const std::string& path, double seconds, int rate)
{
    const uint32_t frames = static_cast<uint32_t>(seconds * rate);
    // Two channels of 16 bits make 4 bytes per frame; at 22050 Hz one second is 22050 frames, or
    // 88200 bytes.
    const uint32_t dataBytes = frames * 4;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after its own 8 bytes: the remaining 36 header bytes plus
    // the data.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1); // PCM
    Put16(out, 2);
    Put32(out, static_cast<uint32_t>(rate));
    // Byte rate and block align both follow from 2 channels of 2 bytes.
    Put32(out, static_cast<uint32_t>(rate) * 4);
    Put16(out, 4);
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (uint32_t i = 0; i < frames; ++i) {
        // Amplitude 8000 out of the 16-bit range, with the same sample in both channels.
        const auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        Put16(out, static_cast<uint16_t>(sample));
        Put16(out, static_cast<uint16_t>(sample));
    }
    return WriteFile(path, std::string(out.begin(), out.end()));
}

bool EncodeTone(const std::string& path, const std::string& format, double seconds)
{
    if (!gst_init_check(nullptr, nullptr, nullptr))
        return false;
    std::string encoder;
    if (format == "ogg")
        encoder = "vorbisenc ! oggmux";
    else if (format == "flac")
        encoder = "flacenc";
    else if (format == "mp3")
        encoder = "lamemp3enc ! id3v2mux";
    else if (format == "mp3-cbr")
        encoder = "lamemp3enc target=bitrate bitrate=128 cbr=true ! id3v2mux";
    else
        return false;
    // Buffers hold 1024 samples at 44100 Hz. The count is rounded down and one is added, so the
    // tone is never shorter than asked: 2 seconds gives 86 + 1 = 87 buffers.
    const int buffers = static_cast<int>(seconds * 44100 / 1024) + 1;
    const std::string description = "audiotestsrc num-buffers=" + std::to_string(buffers)
        + " samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! " + encoder
        + " ! filesink location=\"" + path + "\"";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (!pipeline) {
        if (error)
            g_error_free(error);
        return false;
    }
    if (error)
        g_error_free(error); // a warning: the pipeline was still made
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // Blocks up to 20 seconds for end of stream or an error. Only end of stream counts as done; a
    // timeout leaves message null and returns false.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 20 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool done = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // The pipeline is set to NULL, stopping its elements, before the last reference is dropped.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return done;
}

} // namespace tmtest
