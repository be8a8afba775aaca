#include "preview/preview_uploader.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <GL/gl.h>

namespace grove {

namespace {

struct Uploader {
  std::mutex Lock;
  std::condition_variable Changed;
  uint64_t Generation = 0;  // counts the starts: a job of an uploader since stopped is dropped
  bool Running = false;     // its context is current on its thread, and it takes jobs
  bool Started = false;     // its thread has tried to make its context current
  bool Stopping = false;
  const std::function<void()>* Job = nullptr;  // the job waiting or under way
  bool JobDone = false;
  std::unique_ptr<QOffscreenSurface> Surface;  // made and dropped on the window's thread
  std::unique_ptr<QThread> Thread;
};

Uploader& Module() {
  static Uploader uploader;
  return uploader;
}

// The uploader's thread: its context current all along, one job at a time.
void Serve(QOpenGLContext* context, QOffscreenSurface* surface) {
  Uploader& u = Module();
  const bool current = context->makeCurrent(surface);
  std::unique_lock<std::mutex> hold(u.Lock);
  u.Started = true;
  u.Running = current;
  u.Changed.notify_all();
  while (u.Running && !u.Stopping) {
    if (u.Job && !u.JobDone) {
      const std::function<void()>* job = u.Job;
      hold.unlock();
      (*job)();
      glFinish();
      hold.lock();
      u.JobDone = true;
      u.Changed.notify_all();
      continue;
    }
    u.Changed.wait(hold);
  }
  hold.unlock();
  if (current) context->doneCurrent();
  delete context;  // it belongs to this thread
}

}  // namespace

bool StartPreviewUploader(QOpenGLContext* preview) {
  StopPreviewUploader();
  Uploader& u = Module();
  static const bool stopsWithProgram = [] {
    qAddPostRoutine(StopPreviewUploader);  // a running thread must not outlive the program
    return true;
  }();
  (void)stopsWithProgram;
  if (!preview || !preview->isValid() || !QOpenGLContext::supportsThreadedOpenGL()) return false;
  auto surface = std::make_unique<QOffscreenSurface>();
  surface->setFormat(preview->format());
  surface->create();
  if (!surface->isValid()) return false;
  auto context = std::make_unique<QOpenGLContext>();
  context->setFormat(preview->format());
  context->setShareContext(preview);
  if (!context->create() || !context->shareContext()) return false;
  QOpenGLContext* held = context.release();
  QOffscreenSurface* on = surface.get();
  std::unique_ptr<QThread> thread(QThread::create([held, on] { Serve(held, on); }));
  thread->setObjectName("preview uploads");
  held->moveToThread(thread.get());
  {
    const std::lock_guard<std::mutex> hold(u.Lock);
    ++u.Generation;
    u.Running = false;
    u.Started = false;
    u.Stopping = false;
    u.Job = nullptr;
    u.JobDone = false;
  }
  u.Surface = std::move(surface);
  u.Thread = std::move(thread);
  u.Thread->start();
  std::unique_lock<std::mutex> hold(u.Lock);
  u.Changed.wait(hold, [&] { return u.Started; });
  const bool running = u.Running;
  hold.unlock();
  if (!running) StopPreviewUploader();
  return running;
}

void StopPreviewUploader() {
  Uploader& u = Module();
  if (!u.Thread) return;
  {
    const std::lock_guard<std::mutex> hold(u.Lock);
    u.Stopping = true;
    u.Changed.notify_all();
  }
  u.Thread->wait();
  u.Thread.reset();
  u.Surface.reset();
  const std::lock_guard<std::mutex> hold(u.Lock);
  u.Running = false;
  u.Job = nullptr;
  u.JobDone = false;
  u.Changed.notify_all();
}

bool RunOnPreviewUploader(const std::function<void()>& job) {
  Uploader& u = Module();
  std::unique_lock<std::mutex> hold(u.Lock);
  // One job at a time: a caller waits for the one before it.
  u.Changed.wait(hold, [&] { return !u.Running || u.Stopping || !u.Job; });
  if (!u.Running || u.Stopping) return false;
  const uint64_t generation = u.Generation;
  u.Job = &job;
  u.JobDone = false;
  u.Changed.notify_all();
  u.Changed.wait(hold, [&] { return u.Generation != generation || u.JobDone || !u.Running; });
  if (u.Generation != generation || !u.JobDone) return false;
  u.Job = nullptr;
  u.JobDone = false;
  u.Changed.notify_all();
  return true;
}

}  // namespace grove
