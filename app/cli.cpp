/*
 * Turns the program's arguments into an Options value, or into the one message that says why they
 * were refused, and guards the program's body against exceptions. ParseArguments walks the
 * arguments once from left to right and stops at the first bad one; rules that involve two options
 * are checked after the walk. Main prints the message with the Usage text and exits with code 2,
 * while RunGuarded turns anything thrown later into code 1.
 */
#include "app/cli.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "engine/platform/settings.h"

namespace hr::app {
namespace {
// Past any display there is (and past what a GL drawable may be).
constexpr int MAX_WINDOW_SIDE = 16384;

// Accepts the text only when all of it is one number that fits T. For a long, "60" and "-5" pass,
// while "", " 60", "+60", "60s" and an overflowing number fail. Callers must not use `out` after a
// false result: "60s" has already stored 60 in it.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    if (text.empty()) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// "TimeServerUrl, ..., PlatformIds, PlatformIds.<name>".
std::string KnownSettings() {
    std::string out;
    for (std::string_view key : Settings::Keys()) {
        // The separator follows each key because the PlatformIds.<name> form always closes the
        // list.
        out += std::string(key) + ", ";
    }
    return out + "PlatformIds.<name>";
}
}  // namespace

// The text is kept by hand: an option added to ParseArguments shows up here only when it is
// written in too.
std::string Usage() {
    return "usage: highrise [options]\n"
           "  (no options)              open the window and play\n"
           "  --headless --frames N     run the game loop without window or sound, print a JSON "
           "line\n"
           "  --screenshot FILE --frames N   render N frames in a window and save the last as PNG\n"
           "  --mode classic|flip|pro|timer  start a run of that mode at once\n"
           "  --autoplay perfect|random      play by itself through the normal input path\n"
           "  --seed S                  seed of the random generator\n"
           "  --replay FILE             play a recorded run (with --headless: print its JSON "
           "line)\n"
           "  --record FILE             write the replay of the run played to FILE\n"
           "  --data-dir DIR            where progress and settings data are kept\n"
           "  --set KEY=VALUE           override a setting for this run\n"
           "  --verbose                 also print what the game does (info lines)\n"
           "  --window WxH              open the window at that size, e.g. 1920x1080\n"
           "  --frame-log FILE          a CSV line per frame: number, work time (us), reload\n"
           "  --help, --version\n";
}

ParseResult ParseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result with the message set. Options read before the bad one are still
    // in it, so callers look at `error` first.
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves `i` onto it, so the loop does
        // not read it again as an option. An argument that starts with "--" is not taken: in
        // "--record --headless" the file name counts as missing. A single dash passes, so
        // "--frames -5" reaches the number check.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still wins over the
            // help text.
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v) || !ParseNumber(v, n) || n < 0) {
                return fail("--frames needs a whole number of frames, 0 or more");
            }
            o.frames = n;
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            if (!value(v) || !ParseNumber(v, s)) {
                return fail("--seed needs a whole number");
            }
            o.seed = s;
        } else if (a == "--data-dir") {
            // An empty directory is refused because an empty string stands for "not given" in
            // Options.
            if (!value(o.dataDir) || o.dataDir.empty()) {
                return fail("--data-dir needs a directory");
            }
        } else if (a == "--screenshot") {
            if (!value(o.screenshot) || o.screenshot.empty()) {
                return fail("--screenshot needs a file name");
            }
        } else if (a == "--frame-log") {
            if (!value(o.frameLog) || o.frameLog.empty()) {
                return fail("--frame-log needs a file name");
            }
        } else if (a == "--mode") {
            if (!value(v) || (v != "classic" && v != "flip" && v != "pro" && v != "timer")) {
                return fail("--mode must be classic, flip, pro or timer");
            }
            o.mode = v;
        } else if (a == "--autoplay") {
            if (!value(v) || (v != "perfect" && v != "random")) {
                return fail("--autoplay must be perfect or random");
            }
            o.autoplay = v;
        } else if (a == "--window") {
            // For "1920x1080" x is 4, giving "1920" and "1080". A second x, as in "800x600x2",
            // stays in the height and fails there.
            const auto x = value(v) ? v.find('x') : std::string::npos;
            int w = 0;
            int h = 0;
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < 1 || h < 1 || w > MAX_WINDOW_SIDE ||
                h > MAX_WINDOW_SIDE) {
                return fail("--window needs WIDTHxHEIGHT in pixels, e.g. 1920x1080");
            }
            o.windowSize = std::make_pair(w, h);
        } else if (a == "--replay") {
            if (!value(o.replay) || o.replay.empty()) {
                return fail("--replay needs a file name");
            }
        } else if (a == "--record") {
            if (!value(o.record) || o.record.empty()) {
                return fail("--record needs a file name");
            }
        } else if (a == "--set") {
            // Split at the first '=', so "A=b=c" gives key "A" and value "b=c". "A=" passes on an
            // empty value for Settings::Check to judge.
            const auto eq = value(v) ? v.find('=') : std::string::npos;
            if (eq == std::string::npos || eq == 0) {
                return fail("--set needs KEY=VALUE");
            }
            std::string key = v.substr(0, eq);
            std::string setting = v.substr(eq + 1);
            if (!Settings::IsKey(key)) {
                return fail("unknown setting " + key + "; the settings are " + KnownSettings());
            }
            if (const std::string problem = Settings::Check(key, setting); !problem.empty()) {
                return fail("--set " + key + ": " + problem);
            }
            // Repeated --set options are all kept, in order; the moves come last because the
            // messages above still need the key.
            o.settings.emplace_back(std::move(key), std::move(setting));
        } else {
            return fail("unknown option: " + a);
        }
    }
    // Checked after the loop, since options may come in any order.
    if (o.headless && !o.screenshot.empty()) {
        return fail("--headless and --screenshot cannot be used together");
    }
    if (!o.replay.empty() && (!o.mode.empty() || !o.autoplay.empty())) {
        return fail("--replay plays the recorded run's mode and taps: no --mode or --autoplay");
    }
    if (!o.screenshot.empty() && !o.frames) {
        return fail("--screenshot needs --frames N");
    }
    return r;
}

int RunGuarded(const std::function<int()>& body, std::ostream& err) {
    // Holds a copy of the message, because the exception is gone once its handler ends and the
    // line is written after that.
    std::string reason;
    try {
        return body();
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown error";
    }
    // One line, whatever the reason's text holds.
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    err << "highrise: " << reason << "\n";
    return 1;
}

}  // namespace hr::app
