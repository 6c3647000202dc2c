// A file name as messages show it: in single quotes, whole, with every
// byte a terminal could act on (control codes, bytes that are not UTF-8)
// written as a \xNN code, as the replay program shows a file's tokens.
#pragma once

#include <string>

namespace vinelark {

std::string QuotedName(const std::string& name);

// One byte as the four characters \xNN.
std::string ByteCode(unsigned char byte);

}  // namespace vinelark
