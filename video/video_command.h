// vinelark-replay FILE --video OUT [...]: the replay program's video maker.
#pragma once

#include <string>
#include <vector>

namespace vinelark {

// The program's arguments after its name; returns its exit status.
int VideoCommand(const std::vector<std::string>& args, const char* usage);

}  // namespace vinelark
