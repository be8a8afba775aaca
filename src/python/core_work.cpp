/*
 * Holds the one mutex that keeps core work from Python to a single call at a time, and checks the
 * threads argument: None gives MachineCores(), and values outside 1 to MaxWorkThreads raise
 * ValueError.
 */
#include "python/core_work.h"

#include <string>

#include "model/work_threads.h"
#include "python/script_user_interface.h"

namespace grove::python {

std::mutex& CoreWorkMutex() {
  static std::mutex mutex;
  return mutex;
}

int WorkThreadsAskedFor(const std::optional<int>& threads) {
  if (!threads) return MachineCores();
  if (*threads < 1 || *threads > MaxWorkThreads) {
    RaiseValueError("threads must be a whole number from 1 to " + std::to_string(MaxWorkThreads) +
                    ", not " + std::to_string(*threads));
  }
  return *threads;
}

}  // namespace grove::python
