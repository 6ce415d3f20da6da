#include "files/printable_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableNameTest, ControlCharactersAndBrokenBytesShowAsEscapes) {
  const struct {
    std::string name, printed;
  } cases[] = {
      {"SPHERE.PUT", "SPHERE.PUT"},
      {"картинка.put", "картинка.put"},  // UTF-8 stays readable
      {"\x1b[2J\x1b]0;pwned\x07.put", "\\e[2J\\e]0;pwned\\x07.put"},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
      {"del\x7f", "del\\x7F"},
      {"c1-\xc2\x9b"
       "31m",
       "c1-\\xC2\\x9B31m"},                        // U+009B, the 8-bit CSI
      {"latin1-\xe9t\xe9", "latin1-\\xE9t\\xE9"},  // not UTF-8
      {"cut-\xe2\x82", "cut-\\xE2\\x82"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::PrintableName(c.name), c.printed) << c.printed;
  }
}

}  // namespace
