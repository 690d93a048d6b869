// A copy of KIVTUNER with its help library in bin/ (its home directory, where KIV.CFG is
// created) and an empty current directory work/, removed afterwards: the place the terminal
// tests run the real program in.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "pty_screen.h"

namespace ptytest {

struct KivtunerInstall {
  std::filesystem::path root;
  explicit KivtunerInstall(const std::string& tag) {
    namespace fs = std::filesystem;
    std::random_device random;
    root = fs::temp_directory_path() / ("kivtuner-" + tag + "-" + std::to_string(random()));
    fs::create_directories(root / "bin");
    fs::create_directories(root / "work");
    for (const char* name : {"kivtuner", "KIVTUNER.MVI", "KIVTUNER.MVT"})
      fs::copy_file(BinPath(name), root / "bin" / name);
  }
  ~KivtunerInstall() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string Program() const { return (root / "bin" / "kivtuner").string(); }
  std::string Read(const std::filesystem::path& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The KIV.CFG a run saved beside the program.
  std::string Saved() const { return Read(root / "bin" / "KIV.CFG"); }
  // Starts the program in work/ on the pseudo-terminal.
  void Start(PtyScreen& pty,
             const std::vector<std::string>& env = TermEnv("xterm-256color")) const {
    auto before = std::filesystem::current_path();
    std::filesystem::current_path(root / "work");
    pty.Start({Program()}, env);
    std::filesystem::current_path(before);
  }
  // Whether the build has made the program and its help library.
  static bool Built() {
    return std::filesystem::exists(BinPath("kivtuner")) &&
           std::filesystem::exists(BinPath("KIVTUNER.MVI"));
  }
};

}  // namespace ptytest
