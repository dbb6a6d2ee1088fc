#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace hr::app {

// What the command line asks for.
struct Options {
    // --headless: run the loop without a window or sound and print a JSON line.
    bool headless = false;
    // --help: print the usage and stop.
    bool help = false;
    // --version: print the version and stop.
    bool version = false;
    bool verbose = false;  // --verbose: info lines too, not only warnings and errors
    // --frames N: frames a headless or screenshot run takes (a headless run without it: 600,
    // or the whole replay it plays).
    std::optional<long> frames;
    // --seed S: the random generator's seed, so a run can be replayed.
    std::optional<std::uint64_t> seed;
    // --data-dir DIR: where progress is kept; empty = the usual place.
    std::string dataDir;
    // --screenshot FILE: save the last frame as PNG; needs --frames.
    std::string screenshot;
    std::string frameLog;  // --frame-log FILE: one CSV line per frame
    std::string mode;      // classic, flip, pro, timer; empty = the home screen
    std::string autoplay;  // perfect, random; empty = none
    std::optional<std::pair<int, int>> windowSize;  // --window WxH: the first window's size
    std::string replay;                             // --replay FILE: play a recorded run
    std::string record;                             // --record FILE: write the run's replay there
    std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
};

// The options, or why the command line was refused.
struct ParseResult {
    // Meaningful only when `error` is empty.
    Options options;
    std::string error;  // empty when the command line is good
};

// Reads the arguments after the program name; refuses unknown or incomplete options.
ParseResult ParseArguments(const std::vector<std::string>& args);
// The --help text.
std::string Usage();

// Runs the program's `body` and returns its exit code; anything it throws ends the run with
// a one-line "highrise: <reason>" on `err` and exit code 1.
int RunGuarded(const std::function<int()>& body, std::ostream& err);

}  // namespace hr::app
