/*
 * Stores clips in a cache folder and reads them back, checking that bad or outdated files are
 * never used in place of good samples. A clip is kept under a name and a generator number;
 * LoadOrMake reads the file if it is good, and otherwise calls the maker and writes the result
 * back. The tests count maker calls to tell the two paths apart. Each test has its own temporary
 * folder, and log capture starts before it.
 */
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/clip_cache.h"
#include "engine/core/log.h"
#include "tests/support/harness.h"

namespace hr {
namespace {

namespace fs = std::filesystem;

// The values run from -0.5 to 0.495 in a fixed pattern (-0.5, -0.315, -0.13 and so on), so two
// calls give equal clips and shifted or altered samples show up.
AudioClipPtr Tone(int channels) {
    std::vector<float> samples;
    for (int i = 0; i < 1000 * channels; ++i) {
        samples.push_back(0.5f * static_cast<float>((i * 37) % 200 - 100) / 100.0f);
    }
    return AudioClip::FromSamples(samples, channels, 22050, "tone");
}

class ClipCacheTest : public ::testing::Test {
protected:
    void SetUp() override { test::CaptureLog(); }
    // Declared before the cache because the cache's path is built from it, and members are
    // initialised in order of declaration.
    test::TempDir dir_{"highrise-clips"};
    ClipCache cache_{dir_ / "highrise"};  // made when first written
};

TEST_F(ClipCacheTest, AKeptClipReadsBackUnderItsOwnKeyOnly) {
    const AudioClipPtr stereo = Tone(2);
    ASSERT_TRUE(cache_.Store("tone", 1, *stereo));
    const AudioClipPtr back = cache_.Load("tone", 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Pcm16(), stereo->Pcm16());
    EXPECT_EQ(back->Channels(), 2);
    EXPECT_EQ(back->SampleRate(), 22050);
    EXPECT_EQ(cache_.Load("tone", 2), nullptr) << "made by another generator";

    // A new generator's copy replaces the old one's file.
    ASSERT_TRUE(cache_.Store("tone", 2, *Tone(1)));
    EXPECT_FALSE(fs::exists(cache_.PathFor("tone", 1)));
    EXPECT_EQ(cache_.Load("tone", 2)->Channels(), 1);
    // A different generator number is a plain miss and is not logged as a damaged file.
    EXPECT_EQ(Log::Count("making it again"), 0u);
}

TEST_F(ClipCacheTest, ADamagedFileIsIgnoredAndMadeAgain) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
    };
    // Each change is made to a freshly stored good file. Flipping one bit with ^= is certain to
    // alter the byte, whatever it held.
    const Case cases[] = {
        {"cut inside the header", [](std::string& b) { b.resize(20); }},
        {"cut inside the samples", [](std::string& b) { b.resize(b.size() - 3); }},
        {"a sample changed", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
        {"another kind of file", [](std::string& b) { b[0] = 'X'; }},
        {"bytes added", [](std::string& b) { b += "junk"; }},
        {"an impossible channel count", [](std::string& b) { b[16] = 7; }},
    };
    const AudioClipPtr tone = Tone(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(cache_.Store("tone", 9, *tone));
        const fs::path path = cache_.PathFor("tone", 9);
        std::string bytes;
        {
            // The inner block closes the reader before the same file is truncated and rewritten.
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.damage(bytes);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

        // Otherwise the message from an earlier case would satisfy the check below.
        Log::ClearCaptured();
        int made = 0;
        const AudioClipPtr again = cache_.LoadOrMake("tone", 9, [&] {
            ++made;
            return tone;
        });
        EXPECT_EQ(made, 1);
        EXPECT_EQ(again, tone);
        EXPECT_TRUE(Log::Contains("making it again"));
        const AudioClipPtr reread = cache_.Load("tone", 9);
        ASSERT_NE(reread, nullptr) << "the good copy was written back";
        EXPECT_EQ(reread->Pcm16(), tone->Pcm16());
    }
    // The last case left a repaired file behind, so this call must not reach the maker.
    int made = 0;
    cache_.LoadOrMake("tone", 9, [&] {
        ++made;
        return tone;
    });
    EXPECT_EQ(made, 0) << "a good copy is read, not made";
}

TEST_F(ClipCacheTest, AKeptClipLetsItsSamplesGoAndReadsThemBackWhenAsked) {
    const AudioClipPtr tone = Tone(2);
    ASSERT_TRUE(cache_.Store("tone", 3, *tone));
    int made = 0;
    const AudioClipPtr kept = cache_.LoadOrMake("tone", 3, [&] {
        ++made;
        return tone;
    });
    kept->ReleasePcm();
    EXPECT_FALSE(kept->HasPcm());
    EXPECT_EQ(kept->FrameCount(), tone->FrameCount()) << "its length stays known";
    EXPECT_EQ(kept->Pcm16(), tone->Pcm16()) << "read from the file";
    EXPECT_EQ(made, 0);

    const AudioClipPtr plain = cache_.Load("tone", 3);
    // Comparing the samples above read them back into memory, so they are released again before
    // the file is removed; otherwise nothing would need rereading.
    kept->ReleasePcm();
    plain->ReleasePcm();
    fs::remove(cache_.PathFor("tone", 3));
    EXPECT_EQ(kept->Pcm16(), tone->Pcm16()) << "made again once the file has gone";
    EXPECT_EQ(made, 1);
    EXPECT_EQ(plain->Pcm16(), std::vector<std::int16_t>(tone->Pcm16().size(), 0))
        << "with nothing to make it, the same length of silence";
    EXPECT_TRUE(Log::Contains("could not be read again"));

    tone->ReleasePcm();
    EXPECT_TRUE(tone->HasPcm()) << "a clip that cannot read its samples again keeps them";
}

}  // namespace
}  // namespace hr
