#pragma once
// Stream types registered under 16-bit ids, and the polymorphic put and get
// that precede every object with its type id as a little-endian word; the id
// 0 stands for no object.
//
// The registry is the stream layer's own state, one per program like the
// other units' state. InitStreamRegistry, the layer's start-up step, empties
// it; a test or a fuzz input calls it to begin afresh.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "platform/object_stream.h"

namespace platform {

// Registering id 0, an id already taken, a type already registered or a
// record without its operations ends the program with this run-time error.
inline constexpr int kStreamRegistrationError = 212;

// An object a get has made, owned, together with its exact type.
class StreamObject {
 public:
  StreamObject() = default;
  template <class T>
  explicit StreamObject(std::unique_ptr<T> object)
      : type_(object != nullptr ? &typeid(T) : nullptr),
        object_(object.release(), [](void* p) { delete static_cast<T*>(p); }) {}

  explicit operator bool() const { return object_ != nullptr; }
  // Null when empty.
  const std::type_info* Type() const { return type_; }
  // The object when it is exactly a T, else null (and the object stays here).
  template <class T>
  std::unique_ptr<T> Release() {
    if (type_ == nullptr || *type_ != typeid(T)) return nullptr;
    type_ = nullptr;
    return std::unique_ptr<T>(static_cast<T*>(object_.release()));
  }

 private:
  const std::type_info* type_ = nullptr;
  std::unique_ptr<void, void (*)(void*)> object_{nullptr, nullptr};
};

// A registration record. The registry links its own copy through Next, so
// the records the units declare stay constant.
struct StreamRec {
  std::uint16_t Id = 0;
  const std::type_info* Type = nullptr;
  // Reads one object; null when the stream does not hold a sound one.
  StreamObject (*Load)(Stream& stream) = nullptr;
  // Writes the object, which is exactly of Type.
  void (*Store)(const void* object, Stream& stream) = nullptr;
  const StreamRec* Next = nullptr;
};

// The record of type T, whose objects are read by LoadT and written by StoreT.
template <class T, std::unique_ptr<T> (*LoadT)(Stream&), void (*StoreT)(const T&, Stream&)>
constexpr StreamRec MakeStreamRec(std::uint16_t id) {
  return StreamRec{
      id,
      &typeid(T),
      [](Stream& stream) { return StreamObject(LoadT(stream)); },
      [](const void* object, Stream& stream) { StoreT(*static_cast<const T*>(object), stream); },
      nullptr,
  };
}

void InitStreamRegistry();
void RegisterType(const StreamRec& record);
// The registered record with this id, or null.
const StreamRec* FindStreamRec(std::uint16_t id);

// Writes the type id and then the object, whose exact type is *type; a null
// object is the id 0 alone. An object of a type nobody registered is not
// written at all: the stream gets a put error.
void PutObject(Stream& stream, const void* object, const std::type_info* type);

template <class T>
void Put(Stream& stream, const T* object) {
  if (object == nullptr) {
    PutObject(stream, nullptr, nullptr);
  } else if constexpr (std::is_polymorphic_v<T>) {
    PutObject(stream, dynamic_cast<const void*>(object), &typeid(*object));
  } else {
    PutObject(stream, object, &typeid(T));
  }
}

// Reads a type id and loads the object it names: empty for the id 0, empty
// with a get error (info: the id) for an id nobody registered. With expected
// set, an id registered for another type counts as unregistered and nothing
// is loaded.
StreamObject GetObject(Stream& stream, const std::type_info* expected = nullptr);

template <class T>
std::unique_ptr<T> Get(Stream& stream) {
  return GetObject(stream, &typeid(T)).template Release<T>();
}

}  // namespace platform
