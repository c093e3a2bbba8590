#include "host/key_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace {

using platform::Key;
namespace keys = platform::keys;

struct KeyCase {
  int usage;
  const char* code;
  Key key;
};

// Every key the game reads, and a sample of the others: main block, the
// keypad's digits (no prefix), the extended block (prefix 224).
const KeyCase cases[] = {
    {41, "Escape", keys::esc},
    {40, "Enter", keys::enter},
    {82, "ArrowUp", keys::up},
    {80, "ArrowLeft", keys::left},
    {79, "ArrowRight", keys::right},
    {81, "ArrowDown", keys::down},
    {4, "KeyA", keys::a},
    {7, "KeyD", keys::d},
    {96, "Numpad8", keys::keypad8},
    {92, "Numpad4", keys::keypad4},
    {94, "Numpad6", keys::keypad6},
    {90, "Numpad2", keys::keypad2},
    {44, "Space", keys::space},
    {29, "KeyZ", {44, false}},
    {30, "Digit1", {2, false}},
    {39, "Digit0", {11, false}},
    {42, "Backspace", {14, false}},
    {58, "F1", {59, false}},
    {69, "F12", {88, false}},
    {225, "ShiftLeft", {42, false}},
    {229, "ShiftRight", {54, false}},
    {224, "ControlLeft", {29, false}},
    {228, "ControlRight", {29, true}},
    {230, "AltRight", {56, true}},
    {88, "NumpadEnter", {28, true}},
    {84, "NumpadDivide", {53, true}},
    {85, "NumpadMultiply", {55, false}},
    {93, "Numpad5", {76, false}},
    {75, "PageUp", {73, true}},
    {76, "Delete", {83, true}},
    {100, "IntlBackslash", {86, false}},
};

class KeyTableCase : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyTableCase, UsageAndCodeNameGiveTheSamePcKey) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(host::keyForUsage(c.usage), c.key);
  EXPECT_EQ(host::keyForCode(c.code), c.key);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyTableCase, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return std::string(info.param.code);
                         });

TEST(KeyTable, KeysThePcCannotSendAreAbsent) {
  // 0: no key; 72: Pause, which sends a sequence of its own and no release;
  // 50: the ISO key that hosts report as Backslash; 127: Mute; 1000: beyond
  // the page.
  for (const int usage : {0, 50, 72, 127, 1000, -1})
    EXPECT_FALSE(host::keyForUsage(usage)) << usage;
  for (const char* code : {"", "Pause", "AudioVolumeMute", "arrowup", "Fn"})
    EXPECT_FALSE(host::keyForCode(code)) << code;
}

TEST(KeyTable, EveryHostKeyAndEveryPcKeyAppearsOnce) {
  std::set<int> usages;
  std::set<std::string_view> codes;
  std::set<std::pair<int, bool>> pcKeys;
  for (const host::KeyRow& row : host::keyTable()) {
    EXPECT_TRUE(usages.insert(row.usage).second) << row.usage;
    EXPECT_TRUE(codes.insert(row.code).second) << row.code;
    EXPECT_TRUE(pcKeys.insert({row.key.code, row.key.extended}).second) << row.code;
    // A press code: releases add 128, and 224 is the prefix.
    EXPECT_GE(row.key.code, 1) << row.code;
    EXPECT_LE(row.key.code, 127) << row.code;
    EXPECT_EQ(host::keyForUsage(row.usage), row.key) << row.code;
  }
  EXPECT_EQ(usages.size(), host::keyTable().size());
}

}  // namespace
