#pragma once
// Resources of the program module (FindResourceA, LoadResource, LockResource, SizeofResource).
// Windows builds them into the program file; here the program's code registers them at start-up,
// before anything looks them up. "Not found" is a normal answer for the callers.

#include <windef.h>

namespace platform {

// type and name: integer ids made with MAKEINTRESOURCEA (RT_RCDATA for raw data) or strings,
// matched without regard to case. The bytes are copied. Registering the same type and name again
// replaces the data.
void RegisterResource(LPCSTR type, LPCSTR name, const void* data, DWORD size);
// Removes a registered resource (tests); false when there was none. Handles to it die with it.
bool UnregisterResource(LPCSTR type, LPCSTR name);

} // namespace platform
