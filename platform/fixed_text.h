#pragma once
// Text variables with a fixed capacity: a longer assignment keeps the first
// characters, as the program's counted strings do.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

template <std::size_t Capacity>
class FixedText {
  static_assert(Capacity <= 255, "a counted string holds at most 255 characters");

 public:
  constexpr FixedText() = default;
  constexpr FixedText(std::string_view text) { Assign(text); }  // NOLINT: texts convert freely

  constexpr void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.begin(), length_, chars_.begin());
  }
  constexpr FixedText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  constexpr std::size_t Length() const { return length_; }
  static constexpr std::size_t Capacity_() { return Capacity; }
  constexpr bool Empty() const { return length_ == 0; }
  constexpr std::string_view View() const { return {chars_.data(), length_}; }
  constexpr operator std::string_view() const { return View(); }  // NOLINT

  // 1-based, as the program's texts count their characters.
  constexpr std::uint8_t At(std::size_t index) const {
    return static_cast<std::uint8_t>(chars_[index - 1]);
  }
  // A position outside the text is ignored.
  constexpr void Set(std::size_t index, std::uint8_t ch) {
    if (index >= 1 && index <= length_) chars_[index - 1] = static_cast<char>(ch);
  }

  constexpr void Append(std::uint8_t ch) {
    if (length_ < Capacity) chars_[length_++] = static_cast<char>(ch);
  }
  // Inserts before the 1-based index; the last character falls off a full text.
  constexpr void Insert(std::size_t index, std::uint8_t ch) {
    if (index < 1 || index > length_ + 1u || index > Capacity) return;
    const std::size_t end = std::min<std::size_t>(length_ + 1, Capacity);
    for (std::size_t i = end; i > index; --i) chars_[i - 1] = chars_[i - 2];
    chars_[index - 1] = static_cast<char>(ch);
    length_ = static_cast<std::uint8_t>(end);
  }
  constexpr void Delete(std::size_t index) {
    if (index < 1 || index > length_) return;
    for (std::size_t i = index; i < length_; ++i) chars_[i - 1] = chars_[i];
    --length_;
  }
  constexpr void Truncate(std::size_t length) {
    length_ = static_cast<std::uint8_t>(std::min<std::size_t>(length, length_));
  }

  friend constexpr bool operator==(const FixedText& a, const FixedText& b) {
    return a.View() == b.View();
  }

 private:
  std::array<char, Capacity> chars_{};
  std::uint8_t length_ = 0;
};

using Text79 = FixedText<79>;
using Text255 = FixedText<255>;

}  // namespace platform
