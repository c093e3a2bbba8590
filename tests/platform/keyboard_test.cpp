#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "test_time.h"

namespace platform {
namespace {

constexpr Nanoseconds us = 1'000;

constexpr Key leftShift{42, false};
constexpr Key rightShift{54, false};
constexpr Key ctrl{29, false};
constexpr Key alt{56, false};
constexpr Key capsLock{58, false};
constexpr Key numLock{69, false};
constexpr Key scrollLock{70, false};
constexpr Key insert{82, true};
constexpr Key keypad0{82, false};

// The port's latest byte once everything due by `at` has arrived.
std::uint8_t portAt(Keyboard& kb, Nanoseconds at) {
  kb.advanceTo(at);
  return kb.latestByte();
}

// Keys in the type-ahead buffer once everything due by `at` has arrived.
int keysAt(Keyboard& kb, Nanoseconds at) {
  kb.advanceTo(at);
  return kb.bufferedKeys();
}

// Taps a key: down at `at`, up 1 ms later.
void tap(Keyboard& kb, Key key, Nanoseconds at) {
  kb.press(key, at);
  kb.release(key, at + 1 * ms);
}

// --- The port: press and release codes, the extended prefix -------------

struct PortCase {
  std::string name;
  Key key;
  // (time, byte at the port) with the key down at 10 ms and up at 30 ms.
  std::vector<std::pair<Nanoseconds, std::uint8_t>> samples;
};
void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class PortBytes : public testing::TestWithParam<PortCase> {};

TEST_P(PortBytes, FollowPressAndRelease) {
  Keyboard kb;
  kb.press(GetParam().key, 10 * ms);
  kb.release(GetParam().key, 30 * ms);
  for (const auto& [at, byte] : GetParam().samples) {
    EXPECT_EQ(portAt(kb, at), byte) << "at " << at << " ns";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PortBytes,
    testing::Values(
        PortCase{"Letter",
                 keys::a,
                 {{10 * ms - 1, 0}, {10 * ms, 30}, {29 * ms, 30}, {30 * ms, 158}, {900 * ms, 158}}},
        PortCase{"ExtendedArrow",
                 keys::up,
                 {{10 * ms, 224},
                  {10 * ms + 500 * us - 1, 224},
                  {10 * ms + 500 * us, 72},
                  {30 * ms, 224},
                  {30 * ms + 500 * us - 1, 224},
                  {30 * ms + 500 * us, 200},
                  {900 * ms, 200}}},
        PortCase{"KeypadSendsNoPrefix", keys::keypad8, {{10 * ms, 72}, {30 * ms, 200}}}),
    [](const auto& info) { return info.param.name; });

TEST(Port, ReadingTakesNothingAwayAndCountsTheReads) {
  Keyboard kb;
  kb.press(keys::esc, 0);
  kb.advanceTo(1 * ms);
  EXPECT_EQ(kb.readPort(), 1);
  EXPECT_EQ(kb.readPort(), 1);
  EXPECT_EQ(kb.portReads(), 2U);
}

TEST(Port, LateStampsCountAtTheLatestTime) {
  Keyboard kb;
  kb.press(keys::a, 50 * ms);
  kb.release(keys::a, 20 * ms);  // stamped earlier: counts at 50 ms
  EXPECT_EQ(portAt(kb, 49 * ms), 0);
  EXPECT_EQ(portAt(kb, 50 * ms), 158);

  // An event stamped before time already delivered counts from then on: its
  // typematic runs from 100 ms, not from 10 ms.
  kb.advanceTo(100 * ms);
  kb.press(keys::d, 10 * ms);
  kb.flushTypeAhead();
  EXPECT_EQ(portAt(kb, 100 * ms), 32);
  EXPECT_EQ(keysAt(kb, 600 * ms - 1), 1);
  EXPECT_EQ(keysAt(kb, 600 * ms), 2);
}

TEST(Port, KeyHeldForeverNeitherHangsNorOverflows) {
  Keyboard kb;
  kb.press(keys::up, 0);
  kb.advanceTo(std::numeric_limits<Nanoseconds>::max());
  EXPECT_EQ(kb.latestByte(), 72);
  EXPECT_EQ(kb.bufferedKeys(), 15);
  kb.press(keys::a, std::numeric_limits<Nanoseconds>::max());
  EXPECT_EQ(portAt(kb, std::numeric_limits<Nanoseconds>::max()), 30);
}

// --- Typematic repeat ----------------------------------------------------

TEST(Typematic, RepeatsThePressCodeAfterTheDelayThenAtTheInterval) {
  struct Sample {
    Nanoseconds at;
    int keys;  // keys in the buffer
  };
  const Sample samples[] = {
      {typematicDelay - 1, 1},
      {typematicDelay, 2},
      {typematicDelay + typematicInterval - 1, 2},
      {typematicDelay + typematicInterval, 3},
      {typematicDelay + 5 * typematicInterval, 7},
  };
  for (const Key key : {keys::a, keys::up}) {
    Keyboard kb;
    kb.press(key, 0);
    for (const Sample& s : samples) {
      // A repeat is the press code alone: no prefix, even for an arrow.
      EXPECT_EQ(portAt(kb, s.at), key.code) << "key " << int{key.code} << " at " << s.at;
      EXPECT_EQ(kb.bufferedKeys(), s.keys) << "key " << int{key.code} << " at " << s.at;
    }
  }
}

// The one place the typematic's timing is pinned by value, not through its
// constants: a held key repeats first after 500 ms, then every 91 ms.
TEST(Typematic, TimingIsHalfASecondThenNinetyOneMilliseconds) {
  EXPECT_EQ(typematicDelay, 500 * ms);
  EXPECT_EQ(typematicInterval, 91 * ms);
  Keyboard kb;
  kb.press(keys::a, 0);
  kb.advanceTo(499'999'999);
  EXPECT_EQ(kb.bufferedKeys(), 1);
  kb.advanceTo(500'000'000);
  EXPECT_EQ(kb.bufferedKeys(), 2);
  kb.advanceTo(590'999'999);
  EXPECT_EQ(kb.bufferedKeys(), 2);
  kb.advanceTo(591'000'000);
  EXPECT_EQ(kb.bufferedKeys(), 3);
}

TEST(Typematic, HeldKeyKeepsThePortAndFillsTheBuffer) {
  Keyboard kb;
  kb.press(keys::right, 0);
  for (Nanoseconds at = 1 * ms; at < 10'000 * ms; at += 7 * ms) {
    ASSERT_EQ(portAt(kb, at), 77) << "at " << at;
  }
  EXPECT_EQ(kb.bufferedKeys(), 15);
  kb.release(keys::right, 10'000 * ms);
  EXPECT_EQ(portAt(kb, 10'001 * ms), 77 + 128);
}

TEST(Typematic, StopsOnReleaseAndAnEarlierKeyDoesNotResume) {
  Keyboard kb;
  kb.press(keys::a, 0);
  kb.press(keys::d, 100 * ms);
  kb.release(keys::d, 200 * ms);
  kb.advanceTo(200 * ms);
  kb.flushTypeAhead();
  EXPECT_EQ(portAt(kb, 3'000 * ms), 32 + 128);
  EXPECT_EQ(kb.bufferedKeys(), 0);
  EXPECT_TRUE(kb.isHeld(keys::a));
}

TEST(Typematic, AnotherPressTakesTheRepeatOver) {
  Keyboard kb;
  kb.press(keys::a, 0);
  kb.press(keys::d, 1'000 * ms);
  kb.advanceTo(1'000 * ms);
  kb.flushTypeAhead();
  EXPECT_EQ(portAt(kb, 1'500 * ms - 1), 32);
  EXPECT_EQ(kb.bufferedKeys(), 0);
  EXPECT_EQ(portAt(kb, 1'500 * ms), 32);
  EXPECT_EQ(kb.bufferedKeys(), 1);
  EXPECT_EQ(kb.biosWord(kb.biosWord(biosBufferHead)), 0x2064);  // D's repeat
}

TEST(Typematic, HostRepeatsAreIgnored) {
  Keyboard kb;
  kb.press(keys::a, 0);
  kb.press(keys::a, 400 * ms);  // the host's own repeat
  EXPECT_EQ(keysAt(kb, 499 * ms), 1);
  EXPECT_EQ(keysAt(kb, 500 * ms), 2);
}

// --- The type-ahead buffer -------------------------------------------------

struct BufferCase {
  std::string name;
  int presses;            // letters tapped one after another
  std::string afterward;  // then: 'f' flush, 'd' discard, 'p' one more press
  int keys;
  std::uint16_t head;
  std::uint16_t tail;
};
void PrintTo(const BufferCase& c, std::ostream* os) { *os << c.name; }

class TypeAhead : public testing::TestWithParam<BufferCase> {};

TEST_P(TypeAhead, HoldsFifteenKeys) {
  const BufferCase& c = GetParam();
  Keyboard kb;
  Nanoseconds at = 0;
  for (int i = 0; i < c.presses; ++i, at += 10 * ms) tap(kb, keys::a, at);
  kb.advanceTo(at);
  for (const char op : c.afterward) {
    if (op == 'f') kb.flushTypeAhead();
    if (op == 'd') kb.discardKey();
    if (op == 'p') {
      tap(kb, keys::a, at);
      kb.advanceTo(at += 10 * ms);
    }
  }
  EXPECT_EQ(kb.bufferedKeys(), c.keys);
  EXPECT_EQ(kb.biosWord(biosBufferHead), c.head);
  EXPECT_EQ(kb.biosWord(biosBufferTail), c.tail);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeAhead,
                         testing::Values(BufferCase{"Empty", 0, "", 0, 0x1E, 0x1E},
                                         BufferCase{"DiscardOnEmpty", 0, "dd", 0, 0x1E, 0x1E},
                                         BufferCase{"FlushOnEmpty", 0, "f", 0, 0x1E, 0x1E},
                                         BufferCase{"Fifteen", 15, "", 15, 0x1E, 0x3C},
                                         BufferCase{"SixteenthDropped", 16, "", 15, 0x1E, 0x3C},
                                         BufferCase{"FlushFull", 16, "f", 0, 0x3C, 0x3C},
                                         BufferCase{"DiscardFull", 16, "d", 14, 0x20, 0x3C},
                                         BufferCase{"TailWraps", 15, "dp", 15, 0x20, 0x1E},
                                         BufferCase{"HeadWraps", 15, "dpddddddddddddddd", 0, 0x1E,
                                                    0x1E},
                                         BufferCase{"FlushThenMore", 3, "fpp", 2, 0x24, 0x28}),
                         [](const auto& info) { return info.param.name; });

struct StoredCase {
  std::string name;
  std::vector<Key> heldBefore;  // pressed and kept down first
  std::vector<Key> tappedBefore;
  Key key;
  std::uint16_t word;  // scan code << 8 | ASCII; 0 for nothing stored
};
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredWord : public testing::TestWithParam<StoredCase> {};

TEST_P(StoredWord, IsScanCodeAndCharacter) {
  const StoredCase& c = GetParam();
  Keyboard kb;
  Nanoseconds at = 0;
  for (const Key key : c.heldBefore) kb.press(key, at += 10 * ms);
  for (const Key key : c.tappedBefore) tap(kb, key, at += 10 * ms);
  kb.advanceTo(at += 10 * ms);
  kb.flushTypeAhead();
  tap(kb, c.key, at += 10 * ms);
  kb.advanceTo(at += 10 * ms);
  if (c.word == 0) {
    EXPECT_EQ(kb.bufferedKeys(), 0);
  } else {
    ASSERT_EQ(kb.bufferedKeys(), 1);
    EXPECT_EQ(kb.biosWord(kb.biosWord(biosBufferHead)), c.word);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StoredWord,
    testing::Values(StoredCase{"Letter", {}, {}, keys::a, 0x1E61},
                    StoredCase{"ShiftedLetter", {leftShift}, {}, keys::a, 0x1E41},
                    StoredCase{"CapsLockLetter", {}, {capsLock}, keys::d, 0x2044},
                    StoredCase{"CapsLockAndShift", {rightShift}, {capsLock}, keys::a, 0x1E61},
                    StoredCase{"Enter", {}, {}, keys::enter, 0x1C0D},
                    StoredCase{"Esc", {}, {}, keys::esc, 0x011B},
                    StoredCase{"Space", {}, {}, keys::space, 0x3920},
                    StoredCase{"ExtendedArrow", {}, {}, keys::left, 0x4BE0},
                    StoredCase{"KeypadArrow", {}, {}, keys::keypad4, 0x4B00},
                    StoredCase{"ShiftStoresNothing", {}, {}, leftShift, 0},
                    StoredCase{"CtrlStoresNothing", {}, {}, ctrl, 0},
                    StoredCase{"CapsLockStoresNothing", {}, {}, capsLock, 0}),
    [](const auto& info) { return info.param.name; });

// --- Status flags ----------------------------------------------------------

struct FlagsCase {
  std::string name;
  std::vector<Key> held;    // pressed and kept down
  std::vector<Key> tapped;  // pressed and released
  std::uint8_t flags;
};
void PrintTo(const FlagsCase& c, std::ostream* os) { *os << c.name; }

class StatusFlags : public testing::TestWithParam<FlagsCase> {};

TEST_P(StatusFlags, FollowTheKeys) {
  Keyboard kb;
  Nanoseconds at = 0;
  for (const Key key : GetParam().held) kb.press(key, at += 10 * ms);
  for (const Key key : GetParam().tapped) tap(kb, key, at += 10 * ms);
  // Long enough for the last held key to repeat: repeats toggle nothing.
  kb.advanceTo(at + 2'000 * ms);
  EXPECT_EQ(int{kb.statusFlags()}, int{GetParam().flags});
  EXPECT_EQ(kb.biosByte(biosStatusFlags), GetParam().flags);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, StatusFlags,
    testing::Values(FlagsCase{"RightShiftHeld", {rightShift}, {}, 0x01},
                    FlagsCase{"LeftShiftHeld", {leftShift}, {}, 0x02},
                    FlagsCase{"CtrlHeld", {ctrl}, {}, 0x04}, FlagsCase{"AltHeld", {alt}, {}, 0x08},
                    FlagsCase{"ModifiersReleased", {}, {leftShift, rightShift, ctrl, alt}, 0},
                    FlagsCase{"ScrollLock", {}, {scrollLock}, 0x10},
                    FlagsCase{"NumLock", {}, {numLock}, 0x20},
                    FlagsCase{"CapsLock", {}, {capsLock}, 0x40},
                    FlagsCase{"CapsLockTwice", {}, {capsLock, capsLock}, 0},
                    FlagsCase{"Insert", {}, {insert}, 0x80},
                    FlagsCase{"KeypadInsert", {}, {keypad0}, 0x80},
                    FlagsCase{"InsertTwice", {}, {insert, keypad0}, 0},
                    FlagsCase{"HeldLockDoesNotToggleOnRepeat", {capsLock}, {}, 0x40},
                    FlagsCase{"Mixed", {leftShift, alt}, {numLock, insert}, 0xAA}),
    [](const auto& info) { return info.param.name; });

TEST(StatusFlagsByte, OverwrittenThenKeptByTheHandler) {
  Keyboard kb;
  tap(kb, capsLock, 0);
  kb.advanceTo(2 * ms);
  kb.setStatusFlags(128);
  EXPECT_EQ(kb.statusFlags(), 128);
  kb.press(leftShift, 3 * ms);
  kb.advanceTo(3 * ms);
  EXPECT_EQ(kb.statusFlags(), 128 | 0x02);
}

// --- Bytes put on the port by a given read -------------------------------

TEST(PortByteOnRead, HoldsFromThatReadOnUntilALaterKeyByte) {
  Keyboard kb;
  kb.press(keys::a, 10 * ms);  // due before the override's read
  kb.setPortByteOnRead(2, 1);
  kb.advanceTo(20 * ms);
  EXPECT_EQ(kb.readPort(), 30);
  EXPECT_EQ(kb.readPort(), 1);
  kb.advanceTo(25 * ms);
  EXPECT_EQ(kb.readPort(), 1);  // the earlier press does not come back
  kb.release(keys::a, 30 * ms);
  kb.advanceTo(30 * ms);
  EXPECT_EQ(kb.readPort(), 158);
}

TEST(PortByteOnRead, TheCodeAfterAPrefixStillArrives) {
  Keyboard kb;
  kb.press(keys::up, 10 * ms);
  kb.setPortByteOnRead(1, 28);
  kb.advanceTo(10 * ms + 200 * us);
  EXPECT_EQ(kb.readPort(), 28);
  kb.advanceTo(10 * ms + 500 * us);
  EXPECT_EQ(kb.readPort(), 72);
}

TEST(PortByteOnRead, EachReadTakesItsBytesInWhateverOrderTheyWereGiven) {
  struct Given {
    std::uint64_t read;
    std::uint8_t byte;
  };
  // The port after reads 1 to 6 for bytes given in read order, in reverse, and
  // mixed; for one read given twice the one given last holds.
  const std::vector<std::vector<Given>> orders = {
      {{2, 20}, {3, 30}, {3, 31}, {5, 50}},
      {{5, 50}, {3, 30}, {3, 31}, {2, 20}},
      {{3, 30}, {5, 50}, {2, 20}, {3, 31}},
  };
  const std::vector<int> expected = {0, 20, 31, 31, 50, 50};
  for (const auto& order : orders) {
    Keyboard kb;
    for (const Given& given : order) kb.setPortByteOnRead(given.read, given.byte);
    std::vector<int> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) seen.push_back(kb.readPort());
    EXPECT_EQ(seen, expected) << "first given: read " << order.front().read;
  }
}

TEST(PortByteOnRead, BytesGivenBetweenReadsJoinThoseStillToCome) {
  Keyboard kb;
  kb.setPortByteOnRead(4, 40);
  kb.setPortByteOnRead(2, 20);
  EXPECT_EQ(kb.readPort(), 0);
  kb.setPortByteOnRead(3, 30);  // before 4, after the sorted 2
  kb.setPortByteOnRead(1, 99);  // past
  EXPECT_EQ(kb.readPort(), 20);
  kb.setPortByteOnRead(6, 60);
  kb.setPortByteOnRead(5, 50);
  const std::vector<int> rest = {kb.readPort(), kb.readPort(), kb.readPort(), kb.readPort()};
  EXPECT_EQ(rest, (std::vector<int>{30, 40, 50, 60}));
}

TEST(PortByteOnRead, PastReadsAreIgnored) {
  Keyboard kb;
  kb.readPort();
  kb.readPort();
  kb.setPortByteOnRead(2, 99);
  EXPECT_EQ(kb.readPort(), 0);
}

// Quiet: nothing is to come of the keyboard by itself, so every later read
// of the port gives the same byte. A tap is not quiet until its release has
// been delivered and its key has left the type-ahead buffer; a held key
// repeats, and a byte set for a later read is still to come.
TEST(Quiet, OnlyOnceNothingIsLeftToCome) {
  Keyboard kb;
  EXPECT_TRUE(kb.quiet());
  tap(kb, keys::enter, 10 * ms);
  EXPECT_FALSE(kb.quiet());
  kb.advanceTo(20 * ms);
  EXPECT_FALSE(kb.quiet());  // the key waits in the type-ahead buffer
  kb.discardKey();
  EXPECT_TRUE(kb.quiet());

  kb.press(keys::right, 30 * ms);
  kb.advanceTo(40 * ms);
  kb.flushTypeAhead();
  EXPECT_FALSE(kb.quiet());  // held: it repeats
  kb.release(keys::right, 50 * ms);
  kb.advanceTo(60 * ms);
  EXPECT_TRUE(kb.quiet());

  kb.setPortByteOnRead(kb.portReads() + 2, 7);
  EXPECT_FALSE(kb.quiet());
  kb.readPort();
  kb.readPort();
  EXPECT_TRUE(kb.quiet());
}

}  // namespace
}  // namespace platform
