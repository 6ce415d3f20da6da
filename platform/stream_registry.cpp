#include "platform/stream_registry.h"

#include <deque>

#include "platform/machine.h"
#include "platform/program_end.h"

namespace platform {

namespace {

struct StreamRegistryState {
  std::deque<StreamRec> records;  // a deque keeps the links valid as it grows
  const StreamRec* first = nullptr;
};

StreamRegistryState& RegistryState() {
  return CurrentMachine().units.Get<StreamRegistryState>();
}

const StreamRec* FindByType(const std::type_info& type) {
  for (const StreamRec* r = RegistryState().first; r != nullptr; r = r->Next) {
    if (*r->Type == type) return r;
  }
  return nullptr;
}

}  // namespace

void InitStreamRegistry() {
  RegistryState() = StreamRegistryState{};
}

void RegisterType(const StreamRec& record) {
  if (record.Id == 0 || record.Type == nullptr || record.Load == nullptr ||
      record.Store == nullptr || FindStreamRec(record.Id) != nullptr ||
      FindByType(*record.Type) != nullptr) {
    RunError(kStreamRegistrationError);
  }
  StreamRegistryState& state = RegistryState();
  StreamRec& copy = state.records.emplace_back(record);
  copy.Next = state.first;
  state.first = &copy;
}

const StreamRec* FindStreamRec(std::uint16_t id) {
  for (const StreamRec* r = RegistryState().first; r != nullptr; r = r->Next) {
    if (r->Id == id) return r;
  }
  return nullptr;
}

void PutObject(Stream& stream, const void* object, const std::type_info* type) {
  const StreamRec* record = nullptr;
  if (object != nullptr) {
    record = FindByType(*type);
    if (record == nullptr) {
      stream.Error(stream_status::kPutError, 0);
      return;
    }
  }
  const std::uint16_t id = record != nullptr ? record->Id : 0;
  const std::uint8_t word[2] = {static_cast<std::uint8_t>(id & 0xFF),
                                static_cast<std::uint8_t>(id >> 8)};
  stream.Write(word, 2);
  if (record != nullptr) record->Store(object, stream);
}

StreamObject GetObject(Stream& stream, const std::type_info* expected) {
  std::uint8_t word[2] = {0, 0};
  stream.Read(word, 2);
  const auto id = static_cast<std::uint16_t>(word[0] | (word[1] << 8));
  if (id == 0) return {};
  const StreamRec* record = FindStreamRec(id);
  if (record == nullptr || (expected != nullptr && *record->Type != *expected)) {
    stream.Error(stream_status::kGetError, id);
    return {};
  }
  return record->Load(stream);
}

}  // namespace platform
