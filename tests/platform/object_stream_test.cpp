#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_stream.h"
#include "platform/machine.h"
#include "platform/memory_stream.h"
#include "platform/stream_registry.h"
#include "support/machine_fixture.h"

namespace {

namespace status = platform::stream_status;
using Bytes = std::vector<std::uint8_t>;

// Two small types to store: one plain, one with a virtual destructor.
struct Pair {
  std::uint8_t a = 0, b = 0;
};
std::unique_ptr<Pair> LoadPair(platform::Stream& stream) {
  auto pair = std::make_unique<Pair>();
  stream.Read(&pair->a, 1);
  stream.Read(&pair->b, 1);
  return pair;
}
void StorePair(const Pair& pair, platform::Stream& stream) {
  stream.Write(&pair.a, 1);
  stream.Write(&pair.b, 1);
}

int loadsOfShape = 0;
struct Shape {
  virtual ~Shape() = default;
  std::uint8_t sides = 0;
};
std::unique_ptr<Shape> LoadShape(platform::Stream& stream) {
  ++loadsOfShape;
  auto shape = std::make_unique<Shape>();
  stream.Read(&shape->sides, 1);
  return shape;
}
void StoreShape(const Shape& shape, platform::Stream& stream) {
  stream.Write(&shape.sides, 1);
}

constexpr platform::StreamRec kPairType =
    platform::MakeStreamRec<Pair, LoadPair, StorePair>(0x1234);
constexpr platform::StreamRec kShapeType = platform::MakeStreamRec<Shape, LoadShape, StoreShape>(7);

class ObjectStreamTest : public MachineTest {
 protected:
  void SetUp() override {
    platform::InitStreamRegistry();
    platform::RegisterType(kPairType);
    platform::RegisterType(kShapeType);
    loadsOfShape = 0;
  }
};

TEST(MemoryStreamTest, ReadsBackWhatWasWrittenAndZeroFillsPastTheEnd) {
  platform::MemoryStream stream;
  const Bytes written = {1, 2, 3};
  stream.Write(written.data(), 3);
  stream.Seek(1);
  Bytes read(5, 0xEE);
  stream.Read(read.data(), 5);
  EXPECT_EQ(read, (Bytes{2, 3, 0, 0, 0}));
  EXPECT_EQ(stream.Status(), status::kReadError);
  EXPECT_EQ(stream.GetPos(), 3u);
}

TEST(MemoryStreamTest, AFailedStreamReadsZerosAndDropsWritesUntilReset) {
  platform::MemoryStream stream(Bytes{9, 8, 7});
  stream.Seek(4);
  EXPECT_EQ(stream.Status(), status::kAccessError);
  std::uint8_t byte = 0xEE;
  stream.Read(&byte, 1);
  EXPECT_EQ(byte, 0);  // though the byte at the position is 9
  stream.Write(&byte, 1);
  EXPECT_EQ(stream.Bytes(), (Bytes{9, 8, 7}));
  stream.Error(status::kWriteError, 5);
  EXPECT_EQ(stream.Status(), status::kAccessError);  // the first failure is kept

  stream.Reset();
  stream.Read(&byte, 1);
  EXPECT_EQ(byte, 9);
  EXPECT_EQ(stream.Status(), status::kOk);
}

class FileStreamTest : public ::testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove(path); }
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("pt-stream-" + std::to_string(::getpid()) + ".bin"))
                               .string();
};

TEST_F(FileStreamTest, WritesAFileAndReadsItBack) {
  {
    platform::FileStream out(path, platform::FileMode::kCreate);
    out.Write("abc", 3);
    EXPECT_EQ(out.GetSize(), 3);
    EXPECT_EQ(out.Status(), status::kOk);
  }
  platform::FileStream in(path, platform::FileMode::kOpenRead);
  char read[5] = {'x', 'x', 'x', 'x', 'x'};
  in.Read(read, 2);
  EXPECT_EQ(in.GetPos(), 2);
  in.Read(read + 2, 3);
  EXPECT_EQ(std::string(read, 5), std::string("abc\0\0", 5));
  EXPECT_EQ(in.Status(), status::kReadError);
  in.Write("z", 1);  // ignored by the failed stream
}

TEST_F(FileStreamTest, OpenAndWriteFailuresAreStreamErrors) {
  platform::FileStream missing(path, platform::FileMode::kOpenRead);
  EXPECT_EQ(missing.Status(), status::kInitError);
  EXPECT_EQ(missing.ErrorInfo(), ENOENT);
  std::uint8_t byte = 0xEE;
  missing.Read(&byte, 1);
  EXPECT_EQ(byte, 0);

  { platform::FileStream create(path, platform::FileMode::kCreate); }
  platform::FileStream readOnly(path, platform::FileMode::kOpenRead);
  readOnly.Write("z", 1);
  EXPECT_EQ(readOnly.Status(), status::kWriteError);
}

TEST_F(ObjectStreamTest, PutFramesEachObjectWithItsLittleEndianIdAndNullAsZero) {
  platform::MemoryStream stream;
  const Pair pair{5, 6};
  Shape shape;
  shape.sides = 3;
  platform::Put(stream, &pair);
  platform::Put<Pair>(stream, nullptr);
  platform::Put<Shape>(stream, &shape);
  EXPECT_EQ(stream.Bytes(), (Bytes{0x34, 0x12, 5, 6, 0, 0, 7, 0, 3}));

  stream.Seek(0);
  const auto loadedPair = platform::Get<Pair>(stream);
  ASSERT_NE(loadedPair, nullptr);
  EXPECT_EQ(loadedPair->b, 6);
  EXPECT_EQ(platform::Get<Pair>(stream), nullptr);
  const platform::StreamObject any = platform::GetObject(stream);
  ASSERT_TRUE(any);
  EXPECT_EQ(*any.Type(), typeid(Shape));
  EXPECT_EQ(stream.Status(), status::kOk);
}

TEST_F(ObjectStreamTest, PutOfAnUnregisteredTypeWritesNothing) {
  struct Stranger : Shape {};
  platform::MemoryStream stream;
  const Stranger stranger;
  platform::Put<Shape>(stream, &stranger);  // found by its own type, not the pointer's
  EXPECT_EQ(stream.GetSize(), 0u);
  EXPECT_EQ(stream.Status(), status::kPutError);
}

TEST_F(ObjectStreamTest, GetOfAnUnknownIdOrAnotherTypeGivesNullAndAGetError) {
  struct Case {
    Bytes bytes;
    int info;
  };
  for (const Case& c : {Case{{0x35, 0x12, 1, 2}, 0x1235}, Case{{7, 0, 3}, 7}}) {
    platform::MemoryStream stream(c.bytes);
    EXPECT_EQ(platform::Get<Pair>(stream), nullptr);
    EXPECT_EQ(stream.Status(), status::kGetError);
    EXPECT_EQ(stream.ErrorInfo(), c.info);
  }
  EXPECT_EQ(loadsOfShape, 0);  // a shape asked for as a pair is never loaded
}

TEST_F(ObjectStreamTest, GetFromAShortStreamGivesNullAndAReadError) {
  platform::MemoryStream stream(Bytes{0x34});
  EXPECT_EQ(platform::Get<Pair>(stream), nullptr);
  EXPECT_EQ(stream.Status(), status::kReadError);
}

TEST_F(ObjectStreamTest, ABadRegistrationIsRunTimeError212) {
  struct Other {};
  const auto make = [](std::uint16_t id, const std::type_info& type) {
    return platform::StreamRec{id, &type, kPairType.Load, kPairType.Store, nullptr};
  };
  platform::StreamRec noLoad = make(99, typeid(Other));
  noLoad.Load = nullptr;
  const std::vector<platform::StreamRec> bad = {
      make(0x1234, typeid(Other)),  // id taken
      make(99, typeid(Pair)),       // type taken
      make(0, typeid(Other)),
      noLoad,
  };
  for (const platform::StreamRec& record : bad) {
    EXPECT_EQ(platform::RunProgram(machine, [&record] { platform::RegisterType(record); }), 212);
  }
  EXPECT_NE(platform::FindStreamRec(7), nullptr);  // the registry is as it was
  EXPECT_EQ(platform::FindStreamRec(99), nullptr);
}

}  // namespace
