// A session of two host programs over the real wire on loopback: when the
// connection between them drops and comes back, the meeting point's word of
// it pauses the game and the game goes on, rather than ending the session
// as a message neither side can read.

#include "host/online/online_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <sstream>
#include <thread>

#include "cutting_proxy.h"
#include "run/script.h"

namespace host::online {
namespace {

using namespace std::chrono_literals;

Nanoseconds realNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct TwoSessions {
  // Runs both sessions on, a frame at a time, until `done` or 10 s.
  template <typename Done>
  bool runUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      host.advanceTo(realNow(), news, "test");
      if (join) join->advanceTo(realNow(), news, "test");
      if (done()) return true;
      std::this_thread::sleep_for(4ms);
    }
    return false;
  }

  std::ostringstream news;
  OnlineSession host{OnlineOptions{Side::Host, "127.0.0.1", 0, std::nullopt, "", ""}, 12 * 360'000};
  std::optional<OnlineSession> join;
};

bool connected(const OnlineSession& session) {
  return session.peer().status().connection == net::Connection::Connected;
}

TEST(OnlineSession, AConnectionThatDropsAndComesBackGoesOnWithTheSameGame) {
  TwoSessions sessions;
  // Where the host says the friend joins: its port and its code.
  std::string port;
  std::string code;
  ASSERT_TRUE(sessions.runUntil([&] {
    const std::string news = sessions.news.str();
    std::smatch found;
    if (!std::regex_search(news, found, std::regex("--join 127\\.0\\.0\\.1:(\\d+)/(\\S+)"))) {
      return false;
    }
    port = found[1].str();
    code = found[2].str();
    return true;
  }));
  wire::test::CuttingProxy proxy(static_cast<std::uint16_t>(std::stoi(port)));
  sessions.join.emplace(OnlineOptions{Side::Join, "", 0, std::nullopt,
                                      "127.0.0.1:" + std::to_string(proxy.port()) + "/" + code, ""},
                        0);
  ASSERT_TRUE(
      sessions.runUntil([&] { return connected(sessions.host) && connected(*sessions.join); }));

  proxy.cut();
  ASSERT_TRUE(sessions.runUntil([&] {
    return sessions.host.peer().status().connection == net::Connection::FriendLeft;
  })) << sessions.host.statusLine();
  ASSERT_TRUE(sessions.runUntil([&] {
    return connected(sessions.host) && connected(*sessions.join);
  })) << sessions.host.statusLine()
      << " / " << sessions.join->statusLine();

  sessions.host.peer().quit("the test is over");
  ASSERT_TRUE(sessions.runUntil([&] { return sessions.host.over() && sessions.join->over(); }));
  EXPECT_EQ(run::formatScript(sessions.host.peer().replay()),
            run::formatScript(sessions.join->peer().replay()));
  EXPECT_EQ(sessions.join->endReason(), sessions.host.endReason());
}

}  // namespace
}  // namespace host::online
