// Starting the built programs from outside on a display, and knowing when the window of
// `buttons` is ready for input: what the demonstration, the benchmark, memcheck and the
// window tests share about the product.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "process.h"
#include "virtual_display.h"
#include "x_window.h"

namespace launch {

// Where the build put the programs, the font and the probe.
std::string build_dir();

// Runs `program` (a path) in `cwd` on `display`.
xdrive::ProcessSetup on_display(const xdrive::VirtualDisplay& display, const std::string& program,
                                const std::string& cwd);

// The window of `buttons` once it shows its first frame, which comes after every event
// source is registered. Whether the frame is right is for the caller to judge: a wrong
// picture is handed over at once, not waited on. The pointer then rests inside the window,
// so key presses reach it.
// Under Wine the title is the executable's name, "buttons.exe".
std::optional<xdrive::AppWindow> wait_painted(const xdrive::VirtualDisplay& display,
                                              std::chrono::milliseconds limit = xdrive::patience,
                                              const char* title = "buttons");

}  // namespace launch
