#include "platform/byte_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Acts as another user for its lifetime; the superuser may come back after.
class EffectiveUser {
 public:
  explicit EffectiveUser(uid_t id) { ok_ = ::setegid(id) == 0 && ::seteuid(id) == 0; }
  ~EffectiveUser() {
    if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
  }
  EffectiveUser(const EffectiveUser&) = delete;
  EffectiveUser& operator=(const EffectiveUser&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool ok_ = false;
};

TEST(ByteFileTest, FileOnlyTheHostKeepsFromWritingOpensAndRefusesWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs the superuser to make another user's file";
  const fs::path folder =
      fs::temp_directory_path() / ("pt-byte-file-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path path = folder / "THEIRS.PUT";
  std::ofstream(path) << "ab";
  fs::permissions(path, fs::perms(0644));
  {
    const EffectiveUser nobody(65534);
    ASSERT_TRUE(nobody.Ok());
    platform::ByteFile file;
    file.Assign(path.string());
    file.Reset();
    EXPECT_EQ(file.IOResult(), platform::io_result::kOk);
    char bytes[2] = {};
    file.BlockRead(bytes, 2, nullptr);
    EXPECT_EQ(file.IOResult(), platform::io_result::kOk);
    EXPECT_EQ(std::string(bytes, 2), "ab");
    file.BlockWrite("x", 1);
    EXPECT_EQ(file.IOResult(), platform::io_result::kAccessDenied);
  }
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "ab");
  fs::remove_all(folder);
}

}  // namespace
