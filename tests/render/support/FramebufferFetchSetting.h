#pragma once
// While it lives, effects loaded are built as on a renderer whose fragment programs can (or
// cannot) read their targets; afterwards, as the renderer can.

#include "platform/d3d9/D3d9TestHooks.h"

namespace tmtest {

class FramebufferFetchSetting {
public:
    explicit FramebufferFetchSetting(bool allowed) { platform::d3d9::AllowFramebufferFetch(allowed); }
    ~FramebufferFetchSetting() { platform::d3d9::AllowFramebufferFetch(true); }
    FramebufferFetchSetting(const FramebufferFetchSetting&) = delete;
    FramebufferFetchSetting& operator=(const FramebufferFetchSetting&) = delete;
};

} // namespace tmtest
