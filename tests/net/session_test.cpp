// Two peers playing the committed two-player replays over links of every
// latency: both end with the same replay, and the same checkpoints as the
// simulator's run of it; and the faults of a session end it as they must.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "net/memory_link.h"
#include "net/peer.h"
#include "net/scripted_player.h"
#include "run/committed_replays.h"
#include "support/two_peers.h"
#include "test_time.h"

namespace net {
namespace {

using testing::Outage;
using testing::playSession;
using testing::Restart;
using testing::SessionResult;
using testing::SessionSetup;
using testing::simulatorCheckpoints;

// The committed replays in which both players play.
std::vector<std::filesystem::path> twoPlayerReplays() {
  std::vector<std::filesystem::path> replays;
  for (const std::filesystem::path& replay : run::committedReplays()) {
    const run::Script script = run::replayScript(replay);
    const bool playerTwo = std::any_of(
        script.keyEvents.begin(), script.keyEvents.end(), [](const run::KeyEvent& event) {
          return event.key == platform::keys::a || event.key == platform::keys::d;
        });
    if (playerTwo) replays.push_back(replay);
  }
  return replays;
}

std::ptrdiff_t lineCount(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

// Checkpoint lines are long: a difference is told by its line, cut short.
void expectSameLines(const std::string& a, const std::string& b, const char* what) {
  const std::size_t line = run::firstDifferentLine(a, b);
  if (line == 0) return;
  const auto lineOf = [line](const std::string& text) {
    std::istringstream lines(text);
    std::string each;
    for (std::size_t i = 0; i < line && std::getline(lines, each); ++i) {
    }
    return each.substr(0, 60);
  };
  ADD_FAILURE() << what << " differ at line " << line << ":\n  " << lineOf(a) << "\n  "
                << lineOf(b);
}

void expectSameGame(const SessionResult& session) {
  expectSameLines(session.host.replay, session.joiner.replay, "the replays");
  expectSameLines(session.host.checkpoints, session.joiner.checkpoints,
                  "the two sides' checkpoints");
  expectSameLines(session.host.checkpoints, simulatorCheckpoints(session.host.replay),
                  "the checkpoints and the simulator's");
  EXPECT_EQ(session.host.status.connection, Connection::Ended) << session.host.status.line();
  EXPECT_EQ(session.joiner.status.connection, Connection::Ended) << session.joiner.status.line();
  // The game's end or the host's wish ended it, not a fault.
  EXPECT_FALSE(session.host.status.fault);
  EXPECT_FALSE(session.joiner.status.fault);
  EXPECT_GT(session.host.counts.hashesMatched, 0U);
}

class CommittedReplay : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(CommittedReplay, PlaysTheSameGameOnBothSidesAtEveryLatency) {
  const run::Script script = run::replayScript(GetParam());
  const std::filesystem::path expected =
      std::filesystem::path(GetParam()).replace_extension(".checkpoints");
  for (const Nanoseconds roundTrip : {0 * ms, 50 * ms, 150 * ms, 300 * ms}) {
    SCOPED_TRACE("round trip " + std::to_string(roundTrip / ms) + " ms");
    SessionSetup setup;
    setup.link = {roundTrip, roundTrip / 2, 17};
    const SessionResult session = playSession(script, setup);
    expectSameGame(session);
    // The game is the one played: as many game ends as the replay has.
    EXPECT_EQ(lineCount(session.host.checkpoints), lineCount(run::readFile(expected)));
    if (roundTrip > 0) {
      EXPECT_GT(session.host.counts.rollbacks.rollbacks, 0U);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TwoPlayers, CommittedReplay, ::testing::ValuesIn(twoPlayerReplays()),
                         run::replayTestName);

run::Script fineTwoPlayers() {
  return run::replayScript(std::filesystem::path(KIEMURA_REPLAYS) / "fine-two-players.txt");
}

TEST(Session, ALinkThatGoesDownMidGameComesBackAndTheGameGoesOnExactly) {
  SessionSetup setup;
  setup.link = {150 * ms, 75 * ms, 5};
  // In the first game, while both steer, and later on the settings screen.
  setup.outages = {{3600 * ms, 4000 * ms}, {20000 * ms, 500 * ms}};
  const SessionResult session = playSession(fineTwoPlayers(), setup);
  expectSameGame(session);
  EXPECT_EQ(session.host.status.reason, "the game is over");
}

// The longest time a player holds a key in the replay (one held at the
// end, up to the replay's stop).
Nanoseconds longestHold(const std::string& replay, Player player) {
  const run::Script script = run::parseScript(replay, "replay");
  // The keys down, and when each went down.
  std::vector<std::pair<platform::Key, Nanoseconds>> down;
  Nanoseconds longest = 0;
  for (const run::KeyEvent& event : script.keyEvents) {
    if (scriptPlayerOf(event.key) != player) continue;
    const auto held = std::find_if(down.begin(), down.end(),
                                   [&event](const auto& each) { return each.first == event.key; });
    if (event.action == run::KeyAction::Press) {
      if (held == down.end()) down.emplace_back(event.key, event.at);
    } else if (held != down.end()) {
      longest = std::max(longest, event.at - held->second);
      down.erase(held);
    }
  }
  for (const auto& [key, at] : down) longest = std::max(longest, run::stopTime(script) - at);
  return longest;
}

TEST(Session, ASideWhoseProgramStartsAgainCatchesUpFromTheLogAndTheGameGoesOnExactly) {
  const struct {
    const char* when;
    std::vector<Outage> outages;
    Player restarted;  // whose program started again
  } cases[] = {
      // Player 2 holds A from 3450 to 3700 ms, player 1 Left from 3400 to
      // 4300 ms: the new program lets it go.
      {"the joiner, in the first game, while both steer",
       {{3650 * ms, 2000 * ms, Restart::Joiner}},
       Player::Two},
      {"the joiner, on the settings screen",
       {{20000 * ms, 500 * ms, Restart::Joiner}},
       Player::Two},
      {"the joiner twice, and a lost link between",
       {{3000 * ms, 300 * ms, Restart::Joiner},
        {9000 * ms, 700 * ms, Restart::None},
        {15000 * ms, 1500 * ms, Restart::Joiner}},
       Player::Two},
      {"the host, in the first game, while both steer",
       {{3650 * ms, 2000 * ms, Restart::Host}},
       Player::One},
      {"the host, on the settings screen", {{20000 * ms, 500 * ms, Restart::Host}}, Player::One},
      {"the host and then the joiner, and a lost link between",
       {{3000 * ms, 300 * ms, Restart::Host},
        {9000 * ms, 700 * ms, Restart::None},
        {15000 * ms, 1500 * ms, Restart::Joiner}},
       Player::One},
  };
  SessionSetup setup;
  setup.link = {150 * ms, 75 * ms, 21};
  const SessionResult unbroken = playSession(fineTwoPlayers(), setup);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    setup.outages = c.outages;
    const SessionResult session = playSession(fineTwoPlayers(), setup);
    // The programs that came last write the whole session, the same on
    // both sides.
    expectSameGame(session);
    EXPECT_EQ(session.host.status.reason, "the game is over");
    EXPECT_FALSE(session.host.status.fault);
    EXPECT_GT(session.joiner.counts.hashesMatched, 0U);
    // A key the program that went held was let go as the new one came: the
    // player holds no key longer than in the session without restarts (but
    // for a key's stamp a frame or so later).
    EXPECT_LE(longestHold(session.host.replay, c.restarted),
              longestHold(unbroken.host.replay, c.restarted) + 100 * ms)
        << session.host.replay;
    // The new program ran the game gone by headless, at once: the session
    // took no longer than one without restarts, plus the time away.
    Nanoseconds away = 0;
    for (const Outage& outage : c.outages) away += outage.lasting;
    EXPECT_LT(session.realTime, unbroken.realTime + away + 1000 * ms);
  }
}

TEST(Session, SavesAndWordsOfProgressLessOftenPlayTheSameGame) {
  // As the page plays: a save every 48 ms of game, a word of how far it has
  // come every 48 ms.
  SessionSetup setup;
  setup.link = {150 * ms, 75 * ms, 11};
  setup.saveEvery = 48 * ms;
  setup.upToEvery = 48 * ms;
  const SessionResult session = playSession(fineTwoPlayers(), setup);
  expectSameGame(session);
  EXPECT_EQ(session.host.status.reason, "the game is over");
  EXPECT_GT(session.host.counts.rollbacks.rollbacks, 0U);
}

TEST(Session, AFriendWhoDoesNotComeBackEndsTheSessionWithTheReplayKept) {
  SessionSetup setup;
  setup.link = {50 * ms, 0, 5};
  setup.outages = {{5000 * ms, rejoinTime + 1000 * ms}};
  const SessionResult session = playSession(fineTwoPlayers(), setup);
  EXPECT_EQ(session.host.status.reason, "the friend did not come back");
  EXPECT_EQ(session.joiner.status.reason, "the friend did not come back");
  EXPECT_TRUE(session.host.status.fault);
  EXPECT_TRUE(session.joiner.status.fault);
  // Each side stops where it was certain of the game: the same game.
  expectSameLines(session.host.checkpoints, simulatorCheckpoints(session.host.replay), "host");
  expectSameLines(session.joiner.checkpoints, simulatorCheckpoints(session.joiner.replay),
                  "joiner");
}

TEST(Session, AJoinerStartedAgainTakesNoKeysTheHostSentBeforeItSawTheNewProgram) {
  MemoryLinkPair first({20 * ms, 0, 3});
  Peer host(PeerOptions{Player::One, 3000000, 77, 0}, first.first());
  Peer joiner(PeerOptions{Player::Two}, first.second());
  Nanoseconds real = 0;
  for (; real < 2000 * ms; real += ms) {
    first.advanceTo(real);
    host.advanceTo(real);
    joiner.advanceTo(real);
  }
  // The joiner's program goes; the host plays a key meanwhile.
  first.disconnect("the link went down");
  for (; real < 3000 * ms; real += ms) {
    if (real == 2500 * ms) host.keyDown(platform::keys::left, real);
    if (real == 2600 * ms) host.keyUp(platform::keys::left, real);
    first.advanceTo(real);
    host.advanceTo(real);
  }
  // The new program's seat gets the host's word of how far it has come,
  // sent before the host saw the new program, ahead of the host's start.
  MemoryLinkPair second({20 * ms, 0, 4}, real);
  second.first().send(encode(Keys{Player::One, {}, host.now() + 10 * ms}));
  host.rejoin(second.first(), real);
  Peer restarted(PeerOptions{Player::Two}, second.second());
  for (; !(host.ended() && restarted.ended()) && real < 10000 * ms; real += ms) {
    second.advanceTo(real);
    host.advanceTo(real);
    restarted.advanceTo(real);
    if (real == 5000 * ms) host.quit("the host stopped");
  }
  EXPECT_EQ(restarted.status().line(), "ended: the host stopped");
  EXPECT_FALSE(host.status().fault);
  const std::string replay = run::formatScript(host.replay());
  EXPECT_NE(replay.find(" press left"), std::string::npos) << replay;
  EXPECT_EQ(run::formatScript(restarted.replay()), replay);
}

TEST(Session, HashesThatDifferStopBothSides) {
  SessionSetup setup;
  setup.link = {50 * ms, 20 * ms, 9};
  setup.tamperJoinerHashes = true;
  const SessionResult session = playSession(fineTwoPlayers(), setup);
  EXPECT_EQ(session.host.status.connection, Connection::Ended);
  EXPECT_EQ(session.joiner.status.connection, Connection::Ended);
  EXPECT_TRUE(
      session.host.status.reason.starts_with("the two games differ at the second at 1000 ms"))
      << session.host.status.reason;
  EXPECT_EQ(session.joiner.status.reason, session.host.status.reason);
  EXPECT_TRUE(session.host.status.fault);
  EXPECT_TRUE(session.joiner.status.fault);
  // Both keep a replay that plays to what they wrote.
  expectSameLines(session.host.checkpoints, simulatorCheckpoints(session.host.replay), "host");
  expectSameLines(session.joiner.checkpoints, simulatorCheckpoints(session.joiner.replay),
                  "joiner");
}

TEST(Session, AKeyOfTheOtherPlayerEndsTheSession) {
  MemoryLinkPair links({50 * ms, 0, 3});
  Peer host(PeerOptions{Player::One, 3000000, 77, 0}, links.first());
  Peer joiner(PeerOptions{Player::Two}, links.second());
  for (Nanoseconds real = 0; real < 2000 * ms; real += ms) {
    links.advanceTo(real);
    if (real == 1000 * ms) {
      // The joiner's side sends a key of player 1's as if its own.
      links.second().send(
          R"({"v":1,"t":"keys","player":2,"events":[{"at":1500000000,"key":"kp4","down":true}],"upTo":1500000000})");
    }
    host.advanceTo(real);
    joiner.advanceTo(real);
  }
  EXPECT_EQ(
      host.status().line(),
      "ended: the friend's game sent what this one cannot take: player 2 may not send the key kp4");
  EXPECT_EQ(joiner.status().reason, host.status().reason);
  EXPECT_EQ(run::formatScript(host.replay()), run::formatScript(joiner.replay()));
}

TEST(Session, AnEventBeforeWhatTheFriendPromisedEndsTheSession) {
  MemoryLinkPair links({0, 0, 3});
  Peer host(PeerOptions{Player::One, 3000000, 77, 0}, links.first());
  Peer joiner(PeerOptions{Player::Two}, links.second());
  for (Nanoseconds real = 0; real < 1000 * ms; real += ms) {
    links.advanceTo(real);
    if (real == 500 * ms) {
      links.second().send(
          R"({"v":1,"t":"keys","player":2,"events":[{"at":100000000,"key":"a","down":true}],"upTo":100000000})");
    }
    host.advanceTo(real);
    joiner.advanceTo(real);
  }
  EXPECT_TRUE(host.status().reason.find("an event at 100 ms, after saying none would come up to") !=
              std::string::npos)
      << host.status().reason;
  EXPECT_TRUE(joiner.ended());
}

TEST(Session, AFriendsLogOfThisSidesKeysThatItNeverSentEndsTheSessionOnAFault) {
  const struct {
    bool toHost;
    const char* message;
    const char* reason;
  } cases[] = {
      {false,
       R"({"v":1,"t":"log","player":2,"events":[{"at":400000000,"key":"a","down":true}],"upTo":400000000,"last":true,"yours":true})",
       "a log of this side's keys with an event at 400 ms it never sent"},
      {true, R"({"v":1,"t":"log","player":2,"events":[],"upTo":0,"last":true,"yours":true})",
       "a log of this side's keys for player 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    MemoryLinkPair links({20 * ms, 0, 3});
    Peer host(PeerOptions{Player::One, 3000000, 77, 0}, links.first());
    Peer joiner(PeerOptions{Player::Two}, links.second());
    for (Nanoseconds real = 0; real < 2000 * ms; real += ms) {
      links.advanceTo(real);
      if (real == 500 * ms) (c.toHost ? links.second() : links.first()).send(c.message);
      host.advanceTo(real);
      joiner.advanceTo(real);
    }
    const Peer& receiver = c.toHost ? host : joiner;
    EXPECT_EQ(receiver.status().reason,
              std::string("the friend's game sent what this one cannot take: ") + c.reason);
    for (const Peer* side : {&host, &joiner}) {
      EXPECT_TRUE(side->ended());
      EXPECT_TRUE(side->status().fault);
      EXPECT_EQ(side->status().reason, receiver.status().reason);
    }
  }
}

TEST(Session, TheRoundTripShownIsTheLinksHoweverSeldomEachSideLooks) {
  // Each side takes its messages once a frame: a ping waits there for the
  // friend's next frame, its pong for this side's; neither counts.
  for (const Nanoseconds frame : {1 * ms, 16 * ms, 33 * ms}) {
    SCOPED_TRACE("a frame every " + std::to_string(frame / ms) + " ms");
    MemoryLinkPair links({10 * ms, 0, 3});
    Peer host(PeerOptions{Player::One}, links.first());
    Peer joiner(PeerOptions{Player::Two}, links.second());
    // The joiner's frames fall between the host's, half a frame later.
    const Nanoseconds offset = frame / 2 / ms * ms;
    for (Nanoseconds real = 0; real < 2000 * ms; real += ms) {
      links.advanceTo(real);
      if (real % frame == 0) host.advanceTo(real);
      if ((real + offset) % frame == 0) joiner.advanceTo(real);
    }
    for (const Peer* side : {&host, &joiner}) {
      ASSERT_TRUE(side->status().roundTrip) << side->status().line();
      EXPECT_EQ(*side->status().roundTrip, 10 * ms);
    }
  }
}

TEST(Session, TheRunGoesOnFromWhereItStandsAtTheRealTimeSaidAndNotBefore) {
  // A host that sleeps until the run goes on (a tick's pause ending) wakes
  // at the time the peer says: a nanosecond sooner the run still stands.
  MemoryLinkPair links({10 * ms, 0, 3});
  Peer host(PeerOptions{Player::One}, links.first());
  Peer joiner(PeerOptions{Player::Two}, links.second());
  int wakes = 0;
  for (Nanoseconds real = 0; real < 1000 * ms; real += ms) {
    links.advanceTo(real);
    joiner.advanceTo(real);
    host.advanceTo(real);
    const std::optional<Nanoseconds> goesOn =
        host.machine() != nullptr ? host.realTimePast(host.machine()->now()) : std::nullopt;
    if (!goesOn || *goesOn <= real + 1 || *goesOn >= real + ms) continue;
    // Every other time a nanosecond too soon (virtual time is taken from
    // each call's real time: both calls cannot be made from one place).
    const Nanoseconds standing = host.machine()->now();
    const bool tooSoon = (real / ms) % 2 == 0;
    host.advanceTo(tooSoon ? *goesOn - 1 : *goesOn);
    if (tooSoon) {
      EXPECT_EQ(host.machine()->now(), standing) << "at " << real;
    } else {
      EXPECT_GT(host.machine()->now(), standing) << "at " << real;
    }
    ++wakes;
  }
  EXPECT_GT(wakes, 0);
}

TEST(Session, StatusSaysHowTheConnectionStands) {
  MemoryLinkPair links({40 * ms, 0, 3});
  Peer host(PeerOptions{Player::One}, links.first());
  EXPECT_EQ(host.status().line(), "waiting for the friend");
  Peer joiner(PeerOptions{Player::Two}, links.second());
  for (Nanoseconds real = 0; real < 500 * ms; real += ms) {
    links.advanceTo(real);
    host.advanceTo(real);
    joiner.advanceTo(real);
  }
  EXPECT_EQ(host.status().line(), "connected, 40 ms");
  links.disconnect("gone");
  host.advanceTo(501 * ms);
  EXPECT_EQ(host.status().line(), "the friend left");
}

}  // namespace
}  // namespace net
