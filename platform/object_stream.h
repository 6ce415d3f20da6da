#pragma once
// Byte streams that objects are stored on: virtual Read and Write of up to
// 65535 bytes and an error state. A failed stream stays failed until Reset:
// its reads give zero bytes and its writes are dropped, so a reader that goes
// on after a failure never sees stale or uninitialised bytes.

#include <cstdint>

namespace platform {

namespace stream_status {
inline constexpr int kOk = 0;
inline constexpr int kAccessError = -1;  // the system refused an operation on the file
inline constexpr int kInitError = -2;    // a stream or a stored object could not be set up
inline constexpr int kReadError = -3;    // read past the end
inline constexpr int kWriteError = -4;   // a write did not go through
inline constexpr int kGetError = -5;     // get of a type id nobody registered
inline constexpr int kPutError = -6;     // put of an object of a type nobody registered
}  // namespace stream_status

class Stream {
 public:
  Stream() = default;
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  virtual ~Stream() = default;

  // Fills n bytes of buffer; bytes the stream could not give are zero.
  virtual void Read(void* buffer, std::uint16_t n) = 0;
  virtual void Write(const void* buffer, std::uint16_t n) = 0;

  int Status() const { return status_; }
  // What went with the status: a system error number, a type id, or 0.
  int ErrorInfo() const { return info_; }
  // Records a failure; the first one is kept, as later ones follow from it.
  void Error(int status, int info);
  // Clears the error state; the position stays where the failure left it.
  void Reset();

 protected:
  // For Read: true when the stream has failed, with the buffer zeroed.
  bool RefuseRead(void* buffer, std::uint16_t n) const;
  bool Failed() const { return status_ != stream_status::kOk; }

 private:
  int status_ = stream_status::kOk;
  int info_ = 0;
};

}  // namespace platform
