// The folders of src/ stand in layers: each includes only folders that cmake/layers.cmake lists
// before it (the programs stand above them all), and none includes one that includes it back,
// directly or round a circle. Within the terminal back-end no file's part (its header and
// source) includes one that includes it back either.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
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

// The kit's folders, lowest first, as cmake/layers.cmake sets KIT_FOLDERS.
std::vector<std::string> ListedOrder(const fs::path& layersFile) {
  std::ifstream in(layersFile);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::string> folders;
  const size_t at = text.find("set(KIT_FOLDERS");
  if (at == std::string::npos) return folders;
  const size_t start = at + 15;
  std::istringstream words(text.substr(start, text.find(')', start) - start));
  for (std::string word; words >> word;) folders.push_back(word);
  return folders;
}

// Every include that points up the listed order, each as "from -> to (from is listed before
// to)". A folder is ranked by its first part (platform/terminal stands with platform); a folder
// the list does not name is a program's, above every listed one.
std::vector<std::string> UpwardIncludes(const Graph& graph, const std::vector<std::string>& order) {
  auto rank = [&](const std::string& folder) {
    const std::string top = folder.substr(0, folder.find('/'));
    for (size_t i = 0; i < order.size(); ++i)
      if (order[i] == top) return i;
    return order.size();
  };
  std::vector<std::string> upward;
  for (const auto& [from, targets] : graph) {
    for (const std::string& to : targets) {
      if (rank(to) <= rank(from)) continue;
      upward.push_back(from + " -> " + to +
                       (rank(to) == order.size() ? " (a program's folder)" : " (listed later)"));
    }
  }
  return upward;
}

// Within one folder: the part of each file (its name without the extension, so that a header
// and its source are one) -> the parts of the same folder that it includes.
Graph ReadParts(const fs::path& src, const std::string& folder) {
  Graph parts;
  for (const auto& entry : fs::directory_iterator(src / folder)) {
    const fs::path ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string part = entry.path().stem().string();
    parts[part];
    for (const std::string& inc : Includes(entry.path())) {
      if (FolderOf(inc) != folder) continue;
      const std::string target = fs::path(inc).stem().string();
      if (target != part) parts[part].insert(target);
    }
  }
  return parts;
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

TEST(Layers, NoFolderIncludesOneListedAfterIt) {
  const fs::path root(TEST_SOURCE_DIR);
  const std::vector<std::string> order = ListedOrder(root / "cmake" / "layers.cmake");
  ASSERT_GT(order.size(), 5u);
  EXPECT_EQ(order.front(), "platform");
  EXPECT_EQ(Joined(UpwardIncludes(ReadFolders(root / "src"), order)), "");
}

TEST(Layers, NoPartOfTheTerminalBackEndIncludesOneThatIncludesItBack) {
  const Graph parts = ReadParts(fs::path(TEST_SOURCE_DIR) / "src", "platform/terminal");
  ASSERT_GT(parts.size(), 5u);
  EXPECT_EQ(Joined(Circles(parts)), "");
}

TEST(Layers, CirclesAreFound) {
  const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
  EXPECT_EQ(Joined(Circles(graph)), "a -> b -> c -> a\n");
}

TEST(Layers, IncludesUpTheOrderAreFound) {
  const std::vector<std::string> order = {"platform", "text", "screen"};
  struct Case {
    const char* what;
    Graph graph;
    std::string upward;
  } cases[] = {
      {"downwards and sideways only",
       {{"screen", {"text", "platform"}}, {"platform/terminal", {"platform"}}, {"kiv", {"screen"}}},
       ""},
      {"a folder includes one listed after it",
       {{"text", {"platform", "screen"}}},
       "text -> screen (listed later)\n"},
      {"a back-end includes a layer above the seam",
       {{"platform/headless", {"text"}}},
       "platform/headless -> text (listed later)\n"},
      {"a kit folder includes a program's",
       {{"screen", {"kiv"}}},
       "screen -> kiv (a program's folder)\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Joined(UpwardIncludes(c.graph, order)), c.upward) << c.what;
}

}  // namespace
