/*
 * Replays stored input files through the fuzz targets as ordinary tests, one test per target name.
 * The names come from a comma-separated build-time list, and each must also be found in the
 * registry returned by Targets(). The target then receives the bytes of its corpus files, followed
 * by those of its regression files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace hr::fuzz {
namespace {

namespace fs = std::filesystem;

// The targets fuzz/targets.cmake lists.
std::vector<std::string> Listed() {
    std::vector<std::string> names;
    std::string_view all = HIGHRISE_FUZZ_TARGETS;
    for (std::size_t start = 0; start <= all.size();) {
        // With no further comma find() returns npos, which min() cuts to the length. For "a,bc"
        // the second pass takes two characters from 2, and start becomes 5, past the length of 4,
        // which ends the loop.
        const std::size_t comma = std::min(all.find(',', start), all.size());
        names.emplace_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code, a folder that can't be opened gives an empty list instead of an
    // exception. A target without regressions therefore passes, while missing seeds are caught by
    // the caller's assertion.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.is_regular_file()) {
            files.push_back(e.path());
        }
    }
    // Directory order is unspecified; sorting makes each run replay the files in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, EverySeedAndEveryCrashOnceFoundRunsThroughTheTarget) {
    const std::string& name = GetParam();
    const auto& targets = Targets();
    const auto target = std::ranges::find(targets, name, &Target::name);
    ASSERT_NE(target, targets.end()) << name << " is listed but its source registers no target";
    Prepare();

    const fs::path root = HIGHRISE_FUZZ_DIR;
    const std::vector<fs::path> seeds = FilesIn(root / "corpus" / name);
    ASSERT_FALSE(seeds.empty()) << "no seeds in " << (root / "corpus" / name);
    std::vector<fs::path> inputs = seeds;
    const std::vector<fs::path> regressions = FilesIn(root / "regressions" / name);
    inputs.insert(inputs.end(), regressions.begin(), regressions.end());
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.string());
        std::ifstream in(input, std::ios::binary);
        // The stream buffer iterator copies raw bytes, whitespace included. An empty file gives
        // size 0, and data() may then be null.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        target->entry(bytes.data(), bytes.size());  // a crash or a failed check ends the test
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, FuzzReplay, ::testing::ValuesIn(Listed()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // The target name becomes part of the test name, so it must be unique
                             // and made of letters, digits or underscores.
                             return info.param;
                         });

}  // namespace
}  // namespace hr::fuzz
