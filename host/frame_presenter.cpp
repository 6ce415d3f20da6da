#include "host/frame_presenter.h"

namespace host {

FramePresenter::FramePresenter(int dots) : dots_(dots), size_(RenderedSize(dots)) {
  pixels_.resize(static_cast<std::size_t>(size_.width) * size_.height);
  scratch_.resize(pixels_.size());
}

bool FramePresenter::Update(const platform::VideoAdapter& video, std::uint64_t microseconds) {
  const std::uint64_t generation = video.Generation();
  // Finding the blinking cells reads the whole page: only after a change.
  if (!shown_ || shown_->generation != generation) blinking_ = VisibleBlinkingParts(video);
  const ShownState state = StateAt(generation, microseconds);
  if (shown_ && *shown_ == state) return false;
  RenderScreen(video, microseconds, dots_, scratch_);
  // A change may leave every pixel as it was: then nothing new is shown.
  const bool changed = !shown_ || scratch_ != pixels_;
  shown_ = state;
  if (changed) pixels_.swap(scratch_);
  return changed;
}

bool FramePresenter::Stale(const platform::VideoAdapter& video, std::uint64_t microseconds) const {
  return !shown_ || shown_->generation != video.Generation() ||
         *shown_ != StateAt(shown_->generation, microseconds);
}

FramePresenter::ShownState FramePresenter::StateAt(std::uint64_t generation,
                                                   std::uint64_t microseconds) const {
  return {generation, blinking_.characters && BlinkingCharactersShown(microseconds),
          blinking_.cursor && CursorShown(microseconds)};
}

}  // namespace host
