#pragma once
// A Windows program learns that the reader of its output has gone from the write that fails. Here
// the kernel would end the program with SIGPIPE instead, even on the last flush of standard output
// after the settings were saved (a saver started as "Tidemere /t | head", its reader gone). The
// program's entry asks for the Windows behaviour first thing.

namespace platform {

void ReportBrokenPipesAsErrors();

} // namespace platform
