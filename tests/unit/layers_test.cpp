// The folders of src/ stand in layers: no folder includes a folder that includes it back,
// directly or round a circle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Graph = std::map<std::string, std::set<std::string>>;

// The quoted includes of one file, as written ("screen/screen.h").
std::vector<std::string> Includes(const fs::path& file) {
  std::vector<std::string> found;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') continue;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) continue;
    const size_t open = line.find('"', at + 7);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    if (close != std::string::npos) found.push_back(line.substr(open + 1, close - open - 1));
  }
  return found;
}

// The folder of src/ that holds a path relative to src/: "platform/terminal/tty.h" is in
// "platform/terminal".
std::string FolderOf(const std::string& relative) {
  return fs::path(relative).parent_path().generic_string();
}

// Every circle in the graph, each as the path round it ("a -> b -> a").
std::vector<std::string> Circles(const Graph& graph) {
  std::vector<std::string> circles;
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& node) {
    state[node] = 1;
    path.push_back(node);
    auto it = graph.find(node);
    if (it != graph.end()) {
      for (const std::string& next : it->second) {
        if (state[next] == 1) {
          std::string text;
          bool on = false;
          for (const std::string& p : path) {
            if (p == next) on = true;
            if (on) text += p + " -> ";
          }
          circles.push_back(text + next);
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    }
    path.pop_back();
    state[node] = 2;
  };
  for (const auto& [node, edges] : graph) {
    if (state[node] == 0) visit(node);
  }
  return circles;
}

// Folder -> the folders its files include.
Graph ReadFolders(const fs::path& src) {
  Graph folders;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    const fs::path ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string relative = fs::relative(entry.path(), src).generic_string();
    const std::string folder = FolderOf(relative);
    folders[folder];
    for (const std::string& inc : Includes(entry.path())) {
      if (!fs::exists(src / inc)) continue;  // a system or back-end header
      const std::string target = FolderOf(inc);
      if (target != folder) folders[folder].insert(target);
    }
  }
  return folders;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(Layers, NoFolderIncludesOneThatIncludesItBack) {
  const Graph folders = ReadFolders(fs::path(TEST_SOURCE_DIR) / "src");
  ASSERT_GT(folders.size(), 5u);
  EXPECT_EQ(Joined(Circles(folders)), "");
}

TEST(Layers, CirclesAreFound) {
  const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
  EXPECT_EQ(Joined(Circles(graph)), "a -> b -> c -> a\n");
}

}  // namespace
