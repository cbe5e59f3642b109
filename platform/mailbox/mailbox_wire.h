// The mailbox's datagrams. Version 1 carries one message: a fixed 24-byte
// head and the message name.
//
//   offset size  field
//   0      4     magic "GXMB"
//   4      1     version (1)
//   5      1     name length n, 1..kMaxName
//   6      2     reserved, 0
//   8      8     wParam, unsigned, little-endian
//   16     8     lParam, signed, little-endian
//   24     n     name, UTF-8, no terminating zero
//
// Version 2 carries several messages for the same receiver, handed on in
// order: an 8-byte head, then per message a 17-byte head and its name.
//
//   0      4     magic "GXMB"
//   4      1     version (2)
//   5      1     reserved, 0
//   6      2     message count, 1.., little-endian
//   then count times:
//   0      1     name length n, 0..kMaxName; 0 = the name of the message before
//   1      8     wParam, unsigned, little-endian
//   9      8     lParam, signed, little-endian
//   17     n     name, UTF-8, no terminating zero
//
// The datagram ends with its last message and is at most kMaxBatchDatagram
// bytes; longer lists travel as several datagrams.
//
// A datagram of any other length, magic or version, or with a name that is
// not UTF-8 (or holds a control character), is not a message; a batch with one
// bad message is not a message at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gx_mailbox.h"

namespace gx::mailbox::wire {

constexpr uint8_t kVersion = 1;
constexpr size_t kHead = 24;
constexpr size_t kMaxName = 128;
constexpr size_t kMaxDatagram = kHead + kMaxName;

constexpr uint8_t kBatchVersion = 2;
constexpr size_t kBatchHead = 8;
constexpr size_t kEntryHead = 17;
// A page: a whole 256-channel DMX frame of one message name fits in one.
constexpr size_t kMaxBatchDatagram = 4096;
// The largest datagram a receiver takes.
constexpr size_t kMaxReceived = kMaxBatchDatagram > kMaxDatagram ? kMaxBatchDatagram : kMaxDatagram;

// One version 2 datagram and how many messages of the list it carries.
struct TBatchDatagram {
    std::vector<unsigned char> bytes;
    size_t messages = 0;
};

// Writes the datagram into out (kMaxDatagram bytes); answers its length, 0 when
// the name is empty, too long or not valid text.
size_t Encode(const TMessage &message, unsigned char *out);
// Reads a version 1 datagram; false when it is not a well-formed message.
bool Decode(const unsigned char *data, size_t length, TMessage &message);
// Splits messages, in order, into version 2 datagrams of at most
// kMaxBatchDatagram bytes; false (and no datagrams) when a name cannot travel
// or the list is empty.
bool EncodeBatch(const std::vector<TMessage> &messages, std::vector<TBatchDatagram> &datagrams);
// Reads a datagram of either version into messages (replacing what they held,
// reusing their storage); false, and messages empty, when it is not well-formed.
bool DecodeAny(const unsigned char *data, size_t length, std::vector<TMessage> &messages);
// Whether text is well-formed UTF-8 without control characters.
bool ValidName(const std::string &text);

} // namespace gx::mailbox::wire
