/*
 * Reads the arguments once, left to right, into a request for one recorded game and its video. Is
 * recognises an option, then ValueOf fetches its value and moves the index past it. The first
 * error stops the parse with its reason, leaving the request perhaps half filled. Checks on what
 * is absent wait until the loop ends, as files and options may come in any order.
 */
#include "video_options.h"

#include "quoted_name.h"

namespace vinelark {
namespace {

// The option's value, from "--opt=VALUE" or the next argument.
bool ValueOf(const std::vector<std::string>& args, size_t& i, const std::string& option, std::string& value,
             std::string& error) {
  const std::string& arg = args[i];
  if (arg.size() > option.size() && arg[option.size()] == '=') {
    value = arg.substr(option.size() + 1);
    return true;
  }
  if (i + 1 >= args.size()) {
    error = option + " needs a value";
    return false;
  }
  // Moves the caller's index too, so its loop does not read the value as an argument. The value is
  // taken as it stands, even when it begins with "--".
  value = args[++i];
  return true;
}

// The "=" is part of the comparison, so "--size=2" matches "--size" but "--sizes" does not.
bool Is(const std::string& arg, const std::string& option) {
  return arg == option || (arg.size() > option.size() && arg.compare(0, option.size() + 1, option + "=") == 0);
}

}  // namespace

bool ParseVideoArguments(const std::vector<std::string>& args, VideoRequest& request, std::string& error) {
  request = VideoRequest{};
  std::vector<std::string> files;
  bool haveVideo = false, haveSize = false, haveUnlit = false;
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    // A single dash does not make an option: "-" and "-x" count as files, and so does everything
    // after a bare "--".
    if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      files.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (Is(arg, "--video")) {
      if (haveVideo) return error = "--video is given twice", false;
      if (!ValueOf(args, i, "--video", value, error)) return false;
      if (value.empty()) return error = "--video needs a file name", false;
      if (!FormatOfName(value, request.format, error)) return false;
      request.output = value;
      haveVideo = true;
    } else if (Is(arg, "--size")) {
      if (haveSize) return error = "--size is given twice", false;
      if (!ValueOf(args, i, "--size", value, error)) return false;
      if (value != "1" && value != "2" && value != "3") {
        return error = "--size is 1, 2 or 3, not " + QuotedName(value), false;
      }
      request.size = value[0] - '0';
      haveSize = true;
    } else if (Is(arg, "--unlit")) {
      if (haveUnlit) return error = "--unlit is given twice", false;
      if (!ValueOf(args, i, "--unlit", value, error)) return false;
      static const char* const kLooks[] = {"off", "faint", "visible"};
      // -1 stands for no match; otherwise the place in kLooks is the number stored, so "faint"
      // gives 1.
      request.unlit = -1;
      for (int look = 0; look < 3; ++look)
        if (value == kLooks[look]) request.unlit = look;
      if (request.unlit < 0) return error = "--unlit is off, faint or visible, not " + QuotedName(value), false;
      haveUnlit = true;
    } else {
      return error = "unknown option " + QuotedName(arg), false;
    }
  }
  if (files.size() != 1) return error = files.empty() ? "no recorded game given" : "one recorded game at a time", false;
  if (!haveVideo) return error = "--size and --unlit go with --video", false;
  request.replay = files[0];
  return true;
}

}  // namespace vinelark
