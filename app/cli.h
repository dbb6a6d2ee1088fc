#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hr::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool verbose = false;  // --verbose: info lines too, not only warnings and errors
    std::optional<long> frames;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string screenshot;
    std::string frameLog;  // --frame-log FILE: one CSV line per frame
    std::string mode;      // classic, flip, pro, timer; empty = the home screen
    std::string autoplay;  // perfect, random; empty = none
    std::optional<std::pair<int, int>> windowSize;  // --window WxH: the first window's size
    std::string replay;                             // --replay FILE: play a recorded run
    std::string record;                             // --record FILE: write the run's replay there
    std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseArguments(const std::vector<std::string>& args);
std::string Usage();

// Runs the program's `body` and returns its exit code; anything it throws ends the run with
// a one-line "highrise: <reason>" on `err` and exit code 1.
int RunGuarded(const std::function<int()>& body, std::ostream& err);

}  // namespace hr::app
