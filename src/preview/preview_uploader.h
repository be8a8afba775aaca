// A thread of its own with an OpenGL context that shares its objects with the preview's: the
// model's buffers are filled there, so that the room the driver makes for a large tree and
// the copy into it do not keep the window from answering.
#pragma once

#include <functional>

class QOpenGLContext;

namespace grove {

// Starts the thread with a context sharing with `preview` (the preview's, on the window's
// thread); false when no such context can be made (the preview then fills its buffers itself).
// A running uploader is stopped first.
bool StartPreviewUploader(QOpenGLContext* preview);
// Waits for the job under way, ends the thread and drops its context. Window's thread.
void StopPreviewUploader();
// Runs `job` on the uploader's thread with its context current and waits until it and the
// driver are done with it, so that the preview's context sees what it made. From any thread
// but the window's; false when the uploader is not running (the job did not run).
bool RunOnPreviewUploader(const std::function<void()>& job);

}  // namespace grove
