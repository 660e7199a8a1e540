#pragma once
// The table of kernel objects behind HANDLE values that CloseHandle ends (events, and whatever
// other parts of the layer add). Find handles and module handles are not kernel objects.

#include <windef.h>

#include <memory>

namespace platform {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// Takes the object; the handle stays valid until CloseHandle.
HANDLE AddKernelObject(std::unique_ptr<KernelObject> object);
// The live object of a handle, or nullptr.
KernelObject* FindKernelObject(HANDLE handle);

} // namespace platform
