#pragma once
// The standard X templates (Header .. RightHanded, 35 of them) as one template block, registered
// on a reader before a model file or an animation file is opened. Registering it twice on one
// reader is accepted.

#include <cstddef>

struct StandardXTemplates {
    static const void* Data();
    static size_t Size();
};
