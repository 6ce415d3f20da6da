#include "host/render/blink.h"

#include "host/render/renderer.h"

namespace host {

namespace {

constexpr std::uint8_t kBlinkBit = 0x80;

}  // namespace

BlinkingParts VisibleBlinkingParts(const platform::VideoAdapter& video) {
  BlinkingParts parts;
  parts.cursor = CursorVisible(video);
  if (video.BlinkEnabled()) {
    const auto screen = video.Screen();
    for (std::size_t i = 1; i < screen.size() && !parts.characters; i += 2) {
      parts.characters = (screen[i] & kBlinkBit) != 0;
    }
  }
  return parts;
}

std::uint64_t MicrosecondsToNextTurn(std::uint64_t now, BlinkingParts parts, std::uint64_t limit) {
  auto phases = [parts](std::uint64_t time) {
    return (parts.characters && BlinkingCharactersShown(time) ? 1 : 0) +
           (parts.cursor && CursorShown(time) ? 2 : 0);
  };
  const int start = phases(now);
  for (std::uint64_t ahead = 1000; ahead < limit; ahead += 1000) {
    if (phases(now + ahead) != start) return ahead;
  }
  return limit;
}

}  // namespace host
