#include "platform/keyboard.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace platform {

namespace {

constexpr Nanoseconds never = std::numeric_limits<Nanoseconds>::max();
constexpr std::uint8_t releaseBit = 0x80;
constexpr std::uint16_t slotSize = 2;
// The low byte of a stored extended key (the separate arrow block).
constexpr std::uint8_t extendedAscii = 0xE0;
// More repeats than slots in the buffer change nothing more: the port keeps
// the same code and the buffer is full.
constexpr std::int64_t repeatsThatMatter = 16;

namespace code {
constexpr std::uint8_t ctrl = 29;
constexpr std::uint8_t leftShift = 42;
constexpr std::uint8_t rightShift = 54;
constexpr std::uint8_t alt = 56;
constexpr std::uint8_t capsLock = 58;
constexpr std::uint8_t numLock = 69;
constexpr std::uint8_t scrollLock = 70;
constexpr std::uint8_t insert = 82;
}  // namespace code

namespace flag {
constexpr std::uint8_t rightShift = 0x01;
constexpr std::uint8_t leftShift = 0x02;
constexpr std::uint8_t ctrl = 0x04;
constexpr std::uint8_t alt = 0x08;
constexpr std::uint8_t scrollLock = 0x10;
constexpr std::uint8_t numLock = 0x20;
constexpr std::uint8_t capsLock = 0x40;
constexpr std::uint8_t insert = 0x80;
}  // namespace flag

// The ASCII character of each set-1 code of the main block and the keypad,
// without and with Shift (0 where the key gives none); codes beyond give 0.
using namespace std::string_view_literals;
constexpr std::string_view plainAscii =
    "\0\x1b"
    "1234567890-=\b\t"
    "qwertyuiop[]\r\0"
    "asdfghjkl;'`\0\\"
    "zxcvbnm,./\0*\0 \0"
    "\0\0\0\0\0\0\0\0\0\0\0\0"
    "\0\0\0-\0\0\0+\0\0\0\0\0"sv;
constexpr std::string_view shiftedAscii =
    "\0\x1b"
    "!@#$%^&*()_+\b\t"
    "QWERTYUIOP{}\r\0"
    "ASDFGHJKL:\"~\0|"
    "ZXCVBNM<>?\0*\0 \0"
    "\0\0\0\0\0\0\0\0\0\0\0\0"
    "\0\0\0-\0\0\0+\0\0\0\0\0"sv;
static_assert(plainAscii.size() == 84 && shiftedAscii.size() == 84);

Nanoseconds addSaturating(Nanoseconds time, Nanoseconds duration) {
  return time > never - duration ? never : time + duration;
}

// Shift, Ctrl, Alt and the locks change the status flags but give no key code.
bool isShiftOrLock(std::uint8_t keyCode) {
  switch (keyCode) {
    case code::ctrl:
    case code::leftShift:
    case code::rightShift:
    case code::alt:
    case code::capsLock:
    case code::numLock:
    case code::scrollLock:
      return true;
    default:
      return false;
  }
}

// The status flag a held modifier sets, or 0.
std::uint8_t heldFlag(std::uint8_t keyCode) {
  switch (keyCode) {
    case code::rightShift:
      return flag::rightShift;
    case code::leftShift:
      return flag::leftShift;
    case code::ctrl:
      return flag::ctrl;
    case code::alt:
      return flag::alt;
    default:
      return 0;
  }
}

// The status flag a press toggles, or 0. Insert is the extended key or the
// keypad's 0, which share the code.
std::uint8_t toggledFlag(std::uint8_t keyCode) {
  switch (keyCode) {
    case code::scrollLock:
      return flag::scrollLock;
    case code::numLock:
      return flag::numLock;
    case code::capsLock:
      return flag::capsLock;
    case code::insert:
      return flag::insert;
    default:
      return 0;
  }
}

std::uint8_t asciiOf(std::uint8_t keyCode, std::uint8_t statusFlags) {
  if (keyCode >= plainAscii.size()) return 0;
  const bool shift = (statusFlags & (flag::leftShift | flag::rightShift)) != 0;
  const char plain = plainAscii[keyCode];
  const bool letter = plain >= 'a' && plain <= 'z';
  const bool caps = letter && (statusFlags & flag::capsLock) != 0;
  return static_cast<std::uint8_t>(shift != caps ? shiftedAscii[keyCode] : plain);
}

// Keys are the 7-bit codes of set 1; the top bit marks a release.
Key normalised(Key key) { return Key{static_cast<std::uint8_t>(key.code & 0x7F), key.extended}; }

}  // namespace

Keyboard::Keyboard() {
  setBiosWord(biosBufferHead, biosBufferStart);
  setBiosWord(biosBufferTail, biosBufferStart);
}

void Keyboard::press(Key key, Nanoseconds at) { queue(Event{at, normalised(key), true}); }

void Keyboard::release(Key key, Nanoseconds at) { queue(Event{at, normalised(key), false}); }

void Keyboard::queue(Event event) {
  // Time never runs back: a late stamp counts at the latest time seen.
  event.time = std::max({event.time, lastEventTime_, advanced_});
  lastEventTime_ = event.time;
  events_.push_back(event);
}

void Keyboard::dropQueuedEvents() {
  events_.clear();
  lastEventTime_ = std::min(lastEventTime_, advanced_);
}

std::string Keyboard::deliveredState() const {
  std::string bytes;
  const auto add = [&bytes](std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  const auto addKey = [&add](Key key) {
    add(key.code, 1);
    add(key.extended ? 1 : 0, 1);
  };
  for (const std::uint8_t byte : bios_) add(byte, 1);
  add(port_, 1);
  add(portReads_, 8);
  add(held_.size(), 8);
  for (const Key key : held_) addKey(key);
  add(bytes_.size(), 8);
  for (const ByteDelivery& delivery : bytes_) {
    add(static_cast<std::uint64_t>(delivery.time), 8);
    add(delivery.byte, 1);
  }
  add(onRead_.size() - onReadNext_, 8);
  for (std::size_t i = onReadNext_; i < onRead_.size(); ++i) {
    add(onRead_[i].read, 8);
    add(onRead_[i].byte, 1);
  }
  add(repeating_ ? 1 : 0, 1);
  addKey(repeatKey_);
  add(static_cast<std::uint64_t>(nextRepeat_), 8);
  add(static_cast<std::uint64_t>(advanced_), 8);
  return bytes;
}

void Keyboard::setPortByteOnRead(std::uint64_t readNumber, std::uint8_t byte) {
  if (readNumber <= portReads_) return;  // that read is past
  // Given in read order, as a script usually has them, the queue stays
  // sorted; otherwise it is sorted once, at the next read.
  if (onReadNext_ < onRead_.size() && readNumber < onRead_.back().read) onReadSorted_ = false;
  onRead_.push_back(ReadByte{readNumber, byte});
}

void Keyboard::advanceTo(Nanoseconds now) {
  now = std::max(now, advanced_);
  for (;;) {
    // At equal times: a pending code byte, then a key event, then a repeat.
    const Nanoseconds byteTime = bytes_.empty() ? never : bytes_.front().time;
    const Nanoseconds eventTime = events_.empty() ? never : events_.front().time;
    const Nanoseconds repeatTime = repeating_ ? nextRepeat_ : never;
    const Nanoseconds next = std::min({byteTime, eventTime, repeatTime});
    if (next > now) break;
    if (byteTime == next && !bytes_.empty()) {
      deliver(bytes_.front().byte);
      bytes_.pop_front();
    } else if (eventTime == next && !events_.empty()) {
      const Event event = events_.front();
      events_.pop_front();
      applyEvent(event);
    } else if (repeating_) {
      deliverRepeats(std::min(byteTime, eventTime), now);
    } else {
      break;
    }
  }
  advanced_ = now;
}

void Keyboard::applyEvent(const Event& event) {
  if (event.pressed) {
    pressKey(event.key, event.time);
  } else {
    releaseKey(event.key, event.time);
  }
}

void Keyboard::pressKey(Key key, Nanoseconds at) {
  // A press of a key already down is the host's own repeat: the machine
  // repeats by itself, so it is ignored.
  if (isHeld(key)) return;
  held_.push_back(key);
  sendCode(key, key.code, at);
  updateStatusFlags(key, true);
  storeKey(key);
  repeating_ = true;
  repeatKey_ = key;
  nextRepeat_ = addSaturating(at, typematicDelay);
  // A repeat due at the end of time never comes.
  repeating_ = nextRepeat_ != never;
}

void Keyboard::releaseKey(Key key, Nanoseconds at) {
  std::erase(held_, key);
  sendCode(key, static_cast<std::uint8_t>(key.code | releaseBit), at);
  updateStatusFlags(key, false);
  // A key pressed earlier and still held does not start repeating again.
  if (repeating_ && repeatKey_ == key) repeating_ = false;
}

void Keyboard::sendCode(Key key, std::uint8_t keyCode, Nanoseconds at) {
  if (!key.extended) {
    deliver(keyCode);
    return;
  }
  deliver(extendedPrefix);
  bytes_.push_back(ByteDelivery{addSaturating(at, prefixGap), keyCode});
}

void Keyboard::deliverRepeats(Nanoseconds before, Nanoseconds until) {
  // Repeats are counted, not queued: however long the key has been held,
  // only the last few can still change the buffer.
  const Nanoseconds last = before == never ? until : std::min(until, before - 1);
  if (nextRepeat_ > last) return;
  const Nanoseconds due = (last - nextRepeat_) / typematicInterval + 1;
  for (std::int64_t i = 0; i < std::min(due, repeatsThatMatter); ++i) {
    deliver(repeatKey_.code);
    storeKey(repeatKey_);
  }
  const Nanoseconds elapsed = due > never / typematicInterval ? never : due * typematicInterval;
  nextRepeat_ = addSaturating(nextRepeat_, elapsed);
  if (nextRepeat_ == never) repeating_ = false;
}

void Keyboard::deliver(std::uint8_t byte) { port_ = byte; }

void Keyboard::storeKey(Key key) {
  if (isShiftOrLock(key.code)) return;
  const std::uint16_t tail = biosWord(biosBufferTail);
  std::uint16_t next = tail + slotSize;
  if (next >= biosBufferEnd) next = biosBufferStart;
  if (next == biosWord(biosBufferHead)) return;  // full: the key is lost
  const std::uint8_t ascii = key.extended ? extendedAscii : asciiOf(key.code, statusFlags());
  setBiosWord(tail, static_cast<std::uint16_t>(key.code << 8 | ascii));
  setBiosWord(biosBufferTail, next);
}

void Keyboard::updateStatusFlags(Key key, bool pressed) {
  std::uint8_t& flags = bios_[biosStatusFlags];
  if (const std::uint8_t held = heldFlag(key.code)) {
    flags = pressed ? flags | held : flags & ~held;
  } else if (const std::uint8_t toggled = toggledFlag(key.code); toggled && pressed) {
    flags ^= toggled;
  }
}

std::uint8_t Keyboard::readPort() {
  ++portReads_;
  applyBytesOnRead();
  return port_;
}

void Keyboard::applyBytesOnRead() {
  if (onReadNext_ == onRead_.size()) return;
  const auto pending = onRead_.begin() + static_cast<std::ptrdiff_t>(onReadNext_);
  if (!onReadSorted_) {
    std::stable_sort(pending, onRead_.end(),
                     [](const ReadByte& a, const ReadByte& b) { return a.read < b.read; });
    onReadSorted_ = true;
  }
  // Entries for reads before this one cannot be left: each was set for a
  // read still to come and every read takes its own.
  while (onReadNext_ < onRead_.size() && onRead_[onReadNext_].read == portReads_) {
    port_ = onRead_[onReadNext_++].byte;
  }
  if (onReadNext_ == onRead_.size()) {
    onRead_.clear();
    onReadNext_ = 0;
  }
}

void Keyboard::flushTypeAhead() {
  // Only the low byte is written: both pointers lie in the same page.
  bios_[biosBufferHead] = bios_[biosBufferTail];
}

void Keyboard::discardKey() {
  const std::uint16_t head = biosWord(biosBufferHead);
  if (head == biosWord(biosBufferTail)) return;
  std::uint16_t next = head + slotSize;
  if (next >= biosBufferEnd) next = biosBufferStart;
  setBiosWord(biosBufferHead, next);
}

bool Keyboard::quiet() const {
  return held_.empty() && events_.empty() && bytes_.empty() && !repeating_ &&
         onReadNext_ == onRead_.size() && bufferedKeys() == 0;
}

Nanoseconds Keyboard::quietUntil() const {
  const bool quietButQueued = held_.empty() && bytes_.empty() && !repeating_ &&
                              onReadNext_ == onRead_.size() && bufferedKeys() == 0;
  if (!quietButQueued) return advanced_;
  return events_.empty() ? never : events_.front().time;
}

void Keyboard::repeatQuietReads(std::uint64_t reads, Nanoseconds later) {
  portReads_ += reads;
  advanced_ += later;
}

int Keyboard::bufferedKeys() const {
  const int span = biosBufferEnd - biosBufferStart;
  const int used = (biosWord(biosBufferTail) - biosWord(biosBufferHead) + span) % span;
  return used / slotSize;
}

std::uint16_t Keyboard::biosWord(std::uint16_t offset) const {
  return static_cast<std::uint16_t>(bios_[offset] | bios_[(offset + 1) & 0xFF] << 8);
}

void Keyboard::setBiosWord(std::uint16_t offset, std::uint16_t value) {
  bios_[offset] = static_cast<std::uint8_t>(value & 0xFF);
  bios_[(offset + 1) & 0xFF] = static_cast<std::uint8_t>(value >> 8);
}

bool Keyboard::isHeld(Key key) const {
  return std::find(held_.begin(), held_.end(), normalised(key)) != held_.end();
}

std::vector<Key> Keyboard::heldOnceQueued() const {
  std::vector<Key> held = held_;
  for (const Event& event : events_) {
    if (!event.pressed) {
      std::erase(held, event.key);
    } else if (std::find(held.begin(), held.end(), event.key) == held.end()) {
      held.push_back(event.key);
    }
  }
  return held;
}

bool Keyboard::heldOnceQueued(Key key) const {
  const std::vector<Key> held = heldOnceQueued();
  return std::find(held.begin(), held.end(), normalised(key)) != held.end();
}

}  // namespace platform
