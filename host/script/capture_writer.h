#pragma once
// Writes a script's captures in the order they were made, on a thread of its
// own, so that the run goes on while the disk takes the last one. Each file
// is written whole (files::WriteWholeFile): flushed, then put in place. What
// could not be written is handed back to the run's own thread to report, in
// order; the writer itself says only that a FIFO waits for its reader.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace host {

class CaptureWriter {
 public:
  CaptureWriter() = default;
  // Writes what is still waiting first.
  ~CaptureWriter();
  CaptureWriter(const CaptureWriter&) = delete;
  CaptureWriter& operator=(const CaptureWriter&) = delete;

  // Takes the file's whole contents. Waits only while many captures are
  // already waiting, so a run never gets far ahead of the disk.
  void Write(std::string path, std::string bytes);
  // Waits until every capture handed over is written or has failed.
  void Finish();
  // The failures since the last call, each a line naming the file.
  std::vector<std::string> TakeFailures();

 private:
  void WriteInTurn();
  void StartThread();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::pair<std::string, std::string>> waiting_;
  bool writing_ = false;  // one taken from waiting_ and not done yet
  bool stopping_ = false;
  std::vector<std::string> failures_;
  std::thread thread_;
};

}  // namespace host
