// Work on the core from Python: growing, building the model's arrays and exporting read and
// write process-wide state (the random chain, the number of work threads), so such work runs
// one call at a time, with the global interpreter lock released so that other Python threads
// go on meanwhile.
#pragma once

#include <pybind11/pybind11.h>

#include <mutex>
#include <optional>

namespace grove::python {

std::mutex& CoreWorkMutex();

// Runs work() without the global interpreter lock, alone among core work. work() must not
// touch Python objects.
template <class Work>
auto RunCoreWork(Work&& work) {
  pybind11::gil_scoped_release release;
  std::lock_guard<std::mutex> alone(CoreWorkMutex());
  return work();
}

// The `threads` argument of grow and the exports: None is one per processor core; otherwise a
// whole number from 1 to MaxWorkThreads (ValueError else).
int WorkThreadsAskedFor(const std::optional<int>& threads);

}  // namespace grove::python
