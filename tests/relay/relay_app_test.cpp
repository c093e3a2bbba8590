// The real kiemura-relay: started with one command, it says where it
// listens, pairs two games, and ends cleanly on SIGTERM; a command line it
// cannot use is one line and exit status 2.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "wire/client_link.h"
#include "wire/code.h"
#include "wire/link_wait.h"

namespace relay {
namespace {

using namespace wire::test;

// The relay running with the arguments, its standard output and error read
// through pipes.
class RelayProcess {
 public:
  explicit RelayProcess(const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("no pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      dup2(err[1], STDERR_FILENO);
      std::vector<char*> argv{const_cast<char*>(KIEMURA_RELAY)};
      for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(KIEMURA_RELAY, argv.data());
      _exit(127);
    }
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~RelayProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
    close(err_);
  }
  RelayProcess(const RelayProcess&) = delete;
  RelayProcess& operator=(const RelayProcess&) = delete;

  // The first line of standard output, waited for up to the deadline.
  std::string firstLine() const {
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
      if (read(out_, &c, 1) != 1 || c == '\n') break;
      line += c;
    }
    return line;
  }
  // Everything on standard error until the relay closes it.
  std::string error() const {
    std::string text;
    char buffer[256];
    for (ssize_t got = 0; (got = read(err_, buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(got));
    return text;
  }
  void signal(int number) const { kill(pid_, number); }
  // The exit status, once the relay has ended; -1 when a signal ended it.
  int exitStatus() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

TEST(RelayApp, PairsTwoGamesAndEndsCleanlyOnSigterm) {
  RelayProcess relay({"--listen", "127.0.0.1:0"});
  const std::string line = relay.firstLine();
  const std::string start = "kiemura-relay: listening on 127.0.0.1:";
  ASSERT_EQ(line.rfind(start, 0), 0U) << line;
  const std::string port = line.substr(start.size());
  wire::ClientLink host("127.0.0.1", port, wire::Hello{});
  ASSERT_TRUE(pollUntil([&] { return !host.sessionCode().empty(); })) << host.closedReason();
  auto joiner = std::make_unique<wire::ClientLink>(
      "127.0.0.1", port,
      wire::Hello{wire::Role::Join, *wire::canonicalCode(host.sessionCode()), ""});
  ASSERT_TRUE(reaches(*joiner, net::LinkState::Open)) << joiner->closedReason();
  joiner->send(gameMessage(1));
  EXPECT_EQ(receiveSome(host, 1), std::vector<std::string>{gameMessage(1)});
  // SIGTERM drains: a host waiting for a friend hears the relay is closing,
  // a new host is refused, the game being played goes on to its end.
  wire::ClientLink waiting("127.0.0.1", port, wire::Hello{});
  ASSERT_TRUE(pollUntil([&] { return !waiting.sessionCode().empty(); }));
  relay.signal(SIGTERM);
  ASSERT_TRUE(reaches(waiting, net::LinkState::Closed));
  EXPECT_EQ(waiting.closedReason(), "the relay is closing; host the game again");
  wire::ClientLink late("127.0.0.1", port, wire::Hello{});
  ASSERT_TRUE(reaches(late, net::LinkState::Closed));
  EXPECT_EQ(late.closedReason(), "the relay is closing; host the game again in a moment");
  host.send(gameMessage(2));
  EXPECT_EQ(receiveSome(*joiner, 1), std::vector<std::string>{gameMessage(2)});
  joiner.reset();
  EXPECT_EQ(relay.exitStatus(), 0);
  EXPECT_EQ(relay.error(), "");
}

TEST(RelayApp, RefusesACommandLineItCannotUse) {
  const std::vector<std::string> commandLines[] = {
      {"--listen", "nonsense"},
      {"--listen", "127.0.0.1:7401/ABCDE-FGHJK"},
      {"--listen", "203.0.113.7:0"},  // not this machine's address
      {"--listen", ""},
      {"--rate", "0"},
      {"--rate", ""},
      {"--rate"},
      {"--idle", "ten"},
      {"--bogus"},
  };
  for (const auto& arguments : commandLines) {
    RelayProcess relay(arguments);
    const std::string error = relay.error();
    EXPECT_EQ(relay.exitStatus(), 2) << arguments[0];
    // One line in the relay's own words, none of the option library's.
    EXPECT_EQ(error.rfind("kiemura-relay: ", 0), 0U) << error;
    EXPECT_EQ(error.find('\n'), error.size() - 1) << error;
    EXPECT_EQ(error.find("Run with --help"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace relay
