#pragma once
// The PC keyboard as the game sees it: the controller's data port (the
// latest byte the keyboard sent), the BIOS type-ahead buffer with its head
// and tail pointers in the BIOS data area, and the keyboard status flags.
//
// Key events come in stamped with virtual time and are turned into the
// bytes of scan-code set 1: a press gives the key's code, a release the code
// plus 128, an extended key sends the prefix 224 half a millisecond before
// each of its codes. The machine's own typematic repeats the most recently
// pressed key while it is held.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/virtual_clock.h"

namespace platform {

// A key of the PC keyboard: its set-1 code, and whether it is an extended
// key that sends the prefix 224 (the separate arrow block, for instance).
struct Key {
  std::uint8_t code = 0;
  bool extended = false;
  bool operator==(const Key&) const = default;
};

namespace keys {
inline constexpr Key esc{1, false};
inline constexpr Key enter{28, false};
inline constexpr Key a{30, false};
inline constexpr Key d{32, false};
inline constexpr Key space{57, false};
inline constexpr Key up{72, true};
inline constexpr Key left{75, true};
inline constexpr Key right{77, true};
inline constexpr Key down{80, true};
inline constexpr Key keypad8{72, false};
inline constexpr Key keypad4{75, false};
inline constexpr Key keypad6{77, false};
inline constexpr Key keypad2{80, false};
}  // namespace keys

inline constexpr std::uint8_t extendedPrefix = 224;
// The gap between the prefix and the code of an extended key's byte pair.
inline constexpr Nanoseconds prefixGap = 500'000;
// Typematic: a held key repeats its press after this delay, then at this
// interval (about 11 times a second).
inline constexpr Nanoseconds typematicDelay = 500'000'000;
inline constexpr Nanoseconds typematicInterval = 91'000'000;

// Offsets in the BIOS data area (segment 0x0040).
inline constexpr std::uint16_t biosStatusFlags = 0x17;  // 0000:0417
inline constexpr std::uint16_t biosBufferHead = 0x1A;
inline constexpr std::uint16_t biosBufferTail = 0x1C;
inline constexpr std::uint16_t biosBufferStart = 0x1E;  // 16 two-byte slots
inline constexpr std::uint16_t biosBufferEnd = 0x3E;

class Keyboard {
 public:
  Keyboard();

  // Queues a key going down or up at virtual time `at`. Events are taken in
  // the order given; one stamped before an earlier one counts at that one's
  // time.
  void press(Key key, Nanoseconds at);
  void release(Key key, Nanoseconds at);
  // From the n-th read of the port on (counting from 1 over the whole run)
  // the port's latest byte is `byte`, until a later key event changes it.
  void setPortByteOnRead(std::uint64_t readNumber, std::uint8_t byte);

  // Delivers every byte due by `now`: queued events, prefixes, repeats.
  void advanceTo(Nanoseconds now);
  // Everything due by this time has been delivered: an event queued for a
  // later time takes effect at exactly its own time.
  Nanoseconds deliveredUpTo() const { return advanced_; }

  // The port's latest byte; counts the read.
  std::uint8_t readPort();
  std::uint64_t portReads() const { return portReads_; }
  // The latest byte without counting a read.
  std::uint8_t latestByte() const { return port_; }

  // Empties the type-ahead buffer: the tail pointer's low byte is copied onto
  // the head pointer's.
  void flushTypeAhead();
  // Removes one key from the type-ahead buffer if it holds one.
  void discardKey();
  // Keys waiting in the type-ahead buffer.
  int bufferedKeys() const;

  std::uint8_t statusFlags() const { return bios_[biosStatusFlags]; }
  void setStatusFlags(std::uint8_t flags) { bios_[biosStatusFlags] = flags; }
  // A byte or word of the emulated BIOS data area (segment 0x0040).
  std::uint8_t biosByte(std::uint16_t offset) const { return bios_[offset]; }
  std::uint16_t biosWord(std::uint16_t offset) const;

  // Whether the key is held down (after the events delivered so far).
  bool isHeld(Key key) const;
  // The keys held once every queued event has been delivered, in the order
  // they went down; whether one of them is `key`.
  std::vector<Key> heldOnceQueued() const;
  bool heldOnceQueued(Key key) const;
  // Whether nothing is to come of the keyboard by itself: no key held, no
  // event, byte or repeat waiting to be delivered, no byte set for a later
  // read, an empty type-ahead buffer. Until a new key event, every read of
  // the port gives the same byte.
  bool quiet() const;
  // Up to when every read of the port gives the same byte and changes
  // nothing but the count of reads: the time of the first queued event if the
  // keyboard is otherwise quiet (the largest time if none is queued), else
  // the time delivered up to.
  Nanoseconds quietUntil() const;
  // Counts `reads` more reads of a quiet port, the last of them `later` after
  // the time delivered up to: what that many reads would leave, at once.
  void repeatQuietReads(std::uint64_t reads, Nanoseconds later);

  // The time of the latest event queued (0 before the first).
  Nanoseconds latestEventTime() const { return lastEventTime_; }
  // Forgets the key events queued that are not delivered yet, for a run that
  // has learnt of events in between: it queues them again, all in order, and
  // each then counts at its own time.
  void dropQueuedEvents();
  // What the keyboard has delivered so far, as bytes (port, reads, BIOS data
  // area, held keys, pending code bytes, typematic, delivered time): all its
  // state but the queued events, so that two keyboards that have had the
  // same events by now give the same bytes whatever each knows of later ones.
  std::string deliveredState() const;

 private:
  struct Event {
    Nanoseconds time;
    Key key;
    bool pressed;
  };
  struct ByteDelivery {
    Nanoseconds time;
    std::uint8_t byte;
  };
  struct ReadByte {
    std::uint64_t read;
    std::uint8_t byte;
  };

  void queue(Event event);
  void applyEvent(const Event& event);
  void pressKey(Key key, Nanoseconds at);
  void releaseKey(Key key, Nanoseconds at);
  // Puts the key's code on the port, after the prefix for an extended key.
  void sendCode(Key key, std::uint8_t code, Nanoseconds at);
  // Delivers the typematic repeats due before `before` and by `until`.
  void deliverRepeats(Nanoseconds before, Nanoseconds until);
  void deliver(std::uint8_t byte);
  // Puts the bytes set for the current read on the port, the last one given
  // last.
  void applyBytesOnRead();
  void storeKey(Key key);
  void updateStatusFlags(Key key, bool pressed);
  void setBiosWord(std::uint16_t offset, std::uint16_t value);

  std::array<std::uint8_t, 256> bios_{};
  std::uint8_t port_ = 0;
  std::uint64_t portReads_ = 0;
  std::deque<Event> events_;
  std::deque<ByteDelivery> bytes_;
  // The bytes set for reads still to come, in the order given; from
  // onReadNext_ on they are sorted by read number (stable, so the order given
  // decides among equal ones) whenever onReadSorted_ holds, and the port
  // takes them from the front: each read costs only the entries it uses.
  std::vector<ReadByte> onRead_;
  std::size_t onReadNext_ = 0;
  bool onReadSorted_ = true;
  std::vector<Key> held_;
  Nanoseconds lastEventTime_ = 0;
  // Everything due by this time has been delivered.
  Nanoseconds advanced_ = 0;
  // The key whose press the typematic repeats, and when it repeats next.
  bool repeating_ = false;
  Key repeatKey_{};
  Nanoseconds nextRepeat_ = 0;
};

}  // namespace platform
