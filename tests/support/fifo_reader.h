#pragma once
// A FIFO read in the background, as another program would read it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

class FifoReader {
 public:
  explicit FifoReader(std::filesystem::path path) : path_(std::move(path)) {
    ::mkfifo(path_.c_str(), 0666);
    thread_ = std::thread([this] {
      std::ifstream in(path_, std::ios::binary);
      bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      done_ = true;
    });
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  ~FifoReader() { Finish(); }

  // What was written; a reader that nobody wrote to is let go with nothing.
  std::string Finish() {
    while (thread_.joinable() && !done_) {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  std::filesystem::path path_;
  std::string bytes_;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};
