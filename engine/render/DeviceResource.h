#pragma once
// An object that owns Direct3D resources and hears all four device events.

#include "engine/render/DeviceListener.h"

class DeviceResource : public DeviceListener, public DeviceResetListener {
public:
    ~DeviceResource() override = default;
};
