#pragma once
// SDL's video for a window frontend: the hints of a desktop program, and the
// session.

namespace host {

// Sets the hints before SDL's video starts.
void SetVideoHints();

// SDL with its video for the frontend's lifetime, or until Quit.
class SdlVideo {
 public:
  // Throws std::runtime_error when no display can be used.
  SdlVideo();
  ~SdlVideo() { Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  void Quit();

 private:
  bool open_ = true;
};

}  // namespace host
