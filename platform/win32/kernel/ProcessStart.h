#pragma once
// What a Windows program may take for granted of its process, set up by the program's entry first
// thing, before any thread starts:
// - It learns that the reader of its output has gone from the write that fails. Here the kernel
//   would end the program with SIGPIPE instead, even on the last flush of standard output after
//   the settings were saved (a saver started as "Tidemere /t | head", its reader gone).
// - Its address space holds what it uses. Here the C library reserves a heap of 64 MB of address
//   space for each thread that allocates, up to eight per core: several hundred megabytes that
//   hold nothing, which under an address-space limit (ulimit -v) are what runs out first, in the
//   middle of the OpenGL driver's own work. Under such a limit every thread shares one heap.

namespace platform {

void SetUpProcess();

} // namespace platform
