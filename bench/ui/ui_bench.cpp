// Per-frame cost of the UI on a busy screen: 60 labels and 40 images, laid out, hit-tested
// and turned into a draw list, and the heap allocations that takes once nothing changes.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace {
// Builds one fixed screen of cards and labels, then times frames over it in three ways: untouched,
// with every text replaced, and with every colour changed. The replaced global allocation
// operators add to this counter, whichever code calls them. Each benchmark makes its own Screen,
// reads the counter before its loop and again after it, and divides the difference by the
// iterations. Setup before the first reading therefore stays out of the figure.
std::atomic<long> g_allocations{0};
}  // namespace

// Counting every allocation of the process.
void* operator new(std::size_t size) {
    // Relaxed order is enough, since no other data is published through the counter. The attempt
    // is counted even if malloc then fails.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like running out of memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    // Forwarding means an array allocation is counted once, in the single-object form.
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // This form reports failure by returning null instead of throwing.
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// Memory from the operators above comes from malloc, so each delete form must release it with
// free. Releases are not counted.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace hr;

// A shop-like screen: a grid of 40 cards (sliced frame, some with a radial timer) and 60
// labels: titles with outlines, prices with coin icons, coloured spans.
struct Screen {
    // The pointers below refer to objects made through this world. Being declared first, it is
    // destroyed last.
    World world;
    UiSystem* ui = nullptr;
    std::vector<Label*> labels;
    std::vector<Image*> images;

    Screen() {
        world.SetScreenSize(1080, 1920);
        auto sheetTexture = std::make_shared<Texture2D>(64, 32);
        std::vector<SpritePtr> sheet;
        for (int i = 0; i < 2; ++i) {
            auto s = std::make_shared<Sprite>();
            s->texture = sheetTexture;
            // Splits the 64x32 sheet into two 32x32 sprites, starting at x = 0 and x = 32.
            s->rect = {32.0f * i, 0.0f, 32.0f, 32.0f};
            sheet.push_back(s);
        }
        // Installed before any label is made, so the sprite tags in their texts have a sheet to
        // refer to.
        Label::SetDefaultSpriteSheet(sheet);
        auto frameTexture = std::make_shared<Texture2D>(48, 48);
        auto frame = Sprite::Whole(frameTexture);
        // Borders of 16 on a 48x48 texture leave a 16x16 centre.
        frame->border = {16.0f, 16.0f, 16.0f, 16.0f};

        GameObject& root = world.CreateObject("Canvas");
        root.AddComponent<Canvas>();
        ui = world.GetSystem<UiSystem>();
        for (int i = 0; i < 40; ++i) {
            GameObject& card = world.CreateObject("Card", &root.transform());
            RectTransform& rt = card.AddComponent<RectTransform>();
            rt.SetSizeDelta({160.0f, 120.0f});
            // Four columns 180 apart and ten rows 130 apart; the integer division picks the row.
            // Card 39 is column 3, row 9, at (270, -610).
            rt.SetAnchoredPosition({-270.0f + 180.0f * (i % 4), 560.0f - 130.0f * (i / 4)});
            Image& img = card.AddComponent<Image>();
            img.SetSprite(frame);
            img.SetSliced(i % 2 == 0);
            // Eight cards get the radial fill: 0, 10, 20 and 30 are also sliced, while 5, 15, 25
            // and 35 are not.
            if (i % 5 == 0) {
                img.SetFillMethod(FillMethod::Radial360);
                img.SetFillAmount(0.4f);
            }
            images.push_back(&img);
        }
        for (int i = 0; i < 60; ++i) {
            GameObject& go = world.CreateObject("Label", &root.transform());
            RectTransform& rt = go.AddComponent<RectTransform>();
            rt.SetSizeDelta({300.0f, 60.0f});
            // Each label sits 20 lower than the one before and cycles through three columns, so
            // label 59 lands at (200, -580). At 300 wide and 60 high, neighbours overlap.
            rt.SetAnchoredPosition({-200.0f + 200.0f * (i % 3), 600.0f - 20.0f * i});
            Label& label = go.AddComponent<Label>();
            label.SetFontSize(28.0f);
            // Twenty labels of each kind: label 3 reads "SKIN 3", label 4 a sprite and 400, label
            // 5 a coloured 185.
            switch (i % 3) {
                case 0:
                    label.SetText("SKIN " + std::to_string(i));
                    label.SetOutlineWidth(2.0f);
                    break;
                case 1:
                    label.SetText("<sprite=0> " + std::to_string(100 * i));
                    break;
                default:
                    label.SetText("BEST <color=#FFD700FF>" + std::to_string(i * 37) + "</color>");
                    break;
            }
            labels.push_back(&label);
        }
        Frame();  // first layout and mesh build
    }

    // What the UI does in one windowed frame: PreUpdate (layout, presses), then Render (layout
    // again and the draw list).
    void Frame() {
        ui->PreUpdate(world);
        ui->BuildDrawList(world);
    }
};

// The ten extra frames run before the counter is read, so buffer growth during them is not charged
// to the steady state.
void BM_UnchangedScreen(benchmark::State& state) {
    Screen screen;
    for (int i = 0; i < 10; ++i) {
        screen.Frame();  // vectors reach their working size
    }
    const long before = g_allocations.load();
    for (auto _ : state) {
        screen.Frame();
        // Makes the result count as used, so the compiler cannot drop the work that produced it.
        benchmark::DoNotOptimize(screen.ui->DrawList().vertices.data());
    }
    // Taken before the counters are filled in, as adding entries to that map can allocate too.
    const long allocations = g_allocations.load() - before;
    const UiDrawList& list = screen.ui->DrawList();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["vertices"] = static_cast<double>(list.vertices.size());
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_UnchangedScreen)->Unit(benchmark::kMicrosecond);

// Every label gets new text every frame (the worst case: counters ticking everywhere).
void BM_AllTextsChanging(benchmark::State& state) {
    Screen screen;
    // Both sets of strings are built before the loop, so making them adds neither time nor
    // allocations to the figure.
    std::vector<std::string> texts[2];
    for (std::size_t i = 0; i < screen.labels.size(); ++i) {
        texts[0].push_back("<sprite=0> " + std::to_string(1000 + i));
        texts[1].push_back("<sprite=0> " + std::to_string(2000 + i));
    }
    int flip = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        // The first pass uses set 1, then the sets alternate. Label 0 goes from 2000 to 1000 and
        // back, so each SetText brings a different text of the same length.
        flip ^= 1;
        for (std::size_t i = 0; i < screen.labels.size(); ++i) {
            screen.labels[i]->SetText(texts[flip][i]);
        }
        screen.Frame();
        benchmark::DoNotOptimize(screen.ui->DrawList().vertices.data());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllTextsChanging)->Unit(benchmark::kMicrosecond);

// Colours tweened on every label and image (fades), without text changes.
void BM_AllColoursChanging(benchmark::State& state) {
    Screen screen;
    float t = 0.0f;
    const long before = g_allocations.load();
    for (auto _ : state) {
        // Climbs by 0.01 a frame and drops to 0.1 once past 0.9, so consecutive frames never get
        // the same value.
        t = t > 0.9f ? 0.1f : t + 0.01f;
        for (Label* l : screen.labels) {
            // Labels change in alpha, while the images below change in red and stay at alpha 1.
            l->SetColor(glm::vec4(1.0f, 1.0f, 1.0f, t));
        }
        for (Image* img : screen.images) {
            img->SetColor(glm::vec4(t, 1.0f, 1.0f, 1.0f));
        }
        screen.Frame();
        benchmark::DoNotOptimize(screen.ui->DrawList().vertices.data());
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) /
                                         static_cast<double>(state.iterations());
}
BENCHMARK(BM_AllColoursChanging)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which runs the benchmarks registered above and handles the library's command-line
// options.
BENCHMARK_MAIN();
