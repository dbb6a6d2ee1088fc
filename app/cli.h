#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hr::app {

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    std::optional<long> frames;
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string screenshot;
    std::string frameLog;  // --frame-log FILE: one CSV line per frame
    std::string mode;      // classic, flip, pro, timer; empty = the home screen
    std::string autoplay;  // perfect, random; empty = none
    std::vector<std::pair<std::string, std::string>> settings;  // --set key=value
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseArguments(const std::vector<std::string>& args);
std::string Usage();

}  // namespace hr::app
