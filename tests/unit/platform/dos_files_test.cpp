// The DOS file layer: DOS names against a host tree, host errors as DOS codes, and the file
// steps with their results.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../support/refusing_places.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

std::function<void()> Body;
void RunBody() {
  Body();
}

// Runs body as a program whose current directory is dir.
headless::RunResult InRun(const std::string& dir, std::function<void()> body,
                          headless::Options options = {}) {
  Body = std::move(body);
  options.currentDir = dir;
  return headless::Run(RunBody, options);
}

// The DOS form of a host directory, as a program would type it.
std::string DosForm(const std::string& host) {
  std::string dos = "C:" + host;
  for (char& c : dos)
    if (c == '/') c = '\\';
  return dos;
}

class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/dosfiles.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    fs::create_directories(root + "/Data");
    fs::create_directories(root + "/case");
    Touch("Data/Report.txt", "report");
    Touch("case/ABC.TXT", "upper");
    Touch("case/abc.txt", "lower");
    Touch("case/Abc.Txt", "mixed");
    Touch("plain.cfg", "0123456789");
  }
  void TearDown() override { fs::remove_all(root); }

  void Touch(const std::string& rel, const std::string& content) {
    std::ofstream(root + "/" + rel) << content;
  }

  std::string root;
};

TEST_F(DosFiles, DosNamesFindHostFiles) {
  const struct {
    std::string dos;
    int code;
    std::string host;  // below the root; "" for the root itself
  } cases[] = {
      {"Data\\Report.txt", 0, "/Data/Report.txt"},    // exact
      {"DATA\\REPORT.TXT", 0, "/Data/Report.txt"},    // without regard to case
      {"data/report.txt", 0, "/Data/Report.txt"},     // "/" separates too
      {"c:data\\report.txt", 0, "/Data/Report.txt"},  // the drive, relative
      {".\\DATA\\..\\data\\.\\Report.TXT", 0, "/Data/Report.txt"},
      {"case\\abc.txt", 0, "/case/abc.txt"},  // exact wins over the others
      {"case\\ABC.TXT", 0, "/case/ABC.TXT"},
      {"case\\aBC.txt", 0, "/case/ABC.TXT"},  // first in byte order
      {"DATA\\New.Txt", 0, "/Data/New.Txt"},  // a new name keeps its case
      {"Data\\", 0, "/Data"},
      {"Missing\\x.txt", 3, ""},       // a directory that is not there
      {"Data\\Report.txt\\x", 3, ""},  // a file is no directory
      {"D:\\x.txt", 3, ""},            // another drive
      {"a:x", 3, ""},
      {"", 3, ""},
  };
  InRun(root, [&] {
    for (const auto& c : cases) {
      std::string host;
      EXPECT_EQ(pc::HostPath(c.dos, host), c.code) << c.dos;
      if (c.code == 0) {
        EXPECT_EQ(host, root + c.host) << c.dos;
      }
    }
    std::string host;
    EXPECT_EQ(pc::HostPath(DosForm(root) + "\\DATA\\report.TXT", host), 0);
    EXPECT_EQ(host, root + "/Data/Report.txt");
    EXPECT_EQ(pc::HostPath("C:\\", host), 0);
    EXPECT_EQ(host, "/");
    EXPECT_EQ(pc::HostPath("\\", host), 0);
    EXPECT_EQ(host, "/");
  });
}

// Names the host would take for another file, or that cannot be a file at all: each is
// refused with a DOS code and never opens something else.
TEST_F(DosFiles, NamesThatCannotNameTheFileAreRefused) {
  fs::create_symlink("loop", root + "/loop");
  const std::string longName(NAME_MAX + 1, 'n');
  const struct {
    std::string dos;
    int code;
  } cases[] = {
      {std::string("plain.cfg\0.bak", 14), 3},  // the host would stop at the NUL
      {std::string("Data\0\\Report.txt", 16), 3},
      {longName, 3},              // a name longer than the host takes
      {longName + "\\x.txt", 3},  // ... as a directory
      {"loop", 3},                // a symbolic link to itself
      {"LOOP\\x.txt", 3},         // ... found without regard to case
      {"Data", 5},                // a directory where a file belongs
      {"plain.cfg\\x", 3},        // a file where a directory belongs
  };
  InRun(root, [&] {
    for (const auto& c : cases) {
      int handle = -1;
      EXPECT_EQ(pc::DosOpen(c.dos, pc::OpenMode::Read, handle), c.code) << c.dos.substr(0, 40);
      EXPECT_EQ(handle, -1);
      EXPECT_EQ(pc::DosCreate(c.dos, handle), c.code) << c.dos.substr(0, 40);
      if (handle >= 0) pc::DosClose(handle);
    }
    std::string host;
    EXPECT_EQ(pc::HostPath("\\..\\..\\..\\..", host), 0);  // ".." stops at the root
    EXPECT_EQ(host, "/");
  });
  EXPECT_FALSE(fs::exists(root + "/plain.cfg .bak"));
  EXPECT_EQ(fs::file_size(root + "/plain.cfg"), 10u);
}

// A name with characters a DOS name cannot show is shown with "?" in their place, never
// without them, and that form finds it again: the directory a program runs in is the one its
// files are read from and written to.
TEST_F(DosFiles, HostNamesADosNameCannotShowKeepTheirPlace) {
  const std::string cyrillic = root + "/Документы";
  fs::create_directories(cyrillic);
  std::ofstream(cyrillic + "/KIV.CFG") << "cfg";
  std::ofstream(root + "/KIV.CFG") << "parent";
  fs::create_directories(root + "/日本");
  fs::create_directories(root + "/中国");
  std::ofstream(root + "/a\\b") << "backslash";
  std::ofstream(root + "/bad\xFF") << "not UTF-8";
  InRun(cyrillic, [&] {
    EXPECT_EQ(pc::CurrentDir(), DosForm(root) + "\\?????????");
    int handle = -1;
    ASSERT_EQ(pc::DosOpen(pc::CurrentDir() + "\\kiv.cfg", pc::OpenMode::Read, handle), 0);
    char buffer[8] = {};
    size_t got = 0;
    EXPECT_EQ(pc::DosRead(handle, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(buffer, got), "cfg");
    pc::DosClose(handle);

    const std::string dosRoot = DosForm(root);
    EXPECT_EQ(pc::DosPathOf(root + "/a\\b"), dosRoot + "\\a?b");
    EXPECT_EQ(pc::DosPathOf(root + "/bad\xFF"), dosRoot + "\\bad?");
    std::string host;
    EXPECT_EQ(pc::HostPath(dosRoot + "\\A?B", host), 0);
    EXPECT_EQ(host, root + "/a\\b");
    EXPECT_EQ(pc::HostPath(dosRoot + "\\BAD?", host), 0);
    EXPECT_EQ(host, root + "/bad\xFF");
    // Two names that both show as "??" are different directories: neither is taken.
    EXPECT_EQ(pc::DosFindFirst(dosRoot + "\\??"), pc::kDosFileNotFound);
    EXPECT_EQ(pc::DosCreate(dosRoot + "\\??\\x", handle), pc::kDosPathNotFound);
  });
}

// Only plain files are opened by name: a named pipe (with or without a program at its other
// end), a device that gives endless bytes and a socket would hold the program waiting or
// reading for good. Each is refused at once as a file that cannot be used; writing alone to the
// null device waits on nobody and is taken.
TEST_F(DosFiles, OnlyPlainFilesAreOpenedByName) {
  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", root + "/zero");
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = root + "/sock";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // A reader at the pipe's other end, so that opening it for writing would succeed.
  const int reader = open((root + "/pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  InRun(root, [&] {
    for (const char* name : {"PIPE", "zero", "SOCK", "C:\\dev\\zero", "C:\\dev\\null"}) {
      int handle = -1;
      EXPECT_EQ(pc::DosOpen(name, pc::OpenMode::Read, handle), pc::kDosAccessDenied) << name;
      EXPECT_EQ(pc::DosOpen(name, pc::OpenMode::ReadWrite, handle), pc::kDosAccessDenied) << name;
      EXPECT_EQ(pc::DosAppend(name, handle), pc::kDosAccessDenied) << name;
      EXPECT_EQ(pc::DosCreate(name, handle), pc::kDosAccessDenied) << name;
      EXPECT_EQ(handle, -1) << name;
    }
    int handle = -1;
    EXPECT_EQ(pc::DosOpen("pipe", pc::OpenMode::Write, handle), pc::kDosAccessDenied);
    ASSERT_EQ(pc::DosOpen("C:\\dev\\null", pc::OpenMode::Write, handle), pc::kDosOk);
    EXPECT_EQ(pc::DosWrite(handle, "x", 1), pc::kDosOk);
    pc::DosClose(handle);
  });
  close(reader);
  close(listener);
}

TEST_F(DosFiles, LongPathsAreNeverCut) {
  std::string deep = root;
  for (int i = 0; i < 6; ++i) deep += "/directory_with_a_long_name_" + std::to_string(i);
  fs::create_directories(deep);
  std::ofstream(deep + "/KIV.CFG") << "x";
  InRun(root, [&] {
    std::string dos = DosForm(deep) + "\\kiv.cfg";
    ASSERT_GT(dos.size(), 200u);
    EXPECT_EQ(pc::DosFindFirst(dos), 0);
  });
}

TEST_F(DosFiles, CreateKeepsTheCaseGivenAndOpenFindsItWithout) {
  InRun(root, [&] {
    int handle = -1;
    ASSERT_EQ(pc::DosCreate("DATA\\NewFile.Txt", handle), 0);
    EXPECT_EQ(pc::DosWrite(handle, "hello", 5), 0);
    EXPECT_EQ(pc::DosClose(handle), 0);
    ASSERT_EQ(pc::DosOpen("data\\NEWFILE.TXT", pc::OpenMode::Read, handle), 0);
    char buffer[8] = {};
    size_t got = 0;
    EXPECT_EQ(pc::DosRead(handle, buffer, sizeof buffer, got), 0);
    EXPECT_EQ(std::string(buffer, got), "hello");
    pc::DosClose(handle);
  });
  EXPECT_TRUE(fs::exists(root + "/Data/NewFile.Txt"));
  EXPECT_FALSE(fs::exists(root + "/Data/newfile.txt"));
}

// A directory is read once for names in another case; what the program then makes, renames
// or deletes in it is still seen by the next lookup in another case.
TEST_F(DosFiles, LookupsSeeWhatTheProgramChangedInADirectoryReadBefore) {
  const struct {
    const char* what;
    std::function<int()> change;
    std::string lookup;  // found afterwards, in another case than the file's own
    std::string content;
  } cases[] = {
      {"created",
       [] {
         int handle = -1;
         const int code = pc::DosCreate("DATA\\MADE.TXT", handle);
         pc::DosWrite(handle, "made", 4);
         pc::DosClose(handle);
         return code;
       },
       "data\\made.txt", "made"},
      {"renamed", [] { return pc::DosRename("plain.cfg", "DATA\\MOVED.CFG"); }, "data\\moved.cfg",
       "0123456789"},
      {"replaced", [] { return pc::DosReplaceFile("DATA\\NEW.CFG", "new", 3); }, "data\\new.cfg",
       "new"},
      // The first of the three names in byte order goes; the next one stands in.
      {"deleted", [] { return pc::DosDelete("case\\ABC.TXT"); }, "case\\aBc.txt", "mixed"},
  };
  for (const auto& c : cases) {
    SetUp();
    std::string content;
    InRun(root, [&] {
      int handle = -1;
      // Reads both directories for a name in another case than any file's.
      pc::DosOpen(c.lookup, pc::OpenMode::Read, handle);
      pc::DosClose(handle);
      pc::DosOpen("data\\report.TXT", pc::OpenMode::Read, handle);
      pc::DosClose(handle);
      ASSERT_EQ(c.change(), 0) << c.what;
      ASSERT_EQ(pc::DosOpen(c.lookup, pc::OpenMode::Read, handle), 0) << c.what;
      char buffer[16] = {};
      size_t got = 0;
      pc::DosRead(handle, buffer, sizeof buffer, got);
      content.assign(buffer, got);
      pc::DosClose(handle);
    });
    EXPECT_EQ(content, c.content) << c.what;
    TearDown();
  }
  SetUp();
}

TEST_F(DosFiles, FileStepsWorkTogether) {
  InRun(root, [&] {
    int handle = -1;
    ASSERT_EQ(pc::DosAppend("PLAIN.CFG", handle), 0);
    EXPECT_EQ(pc::DosWrite(handle, "AB", 2), 0);
    EXPECT_EQ(pc::DosFlush(handle), 0);
    EXPECT_EQ(pc::DosClose(handle), 0);
    ASSERT_EQ(pc::DosOpen("plain.cfg", pc::OpenMode::ReadWrite, handle), 0);
    uint32_t size = 0;
    EXPECT_EQ(pc::DosFileSize(handle, size), 0);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(pc::DosSeek(handle, 8), 0);
    char record[4];
    EXPECT_EQ(pc::DosReadExact(handle, record, 4), 0);
    EXPECT_EQ(std::string(record, 4), "89AB");
    EXPECT_EQ(pc::DosReadExact(handle, record, 1), pc::kDosReadPastEnd);
    EXPECT_EQ(pc::DosClose(handle), 0);
    EXPECT_EQ(pc::DosClose(handle), pc::kDosBadHandle);

    EXPECT_EQ(pc::DosRename("plain.cfg", "data\\report.txt"), 0);  // replaces the old one
    EXPECT_EQ(pc::DosFindFirst("PLAIN.CFG"), pc::kDosFileNotFound);
    EXPECT_EQ(pc::DosFindFirst("DATA"), 0);  // directories match too
    EXPECT_EQ(pc::DosDelete("Data\\Report.txt"), 0);
    EXPECT_EQ(pc::DosFindFirst("Data\\Report.txt"), pc::kDosFileNotFound);
  });
  EXPECT_FALSE(fs::exists(root + "/Data/Report.txt"));
}

TEST(DosCodes, HostErrorsMapToDosCodes) {
  const struct {
    int err, code;
  } cases[] = {{0, 0},        {ENOENT, 2},  {ENOTDIR, 3},     {ENAMETOOLONG, 3}, {ELOOP, 3},
               {EMFILE, 4},   {ENFILE, 4},  {EACCES, 5},      {EPERM, 5},        {EISDIR, 5},
               {EXDEV, 5},    {EBADF, 6},   {ENOMEM, 8},      {ENOSPC, 101},     {EDQUOT, 101},
               {EFBIG, 101},  {EROFS, 150}, {ENOMEDIUM, 152}, {ESPIPE, 156},     {ENXIO, 160},
               {ENODEV, 160}, {EIO, 162}};
  for (const auto& c : cases) EXPECT_EQ(pc::DosCodeOfErrno(c.err), c.code) << c.err;
}

TEST_F(DosFiles, RealHostErrorsGiveDosCodes) {
  InRun(root, [&] {
    int handle = -1;
    EXPECT_EQ(pc::DosOpen("nothere.txt", pc::OpenMode::Read, handle), pc::kDosFileNotFound);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(pc::DosOpen("nodir\\x.txt", pc::OpenMode::Read, handle), pc::kDosPathNotFound);
    EXPECT_EQ(pc::DosCreate("nodir\\x.txt", handle), pc::kDosPathNotFound);
    EXPECT_EQ(pc::DosAppend("nothere.txt", handle), pc::kDosFileNotFound);
    EXPECT_EQ(pc::DosOpen("Data", pc::OpenMode::Read, handle), pc::kDosAccessDenied);
    EXPECT_EQ(pc::DosCreate("Data", handle), pc::kDosAccessDenied);
    EXPECT_EQ(pc::DosDelete("Data"), pc::kDosAccessDenied);
    EXPECT_EQ(pc::DosDelete("nothere.txt"), pc::kDosFileNotFound);

    ASSERT_EQ(pc::DosOpen("C:\\dev\\full", pc::OpenMode::Write, handle), 0);
    EXPECT_EQ(pc::DosWrite(handle, "x", 1), pc::kDosDiskFull);
    char byte;
    size_t got = 0;
    EXPECT_EQ(pc::DosRead(handle, &byte, 1, got), pc::kDosNotOpenInput);
    pc::DosClose(handle);
    ASSERT_EQ(pc::DosOpen("plain.cfg", pc::OpenMode::Read, handle), 0);
    EXPECT_EQ(pc::DosWrite(handle, "x", 1), pc::kDosNotOpenOutput);
    pc::DosClose(handle);
    EXPECT_EQ(pc::DosRead(999, &byte, 1, got), pc::kDosBadHandle);
    EXPECT_EQ(pc::DosRead(-1, &byte, 1, got), pc::kDosBadHandle);
  });
}

TEST_F(DosFiles, RunningOutOfHandlesGivesTooManyOpenFiles) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int code = 0;
  InRun(root, [&] {
    std::vector<int> handles;
    for (int i = 0; i < 100 && code == 0; ++i) {
      int handle = -1;
      code = pc::DosOpen("plain.cfg", pc::OpenMode::Read, handle);
      if (code == 0) handles.push_back(handle);
    }
    for (int handle : handles) pc::DosClose(handle);
  });
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(code, pc::kDosTooManyFiles);
}

// A directory on the way that could not be read for a name in another case gives the reason
// it could not: out of descriptors, or not the user's to read; not a path that is not there.
TEST_F(DosFiles, ADirectoryThatCannotBeReadGivesItsReason) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int full = 0;
  InRun(root, [&] {
    std::vector<int> held;
    for (int fd = dup(0); fd >= 0; fd = dup(0)) held.push_back(fd);
    std::string host;
    full = pc::HostPath("DATA\\x.txt", host);
    for (int fd : held) close(fd);
  });
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(full, pc::kDosTooManyFiles);

  fs::create_directories(root + "/locked/sub");
  ASSERT_EQ(chmod((root + "/locked").c_str(), 0311), 0);  // searchable, not readable
  {
    // Permission bits hold only for an ordinary user; where none can be acted as, this half
    // is left out.
    test_places::OrdinaryUser user(root);
    if (user.Active()) {
      InRun(root, [&] {
        std::string host;
        EXPECT_EQ(pc::HostPath("locked\\sub\\x.txt", host), 0) << "the exact name is found";
        EXPECT_EQ(pc::HostPath("locked\\SUB\\x.txt", host), pc::kDosAccessDenied);
      });
    }
  }
  chmod((root + "/locked").c_str(), 0755);
}

TEST_F(DosFiles, AFileLeftOpenIsClosedWhenTheRunEnds) {
  int handle = -1;
  InRun(root, [&] { pc::DosOpen("plain.cfg", pc::OpenMode::Read, handle); });
  ASSERT_GE(handle, 0);
  InRun(root, [&] {
    char byte;
    size_t got = 0;
    EXPECT_EQ(pc::DosRead(handle, &byte, 1, got), pc::kDosBadHandle);
  });
}

TEST_F(DosFiles, TheRunsPathsAreInDosForm) {
  std::string program = root + "/a_directory_whose_name_is_long/and_longer_still/KIVTUNER";
  headless::Options options;
  options.programPath = program;
  options.params = {"/?", "x"};
  options.env = {{"Path", "first"}, {"PATH", "exact"}, {"NullDir", "1"}, {"VXDB", "Y\u200B"}};
  InRun(
      root,
      [&] {
        EXPECT_EQ(pc::ProgramPath(), DosForm(program));  // whole, however long
        EXPECT_EQ(pc::CurrentDir(), DosForm(root));
        EXPECT_EQ(pc::HostCurrentDir(), root);
        EXPECT_EQ(pc::DosPathOf("/"), "C:\\");
        EXPECT_EQ(pc::DosPathOf("Data/../case/x"), DosForm(root) + "\\case\\x");
        EXPECT_EQ(pc::ParamCount(), 2);
        EXPECT_EQ(pc::ParamStr(1), "/?");
        EXPECT_EQ(pc::ParamStr(3), "");
        EXPECT_EQ(pc::GetEnv("PATH"), "exact");
        EXPECT_EQ(pc::GetEnv("path"), "first");
        EXPECT_EQ(pc::GetEnv("NULLDIR"), "1");
        EXPECT_EQ(pc::GetEnv("VXDB"), "Y?");  // not "Y": a character is not dropped
        EXPECT_EQ(pc::GetEnv("TEMP"), "");
      },
      options);
}

}  // namespace

// Symbolic links in shared directories: a link is followed only when the user may trust it.
// In a directory everyone may write that keeps names for their owners (the sticky bit) that
// is the user's own link or the directory owner's; elsewhere every link is. The links here
// lead to a file of the user's own, which a followed link would let another user overwrite.
class SharedLinks : public DosFiles {
 protected:
  static constexpr uid_t kOther = 54321;  // a user who is neither this one nor the owner
  void SetUp() override {
    DosFiles::SetUp();
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    fs::create_directories(root + "/shared");
    fs::create_directories(root + "/own");
    Touch("own/precious", "precious");
  }
  // A link named name in dir to own/precious, belonging to owner.
  void Plant(const std::string& dir, const std::string& name, uid_t owner) {
    const std::string link = root + "/" + dir + "/" + name;
    fs::remove(link);
    fs::create_symlink(root + "/own/precious", link);
    ASSERT_EQ(lchown(link.c_str(), owner, owner), 0);
  }
  std::string Precious() {
    std::ifstream in(root + "/own/precious");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(SharedLinks, AnotherUsersLinkInASharedStickyDirectoryIsNotFollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "links of other users can be made only as root";
  // Each way a name is opened, made or replaced; the result when the link is followed.
  const struct {
    const char* what;
    std::function<int(const std::string&)> use;
    int followed;
  } uses[] = {
      {"read",
       [](const std::string& name) {
         int handle = -1;
         const int code = pc::DosOpen(name, pc::OpenMode::Read, handle);
         if (handle >= 0) pc::DosClose(handle);
         return code;
       },
       0},
      {"read-write",
       [](const std::string& name) {
         int handle = -1;
         const int code = pc::DosOpen(name, pc::OpenMode::ReadWrite, handle);
         if (handle >= 0) pc::DosClose(handle);
         return code;
       },
       0},
      {"created",
       [](const std::string& name) {
         int handle = -1;
         const int code = pc::DosCreate(name, handle);
         if (handle >= 0) {
           pc::DosWrite(handle, "trace", 5);
           pc::DosClose(handle);
         }
         return code;
       },
       0},
      {"appended",
       [](const std::string& name) {
         int handle = -1;
         const int code = pc::DosAppend(name, handle);
         if (handle >= 0) {
           pc::DosWrite(handle, "screen", 6);
           pc::DosClose(handle);
         }
         return code;
       },
       0},
      {"replaced", [](const std::string& name) { return pc::DosReplaceFile(name, "dump", 4); }, 0},
      // A name that is there, even as a link, is never made new.
      {"made new",
       [](const std::string& name) {
         int handle = -1;
         const int code = pc::DosCreateNew(name, handle);
         if (handle >= 0) pc::DosClose(handle);
         return code;
       },
       pc::kDosAccessDenied},
  };
  // The directory's mode, the link's owner, and whether it is followed.
  const struct {
    mode_t mode;
    uid_t owner;
    bool followed;
  } places[] = {
      {01777, kOther, false},    // another's link in /tmp's kind of directory
      {01777, geteuid(), true},  // the user's own
      {01777, 0, true},          // the directory owner's (root owns it here)
      {0777, kOther, true},      // no sticky bit: anyone may swap any name anyway
      {01775, kOther, true},     // not everyone may write there
  };
  for (const auto& place : places) {
    ASSERT_EQ(chmod((root + "/shared").c_str(), place.mode), 0);
    for (const auto& use : uses) {
      Plant("shared", "link", place.owner);
      Touch("own/precious", "precious");
      int code = -1;
      InRun(root, [&] { code = use.use("shared\\LINK"); });
      const std::string label = std::string(use.what) + " mode " + std::to_string(place.mode) +
                                " owner " + std::to_string(place.owner);
      EXPECT_EQ(code, place.followed ? use.followed : pc::kDosAccessDenied) << label;
      if (!place.followed) {
        EXPECT_EQ(Precious(), "precious") << label;
      }
      EXPECT_TRUE(fs::is_symlink(root + "/shared/link")) << label;
    }
  }
  // Another's link on the way to a file, as a directory, is not followed either.
  ASSERT_EQ(chmod((root + "/shared").c_str(), 01777), 0);
  fs::create_symlink(root + "/own", root + "/shared/dir");
  ASSERT_EQ(lchown((root + "/shared/dir").c_str(), kOther, kOther), 0);
  InRun(root, [&] {
    EXPECT_EQ(pc::DosReplaceFile("shared\\dir\\precious", "x", 1), pc::kDosAccessDenied);
  });
  EXPECT_EQ(Precious(), "precious");
}

// A copy kept under a name of its own (a backup) replaces that name, never the file a link of
// that name leads to, even the user's own; it takes the permissions, owner and group of the
// file it copies.
TEST_F(SharedLinks, ACopyReplacesItsNameAndTakesTheOriginalsMode) {
  Touch("shared/KIV.CFG", "short");
  ASSERT_EQ(chmod((root + "/shared/KIV.CFG").c_str(), 0600), 0);
  const bool root_ = geteuid() == 0;
  if (root_) {
    ASSERT_EQ(chown((root + "/shared/KIV.CFG").c_str(), kOther, kOther), 0);
  }
  Plant("shared", "KIV.BAK", geteuid());
  int code = -1;
  InRun(root, [&] { code = pc::DosReplaceCopy("shared\\KIV.CFG", "shared\\KIV.BAK", "short", 5); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Precious(), "precious");
  const std::string backup = root + "/shared/KIV.BAK";
  ASSERT_FALSE(fs::is_symlink(backup));
  std::ifstream in(backup);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "short");
  struct stat st;
  ASSERT_EQ(stat(backup.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (root_) {
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_gid, kOther);
  }
}

// Writing to a character device is writing to it: a dump to the null device is taken.
TEST_F(DosFiles, AReplacedDeviceIsWrittenAsItIs) {
  InRun(root, [&] {
    EXPECT_EQ(pc::DosReplaceFile("C:\\dev\\null", "dump", 4), pc::kDosOk);
    EXPECT_EQ(pc::DosReplaceFile("C:\\dev\\full", "dump", 4), pc::kDosDiskFull);
  });
}
