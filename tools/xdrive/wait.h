// Waiting for a condition with a generous limit, instead of sleeping a fixed time.
#pragma once

#include <chrono>
#include <thread>

namespace xdrive {

// Limits are generous on purpose: they only decide when to give up on a hung program.
constexpr std::chrono::milliseconds patience{30000};

// Polls `done` until it holds or `limit` has passed; says whether it held.
template <typename Condition>
bool wait_until(Condition done, std::chrono::milliseconds limit = patience) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace xdrive
