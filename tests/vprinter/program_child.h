// The zolt-vprinter program run as a child process, and a fixture with a private folder for its
// files, for the tests of the program itself.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/bytes.h"

extern char **environ;

namespace zolt::vprinter::test {

// How the child is started beyond its arguments.
struct child_setup {
  std::optional<rlim_t> file_size_limit{};  // RLIMIT_FSIZE: writes past it fail (EFBIG)
  std::string output_path{};                // standard output to this file instead of a pipe
};

// The program as a child process with its standard input, output and error on pipes.
class child {
 public:
  explicit child(const std::vector<std::string> &arguments, const child_setup &how = {}) {
    int in[2], out[2], err[2];
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (how.output_path.empty())
      posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
      posix_spawn_file_actions_addopen(&actions, 1, how.output_path.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<std::string> all{ZOLT_VPRINTER_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The limit is the parent's for the moment of the spawn: the child inherits it.
    rlimit before{};
    getrlimit(RLIMIT_FSIZE, &before);
    if (how.file_size_limit) {
      rlimit limited = before;
      limited.rlim_cur = *how.file_size_limit;
      setrlimit(RLIMIT_FSIZE, &limited);
    }
    EXPECT_EQ(posix_spawn(&pid_, ZOLT_VPRINTER_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
    if (how.file_size_limit) setrlimit(RLIMIT_FSIZE, &before);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    input_ = in[1];
    output_ = out[0];
    error_ = err[0];
  }
  ~child() {
    if (pid_ > 0 && !waited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {input_, output_, error_}) {
      if (fd >= 0) close(fd);
    }
  }

  void write_input(const zolt::test::bytes &data) {
    ASSERT_EQ(::write(input_, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  }
  void close_input() {
    close(input_);
    input_ = -1;
  }
  // One line of standard output, waiting up to the timeout.
  std::string read_line(std::chrono::milliseconds timeout) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
      pollfd wait{output_, POLLIN, 0};
      if (poll(&wait, 1, 50) <= 0) continue;
      char c = 0;
      if (::read(output_, &c, 1) != 1) break;
      if (c == '\n') return line;
      line += c;
    }
    return line;
  }
  // Waits for the exit (SIGKILL after the timeout); the exit status, or -1.
  // With `usage`, what the child used (its peak resident size in ru_maxrss, KiB).
  int wait(std::chrono::milliseconds timeout, rusage *usage = nullptr) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (wait4(pid_, &status, WNOHANG, usage) == 0) {
      if (std::chrono::steady_clock::now() >= end) {
        kill(pid_, SIGKILL);
        wait4(pid_, &status, 0, usage);
        waited_ = true;
        return -1;
      }
      usleep(10000);
    }
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string rest_of(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }
  std::string output() { return rest_of(output_); }
  std::string errors() { return rest_of(error_); }
  void signal(int number) { kill(pid_, number); }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
  int input_ = -1, output_ = -1, error_ = -1;
};

class VprinterProgram : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zolt-vprinter-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }

  std::string file(const std::string &name, const zolt::test::bytes &content) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(content.data()),
                                                static_cast<std::streamsize>(content.size()));
    return path;
  }
  std::string read(const std::string &name) {
    std::ifstream in(dir_ + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string path(const std::string &name) const { return dir_ + "/" + name; }

  std::string dir_;
};

}  // namespace zolt::vprinter::test
