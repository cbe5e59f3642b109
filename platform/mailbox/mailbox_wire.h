// The mailbox's datagram: a fixed 24-byte head and the message name.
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
// A datagram of any other length, magic or version, or whose name is not
// UTF-8 (or holds a control character), is not a message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gx_mailbox.h"

namespace gx::mailbox::wire {

constexpr uint8_t kVersion = 1;
constexpr size_t kHead = 24;
constexpr size_t kMaxName = 128;
constexpr size_t kMaxDatagram = kHead + kMaxName;

// Writes the datagram into out (kMaxDatagram bytes); answers its length, 0 when
// the name is empty, too long or not valid text.
size_t Encode(const TMessage &message, unsigned char *out);
// Reads a datagram; false when it is not a well-formed message.
bool Decode(const unsigned char *data, size_t length, TMessage &message);
// Whether text is well-formed UTF-8 without control characters.
bool ValidName(const std::string &text);

} // namespace gx::mailbox::wire
