// The threads that the generation stages and the exports may use. One thread is the
// default: everything then runs on the calling thread. Results never depend on the number.
#pragma once

#include <functional>

namespace grove {

// The number of threads to use, 1 or more.
int WorkThreads();
// Sets it, within 1..MaxWorkThreads.
void SetWorkThreads(int threads);
inline constexpr int MaxWorkThreads = 64;

// The processor cores of this computer (at least 1).
int MachineCores();

// Runs work(part) for part = 0..parts-1 on up to WorkThreads() threads, the calling thread
// taking part 0, and returns when every part is done. An exception thrown by a part is
// thrown again here after all parts have ended.
void RunParts(int parts, const std::function<void(int)>& work);

}  // namespace grove
