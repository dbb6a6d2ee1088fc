#pragma once

// One fuzz target: HR_FUZZ_TARGET(name) { ... } takes the input as `data`/`size`. Built for
// libFuzzer (HR_FUZZ_LIBFUZZER) it is the program's LLVMFuzzerTestOneInput; built into the
// tests it registers under its name, so that the corpus replay runs the very same code.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace hr::fuzz {

// A target's body: runs one input.
using Entry = void (*)(const std::uint8_t* data, std::size_t size);

// A registered target, for the corpus replay in the tests.
struct Target {
    // The name given to HR_FUZZ_TARGET, which names its corpus folder too.
    std::string name;
    // Its body.
    Entry entry;
};

// Every target linked into this program, in no particular order.
std::vector<Target>& Targets();

// Adds a target to Targets(); the value only lets a static initialiser call it.
inline bool Register(const char* name, Entry entry) {
    Targets().push_back({name, entry});
    return true;
}

// Quiets the log, whose warnings would otherwise be most of the work.
void Prepare();

// The input as text, for targets that parse text.
inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace hr::fuzz

// A broken promise of the code under test: stop here, so the input is kept as a crash.
#define HR_FUZZ_CHECK(condition)                                                         \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "fuzz check failed at %s:%d: %s\n", __FILE__, __LINE__, \
                         #condition);                                                    \
            std::abort();                                                                \
        }                                                                                \
    } while (false)

#ifdef HR_FUZZ_LIBFUZZER
#define HR_FUZZ_TARGET(name)                                                            \
    static void FuzzOne_##name(const std::uint8_t* data, std::size_t size);             \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        static const bool prepared = (::hr::fuzz::Prepare(), true);                     \
        (void)prepared;                                                                 \
        FuzzOne_##name(data, size);                                                     \
        return 0;                                                                       \
    }                                                                                   \
    static void FuzzOne_##name(const std::uint8_t* data, std::size_t size)
#else
#define HR_FUZZ_TARGET(name)                                                            \
    static void FuzzOne_##name(const std::uint8_t* data, std::size_t size);             \
    static const bool registered_##name = ::hr::fuzz::Register(#name, &FuzzOne_##name); \
    static void FuzzOne_##name(const std::uint8_t* data, std::size_t size)
#endif
