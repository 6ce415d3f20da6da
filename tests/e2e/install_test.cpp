// The programs as a user gets them: installed under a prefix, or packed as a .deb.

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

namespace fs = std::filesystem;
using e2e::RunTest;

// Every file the installation holds, relative to its prefix.
const std::set<std::string> kInstalledFiles = {
    "bin/picture-test",
    "bin/put-convert",
    std::string(PT_MODULE_INSTALL_DIR) + "/picture-test-window.so",
    std::string(PT_MODULE_INSTALL_DIR) + "/put-convert-preview.so",
    std::string(PT_MODULE_INSTALL_DIR) + "/put-convert-vips.so",
    "share/applications/picture-test.desktop",
    "share/bash-completion/completions/picture-test",
    "share/bash-completion/completions/put-convert",
    "share/icons/hicolor/128x128/apps/picture-test.png",
    "share/doc/picture-test/changelog.gz",
    "share/doc/picture-test/copyright",
    "share/man/man1/picture-test.1.gz",
    "share/man/man1/put-convert.1.gz",
    "share/mime/packages/picture-test.xml",
    "share/picture-test/HILLS.PUT",
    "share/picture-test/MOON.PUT",
    "share/picture-test/SPHERE.PUT",
    "share/picture-test/TEST_FT.PUT",
};

bool Found(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class InstallTest : public RunTest {
 protected:
  void SetUp() override {
    RunTest::SetUp();
    prefix = dir / "prefix";
    ASSERT_EQ(Shell(std::string(PT_CMAKE) + " --install " + Quote(PT_BUILD_DIR) + " --prefix " +
                    Quote(prefix.string())),
              0)
        << Read("stderr.txt");
  }

  // Runs a shell command in dir; its output goes to stdout.txt and stderr.txt.
  int Shell(const std::string& command) {
    const std::string line = "cd " + Quote(dir.string()) + " && { " + command + " ; } >" +
                             Quote((dir / "stdout.txt").string()) + " 2>" +
                             Quote((dir / "stderr.txt").string()) + " </dev/null";
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Installed(const std::string& path) const {
    std::ifstream in(prefix / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // A manual page as man reads it, out of its compressed file.
  std::string ManPage(const std::string& program) {
    EXPECT_EQ(
        Shell("gzip -dc " + Quote((prefix / "share/man/man1" / (program + ".1.gz")).string())), 0);
    return Read("stdout.txt");
  }

  // The long options a program's --help lists, as --name.
  std::vector<std::string> HelpOptions(const std::string& program) {
    EXPECT_EQ(Shell(Quote((prefix / "bin" / program).string()) + " --help"), 0);
    std::vector<std::string> options;
    const std::regex optionLine(R"(^\s+(?:-\w,)?(--[a-z-]+))");
    std::istringstream help(Read("stdout.txt"));
    for (std::string line; std::getline(help, line);) {
      std::smatch match;
      if (std::regex_search(line, match, optionLine)) options.push_back(match[1]);
    }
    EXPECT_GE(options.size(), 8u) << "the options of " << program << " --help were not found";
    return options;
  }

  fs::path prefix;
};

TEST_F(InstallTest, PutsEveryFileInItsPlace) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), prefix).string());
  }
  EXPECT_EQ(files, kInstalledFiles);
  for (const char* program : {"bin/picture-test", "bin/put-convert"}) {
    EXPECT_NE(fs::status(prefix / program).permissions() & fs::perms::others_exec, fs::perms::none);
  }
  // The desktop entry starts the program in this installation's samples.
  const std::string desktop = Installed("share/applications/picture-test.desktop");
  EXPECT_NE(desktop.find("\nPath=" + (prefix / "share/picture-test").string() + "\n"),
            std::string::npos)
      << desktop;
  EXPECT_NE(desktop.find("\nExec=picture-test "), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=picture-test\n"), std::string::npos) << desktop;
  // Picture files are a type of their own, which the desktop entry opens.
  EXPECT_NE(desktop.find("\nMimeType=image/x-picture-test;\n"), std::string::npos) << desktop;
  const std::string mime = Installed("share/mime/packages/picture-test.xml");
  EXPECT_NE(mime.find("<mime-type type=\"image/x-picture-test\">"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.put\"/>"), std::string::npos) << mime;
  // A 128x128 PNG, drawn by the program.
  const std::string icon = Installed("share/icons/hicolor/128x128/apps/picture-test.png");
  ASSERT_GE(icon.size(), 24u);
  EXPECT_EQ(icon.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(icon.substr(16, 8), std::string("\0\0\0\x80\0\0\0\x80", 8));
}

// Installs made side by side (a package built while another install runs)
// each get a whole desktop entry naming their own samples.
TEST_F(InstallTest, InstallsSideBySideEachGetTheirOwnDesktopEntry) {
  const std::string install =
      std::string(PT_CMAKE) + " --install " + Quote(PT_BUILD_DIR) + " >/dev/null --prefix ";
  std::string rounds;
  for (int round = 0; round < 8; ++round) {
    const std::string number = std::to_string(round);
    rounds += install + Quote((dir / ("a" + number)).string()) + " & " + install +
              Quote((dir / ("b" + number)).string()) + "; wait; ";
  }
  Shell(rounds + "true");
  for (int round = 0; round < 8; ++round) {
    for (const char* side : {"a", "b"}) {
      const std::string root = side + std::to_string(round);
      const std::string entry = Read(root + "/share/applications/picture-test.desktop");
      EXPECT_NE(entry.find("\nPath=" + (dir / root / "share/picture-test").string() + "\n"),
                std::string::npos)
          << root << ": " << entry << Read("stderr.txt");
    }
  }
}

// The first run a user makes: the installed program, in the installed
// samples' folder, shows the default picture.
TEST_F(InstallTest, InstalledProgramShowsTheInstalledSample) {
  const fs::path samples = prefix / "share/picture-test";
  const std::string run = "cd " + Quote(samples.string()) + " && " +
                          Quote((prefix / "bin/picture-test").string()) + " --display=none " +
                          Quote("--keys={dump:" + (dir / "wait.bin").string() +
                                "}{Enter}{text:" + (dir / "end.txt").string() + "}");
  ASSERT_EQ(Shell(run), 0) << Read("stderr.txt");
  // The picture's first cell, code 1 in white on blue, where the window shows it.
  const std::string wait = Read("wait.bin");
  ASSERT_EQ(wait.size(), 4000u);
  EXPECT_EQ(wait.substr(6 * 160 + 6 * 2, 2), std::string("\x01\x1F", 2));
  EXPECT_NE(Read("end.txt").find("режиме TEST_FT.PUT"), std::string::npos) << Read("end.txt");

  ASSERT_EQ(Shell(Quote((prefix / "bin/put-convert").string()) + " --version"), 0);
  EXPECT_NE(Read("stdout.txt").find("put-convert "), std::string::npos);
}

// The window frontend is a module of its own: loaded from the installation
// when a window is asked for, and never for a run without one.
TEST_F(InstallTest, TheWindowModuleIsLoadedOnlyForAWindow) {
  const std::string program = Quote((prefix / "bin/picture-test").string());
  // No X server answers there: the module loads, and then finds no display.
  EXPECT_EQ(Shell("env DISPLAY=:7777 LD_DEBUG=files " + program + " --display=window"), 2);
  std::string err = Read("stderr.txt");
  EXPECT_NE(err.find(std::string(PT_MODULE_INSTALL_DIR) + "/picture-test-window.so"),
            std::string::npos);
  EXPECT_NE(err.find("libSDL2"), std::string::npos);
  EXPECT_NE(err.find("picture-test: --display=window: no usable display"), std::string::npos)
      << err;

  for (const char* run : {" --version", " --help", " --display=none --keys={Enter} no.put"}) {
    EXPECT_EQ(Shell("env DISPLAY=:7777 LD_DEBUG=files " + program + run), 0) << run;
    err = Read("stderr.txt");
    EXPECT_EQ(err.find("libSDL2"), std::string::npos) << run;
    EXPECT_EQ(err.find("picture-test-window"), std::string::npos) << run;
  }

  // A program copied away from its module says so, and where it looked.
  fs::create_directories(dir / "alone");
  fs::copy_file(prefix / "bin/picture-test", dir / "alone/picture-test");
  EXPECT_EQ(Shell("env DISPLAY=:7777 alone/picture-test --display=window"), 2);
  err = Read("stderr.txt");
  EXPECT_TRUE(
      err.starts_with("picture-test: --display=window: the window frontend cannot be "
                      "loaded:\n  " +
                      (dir / "alone/picture-test-window.so").string() + ": not there\n"))
      << err;
}

// JPEG and GIF are read by libvips in a module of its own, found in the
// installation; a PNG and --version never load it.
TEST_F(InstallTest, PutConvertLoadsLibvipsOnlyForTheImagesOnlyItReads) {
  const std::vector<std::uint8_t> gray(64 * 48, 100);
  ASSERT_NE(0, stbi_write_jpg((dir / "in.jpg").c_str(), 64, 48, 1, gray.data(), 90));
  ASSERT_NE(0, stbi_write_png((dir / "in.png").c_str(), 64, 48, 1, gray.data(), 64));
  const std::string program = "env LD_DEBUG=files " + Quote((prefix / "bin/put-convert").string());
  ASSERT_EQ(Shell(program + " in.jpg OUT.PUT"), 0) << Read("stderr.txt");
  EXPECT_NE(Read("stderr.txt").find(std::string(PT_MODULE_INSTALL_DIR) + "/put-convert-vips.so"),
            std::string::npos);
  for (const char* run : {" --version", " in.png OUT.PUT"}) {
    EXPECT_EQ(Shell(program + run), 0) << run;
    EXPECT_EQ(Read("stderr.txt").find("libvips"), std::string::npos) << run;
  }
}

TEST_F(InstallTest, ManPagesDescribeEveryOption) {
  for (const std::string program : {"picture-test", "put-convert"}) {
    SCOPED_TRACE(program);
    const std::string page = ManPage(program);
    for (const std::string& option : HelpOptions(program)) {
      const std::string written = "\\-\\-" + option.substr(2);
      EXPECT_NE(page.find(written), std::string::npos) << option;
    }
    for (const char* section : {".SH SYNOPSIS", ".SH OPTIONS", ".SH EXIT STATUS", ".SH EXAMPLES"}) {
      EXPECT_NE(page.find(section), std::string::npos) << section;
    }
    if (Found("groff")) {
      // Warnings of the formatter are faults of the page.
      EXPECT_EQ(
          Shell("gzip -dc " + Quote((prefix / "share/man/man1" / (program + ".1.gz")).string()) +
                " | LC_ALL=C.UTF-8 groff -man -ww -z"),
          0);
      EXPECT_EQ(Read("stderr.txt"), "");
    }
  }
  const std::string page = ManPage("picture-test");
  for (const char* part :
       {".SH KEY SCRIPTS", "Ctrl-Enter", "PgDn", "{shot:", "Set and Demo", "255"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
}

TEST_F(InstallTest, BashCompletesOptionsValuesAndPictures) {
  const fs::path helpers = "/usr/share/bash-completion/bash_completion";
  if (!fs::exists(helpers)) GTEST_SKIP() << "bash-completion is not installed";
  // A folder of its own, as folders are offered too.
  const fs::path work = dir / "work";
  fs::create_directory(work);
  for (const char* name : {"HOLIDAY.PUT", "notes.txt", "photo.png"}) std::ofstream(work / name);
  struct Case {
    std::string program;
    std::vector<std::string> words;  // as bash splits them, the last being completed
    std::string expected;            // the completions, sorted, space-separated
  };
  const Case cases[] = {
      {"picture-test", {"--dis"}, "--display="},
      {"picture-test", {"--display", "=", "w"}, "window"},
      {"picture-test", {"--aspect", "=", ""}, "4:3 square"},
      {"picture-test", {"--dots", "=", ""}, "8 9"},
      {"picture-test", {""}, "Demo HOLIDAY.PUT Set"},
      {"picture-test", {"Set", "n"}, "notes.txt"},
      {"put-convert", {"--di"}, "--dither="},
      {"put-convert", {"--dither", "=", "o"}, "ordered"},
      {"put-convert", {"--preview", "=", "h"}, "halves"},
      {"put-convert", {"--invert", "=", "a"}, "auto"},
      {"put-convert", {""}, "photo.png"},
      {"put-convert", {"photo.png", ""}, "HOLIDAY.PUT"},
  };
  for (const Case& c : cases) {
    std::string words = c.program, line = c.program;
    for (std::size_t i = 0; i < c.words.size(); ++i) {
      words += ' ';
      words += Quote(c.words[i]);
      line += (c.words[i] == "=" || (i > 0 && c.words[i - 1] == "=") ? "" : " ") + c.words[i];
    }
    SCOPED_TRACE(line);
    const std::string function = c.program == "picture-test" ? "_picture_test" : "_put_convert";
    const std::string script =
        "cd " + Quote(work.string()) + " && source " + helpers.string() + " && source " +
        Quote((prefix / "share/bash-completion/completions" / c.program).string()) +
        " && COMP_WORDS=(" + words + ") && COMP_CWORD=" + std::to_string(c.words.size()) +
        " && COMP_LINE=" + Quote(line) +
        " && COMP_POINT=${#COMP_LINE}"
        // Outside of bash's own completion, compopt refuses to work.
        " && compopt() { :; } && " +
        function + "; printf '%s\\n' \"${COMPREPLY[@]}\" | sort | paste -sd ' '";
    ASSERT_EQ(Shell("bash -c " + Quote(script)), 0) << Read("stderr.txt");
    std::string out = Read("stdout.txt");
    if (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out, c.expected);
  }
  // Every option the programs take is offered.
  for (const std::string program : {"picture-test", "put-convert"}) {
    const std::string completion = Installed("share/bash-completion/completions/" + program);
    for (const std::string& option : HelpOptions(program)) {
      EXPECT_NE(completion.find(option), std::string::npos) << program << " " << option;
    }
  }
}

// The .deb holds what the installation holds, under /usr.
TEST_F(InstallTest, DebianPackageHoldsTheInstalledFiles) {
  if (!Found("dpkg-deb") || !Found("dpkg-shlibdeps")) GTEST_SKIP() << "dpkg-dev is not installed";
  const fs::path packages = dir / "packages";
  ASSERT_EQ(Shell(std::string(PT_CPACK) + " -G DEB -B " + Quote(packages.string()) + " --config " +
                  Quote(std::string(PT_BUILD_DIR) + "/CPackConfig.cmake")),
            0)
      << Read("stdout.txt") << Read("stderr.txt");
  std::vector<fs::path> debs;
  for (const auto& entry : fs::directory_iterator(packages)) {
    if (entry.path().extension() == ".deb") debs.push_back(entry.path());
  }
  ASSERT_EQ(debs.size(), 1u);
  ASSERT_EQ(Shell("dpkg-deb --fsys-tarfile " + Quote(debs[0].string()) + " | tar -t"), 0);
  std::set<std::string> files;
  std::istringstream listing(Read("stdout.txt"));
  for (std::string line; std::getline(listing, line);) {
    if (!line.empty() && line.back() != '/') files.insert(line);
  }
  std::set<std::string> expected;
  for (const std::string& file : kInstalledFiles) expected.insert("./usr/" + file);
  EXPECT_EQ(files, expected);

  ASSERT_EQ(Shell("dpkg-deb --field " + Quote(debs[0].string()) + " Package Depends"), 0);
  const std::string fields = Read("stdout.txt");
  EXPECT_NE(fields.find("Package: picture-test"), std::string::npos) << fields;
  for (const char* library : {"libsdl2", "libvips", "libchafa", "libpng"}) {
    EXPECT_NE(fields.find(library), std::string::npos) << fields;
  }

  // As Debian checks a package: no error, no warning (the README explains
  // the notes that stay).
  if (!Found("lintian")) {
    std::printf("lintian is not installed: the package's check is left out\n");
    return;
  }
  // lintian leaves its ELF caches behind in the temporary folder: this one's.
  std::filesystem::create_directory(dir / "lintian-tmp");
  EXPECT_EQ(Shell("TMPDIR=\"$PWD/lintian-tmp\" lintian --pedantic --fail-on error,warning " +
                  Quote(debs[0].string())),
            0)
      << Read("stdout.txt") << Read("stderr.txt");
}

}  // namespace
