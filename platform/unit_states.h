#pragma once
// The variables a program's units keep between calls. They belong to the
// machine the program runs on: a fresh machine starts with fresh units, and
// nothing a unit holds (windows, heap blocks, open files) outlives the
// machine whose heap and DOS it came from.

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class UnitStates {
 public:
  UnitStates() = default;
  UnitStates(const UnitStates&) = delete;
  UnitStates& operator=(const UnitStates&) = delete;
  // The units' state goes in the reverse order it came, as a program's
  // later units may hold what earlier ones gave them.
  ~UnitStates() {
    while (!order_.empty()) {
      const std::size_t id = order_.back();
      order_.pop_back();
      slots_[id].reset();
    }
  }

  // T's state on this machine, value-initialised on first use.
  template <typename T>
  T& Get() {
    const std::size_t id = IdOf<T>();
    if (id < slots_.size() && slots_[id]) return *static_cast<T*>(slots_[id].get());
    // Made before the slot is looked up again: T's constructor may ask for
    // another unit's state, which can move the slots.
    std::shared_ptr<T> made = std::make_shared<T>();
    if (id >= slots_.size()) slots_.resize(id + 1);
    slots_[id] = made;
    order_.push_back(id);
    return *made;
  }

 private:
  static std::size_t NextId();
  template <typename T>
  static std::size_t IdOf() {
    static const std::size_t id = NextId();
    return id;
  }

  std::vector<std::shared_ptr<void>> slots_;
  std::vector<std::size_t> order_;
};

}  // namespace platform
