#include "quoted_name.h"

#include <cstdio>

namespace vinelark {
namespace {

// The length of the UTF-8 sequence of a printable character at name[i]; 0
// for a control code (C0, DEL, C1), a text-direction override or a byte
// that does not start a well-formed sequence.
size_t PrintableAt(const std::string& name, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(name[k]); };
  const unsigned char lead = b(i);
  if (lead >= 0x20 && lead < 0x7f) return 1;
  size_t length = 0;
  unsigned int code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > name.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    code = code << 6 | (b(i + k) & 0x3F);
  }
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  const bool control = code < 0xA0;
  const bool reorders = (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
  if (overlong || surrogate || control || reorders || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

std::string ByteCode(unsigned char byte) {
  char code[5];
  std::snprintf(code, sizeof code, "\\x%02X", byte);
  return code;
}

std::string QuotedName(const std::string& name) {
  std::string out = "'";
  for (size_t i = 0; i < name.size();) {
    const size_t length = PrintableAt(name, i);
    if (length == 0) {
      out += ByteCode(static_cast<unsigned char>(name[i]));
      ++i;
    } else {
      out.append(name, i, length);
      i += length;
    }
  }
  return out + "'";
}

}  // namespace vinelark
