// When the preview draws: observers that the design-loop benchmark installs to see each frame
// drawn and each buffer swap shown, on the monotonic clock. Nothing is observed by default.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace grove {

// Nanoseconds on the monotonic clock that frames, swaps and live runs are stamped with.
inline int64_t MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct PreviewFrameObservers {
  // A frame was drawn from startNs to endNs (the drawing calls, not the swap).
  std::function<void(int64_t startNs, int64_t endNs)> Drawn;
  // A drawn frame reached the screen (the buffer swap).
  std::function<void(int64_t atNs)> Swapped;
};
PreviewFrameObservers& PreviewFrameObserver();

}  // namespace grove
