#pragma once
// How long the camera stays with one fish, in seconds. The options slider offers 10 to 210 s; a
// value from elsewhere (the settings file) is brought into that range, since a zero interval would
// switch fish and species every frame.

constexpr float kDefaultFollowInterval = 40.0f;
constexpr float kMinFollowInterval = 10.0f;
constexpr float kMaxFollowInterval = 210.0f;

// seconds clamped to the slider's range; a value that is not a number gives the default.
float ClampFollowInterval(float seconds);
