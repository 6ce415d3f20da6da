#include "host/script/capture_writer.h"

#include <csignal>
#include <exception>
#include <iostream>

#include "files/output_file.h"
#include "files/printable_name.h"

namespace host {

namespace {

// The page's module has no threads: it writes each capture at once.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kOwnThread = false;
#else
constexpr bool kOwnThread = true;
#endif

// Enough to keep the disk busy; each holds one file's bytes.
constexpr std::size_t kMostWaiting = 64;

// An empty string when written, else the line that says why not.
std::string WriteOne(const std::string& path, const std::string& bytes) {
  try {
    files::WriteWholeFile(path, bytes, [&path] {
      std::cerr << "picture-test: waiting for a program to read the FIFO "
                << files::PrintableName(path) << "\n";
    });
    return {};
  } catch (const std::exception& error) {
    return error.what();
  }
}

}  // namespace

CaptureWriter::~CaptureWriter() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CaptureWriter::Write(std::string path, std::string bytes) {
  if constexpr (!kOwnThread) {
    std::string failure = WriteOne(path, bytes);
    if (!failure.empty()) failures_.push_back(std::move(failure));
    return;
  }
  if (!thread_.joinable()) StartThread();
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.size() < kMostWaiting; });
  waiting_.emplace_back(std::move(path), std::move(bytes));
  lock.unlock();
  changed_.notify_all();
}

void CaptureWriter::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

std::vector<std::string> CaptureWriter::TakeFailures() {
  const std::lock_guard lock(mutex_);
  return std::exchange(failures_, {});
}

void CaptureWriter::StartThread() {
  // Signals are the run's: a terminal's resize or break must wake the run's
  // own thread, not this one.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  thread_ = std::thread([this] { WriteInTurn(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void CaptureWriter::WriteInTurn() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, with nothing left to write
    auto [path, bytes] = std::move(waiting_.front());
    waiting_.pop_front();
    writing_ = true;
    lock.unlock();
    changed_.notify_all();
    std::string failure = WriteOne(path, bytes);
    lock.lock();
    writing_ = false;
    if (!failure.empty()) failures_.push_back(std::move(failure));
    changed_.notify_all();
  }
}

}  // namespace host
