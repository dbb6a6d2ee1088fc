// The end of a run: the result screen and the second-chance offer.
#include "engine/audio/audio_source.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/platform/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "game/content/sound_bank.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_style.h"
#include "game/core/game_controller.h"
#include "game/services/game_environment.h"
#include "game/services/share_screenshot.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

constexpr glm::vec2 TOP_LEFT{0.0f, 1.0f};
constexpr glm::vec2 TOP{0.5f, 1.0f};
// Used as a pivot as well as an anchor: x then measures to an item's left edge and y to its
// middle.
constexpr glm::vec2 LEFT_MIDDLE{0.0f, 0.5f};

// A light veil: the finished tower stays in view behind the scores.
constexpr glm::vec4 RESULT_VEIL{0.04f, 0.08f, 0.18f, 0.25f};
constexpr glm::vec4 RING_TRACK{0.88f, 0.91f, 0.95f, 1.0f};
// A new best: a gold ribbon and gold and white sparks.
constexpr glm::vec4 NEW_BEST_GOLD{1.0f, 0.74f, 0.12f, 1.0f};
constexpr int BURST_SPARKS = 16;
constexpr float SPARK_SIZE = 64.0f;
constexpr float FANFARE_VOLUME = 0.9f;

// The ribbon, the new best banner's size and the origin of the sparks are all taken from here, so
// they move together.
constexpr UiPlace BANNER_PLACE{{0.0f, -230.0f}, {560.0f, 116.0f}, TOP};

// Sparks that fly out from behind the banner, under everything else of the screen.
void BuildNewBestBurst(UIController& ui, Transform& root) {
    // A node of one unit at the ribbon's middle. The sparks are placed at its zero point, so they
    // start out hidden behind the ribbon.
    GameObject& burst = UiStyle::Node(root, "New Best Burst",
                                      {BANNER_PLACE.position, {1.0f, 1.0f}, BANNER_PLACE.anchor});
    BurstEffect& effect = burst.AddComponent<BurstEffect>();
    // Half the ribbon is 280 wide, so this radius reaches 50 past either end of it.
    effect.Radius = 330.0f;
    for (int i = 0; i < BURST_SPARKS; ++i) {
        // Even numbers are gold and odd ones white, which makes eight of each.
        Image& spark = UiStyle::Box(burst.transform(), "Spark " + std::to_string(i),
                                    {{0.0f, 0.0f}, glm::vec2(SPARK_SIZE)},
                                    i % 2 == 0 ? NEW_BEST_GOLD : UiStyle::TEXT, false);
        spark.SetSprite(UiStyle::StarIcon());
        // Each spark is switched off by itself, while the burst object that carries the effect
        // stays active.
        spark.gameObject().SetActive(false);
    }
    ui.Result.NewBestBurst = &burst;
}

// Over the "GAME OVER" ribbon, so it pops with it; the fanfare plays as it lands.
void BuildNewBest(UIController& ui, Transform& root, Image& banner) {
    // As a child of the ribbon with the same size and no offset, it covers the "GAME OVER" text
    // completely. It therefore has to stay hidden unless the run set a new best.
    Image& best = UiStyle::Banner(banner.transform(), "New Best Banner", "NEW BEST!",
                                  {{0.0f, 0.0f}, BANNER_PLACE.size}, NEW_BEST_GOLD);
    best.gameObject().SetActive(false);
    ui.Result.NewBestBanner = &best.gameObject();

    // The sound has its own object under the screen's root. On the new best banner it would sit on
    // an object that starts inactive.
    GameObject& sound = UiStyle::Node(root, "New Best Fanfare", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    AudioSource& fanfare = sound.AddComponent<AudioSource>();
    fanfare.SetClip(SoundBank::NewBestFanfare());
    fanfare.SetVolume(FANFARE_VOLUME);
    fanfare.SetLoop(false);
    ui.Result.NewBestSound = &fanfare;
}

void BuildCoinRow(UIController& ui, Transform& root) {
    // Anchored to the screen's corner but held by the middle of its left edge: it starts 24 from
    // the left and spans 30 to 114 below the top.
    Image& chip =
        UiStyle::Box(root, "Result Coins Chip",
                     {{24.0f, -72.0f}, {360.0f, 84.0f}, TOP_LEFT, LEFT_MIDDLE}, UiStyle::DARK);
    // The two counts sit on the chip: the balance counting up, the run's coins counting down.
    Label& total = UiStyle::Text(
        chip.transform(), "Result Total Coins", "<sprite=0>0", UiStyle::BODY_SIZE,
        {{24.0f, 0.0f}, {190.0f, 64.0f}, LEFT_MIDDLE, LEFT_MIDDLE}, UiStyle::COIN_TEXT);
    total.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    Label& added = UiStyle::Text(chip.transform(), "Result Added Coins", "  +0", UiStyle::BODY_SIZE,
                                 {{214.0f, 0.0f}, {130.0f, 64.0f}, LEFT_MIDDLE, LEFT_MIDDLE},
                                 UiStyle::SUCCESS);
    added.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    ui.Result.ResultTotalCoins = &total;
    ui.Result.ResultAddedCoins = &added;
}

// Tells the player where a shared picture went, in the dialog overlay.
class ShareNotice : public ComponentOf<ShareNotice> {
public:
    // Both references are filled in by BuildSharing after the component has been added. Awake does
    // not touch them, and Tell checks them when it runs.
    ObjectRef<UIController> ui;
    ObjectRef<ShareScreenshot> share;

    void Awake() override {
        // The event belongs to the ShareScreenshot class, not to one object, and the handler
        // captures this. The subscription must be kept, because it is what ties the handler to
        // this component's life.
        done_ = ShareScreenshot::OnTakenScreenshotDone.Subscribe([this] { Tell(); });
    }
    // Ends the subscription with the component; otherwise a later screenshot would call a handler
    // whose object is gone.
    void OnDestroy() override { done_.Reset(); }

private:
    // Runs once a screenshot attempt is done, successful or not. The presence of a last shared
    // path decides which of the two messages is shown.
    void Tell() {
        UIController* u = ui.Get();
        ShareScreenshot* s = share.Get();
        if (u == nullptr || s == nullptr) {
            return;
        }
        u->ShowMessage(s->LastSharedPath() ? "PICTURE SAVED IN PICTURES/HIGHRISE, TEXT COPIED"
                                           : "NO PICTURE COULD BE TAKEN");
    }
    Subscription done_;
};

// The share control's text: the run's score, in the player's words.
std::string ShareText() {
    return "I stacked " + std::to_string(GameController::Get().CurrentScore()) +
           " floors in Highrise!";
}

// The sharing object and the watermark hang on the canvas, not on the result screen, so they do
// not go inactive with it. The returned component is what the share button calls.
ShareScreenshot& BuildSharing(UIController& ui, Transform& canvas) {
    GameObject& obj = UiStyle::Node(canvas, "Share Screenshot", {{0.0f, 0.0f}, {1.0f, 1.0f}});
    ShareScreenshot& share = obj.AddComponent<ShareScreenshot>();
    share.StorePageLink = GameEnvironment::Get().settings().StorePageLink();
    // The mark that the shared picture carries, along its bottom edge, clear of the result
    // screen's banner and buttons.
    Label& mark =
        UiStyle::Text(canvas, "Share Watermark", "<sprite=0> HIGHRISE", UiStyle::BODY_SIZE,
                      {{0.0f, 48.0f}, {360.0f, 70.0f}, {0.5f, 0.0f}}, UiStyle::COIN_TEXT);
    // The mark starts hidden, and ShareScreenshot gets the handle to it so that it can be brought
    // up for the picture.
    share.OnScreenWatermark = &mark.gameObject();
    mark.gameObject().SetActive(false);
    ShareNotice& notice = obj.AddComponent<ShareNotice>();
    notice.ui = &ui;
    notice.share = &share;
    return share;
}

// Lays out the score card and the buttons under it as one block, so that both can be moved or
// switched through MainResult. PLAY AGAIN calls ShowInterstitialAd and does not start a run from
// here itself.
void BuildMainBlock(UIController& ui, Transform& root, ShareScreenshot& share) {
    GameObject& main = UiStyle::Node(root, "Main Result", {{0.0f, -40.0f}, {600.0f, 780.0f}});
    Transform& block = main.transform();
    // In the block the card spans -190 to 370, which leaves the space below -190 to the buttons.
    // The texts inside are anchored to the card's top, so their offsets count down from there.
    Image& card = UiStyle::Card(block, "Result Card", {{0.0f, 90.0f}, {600.0f, 560.0f}});
    Transform& c = card.transform();
    UiStyle::Text(c, "Score Heading", "SCORE", UiStyle::SMALL_SIZE,
                  {{0.0f, -60.0f}, {520.0f, 44.0f}, TOP}, UiStyle::TEXT_SOFT);
    ui.Result.ResultScore =
        &UiStyle::Text(c, "Result Score", "0", UiStyle::SCORE_SIZE,
                       {{0.0f, -190.0f}, {540.0f, 190.0f}, TOP}, UiStyle::TEXT_DARK);
    Image& line = UiStyle::Box(c, "Divider", {{0.0f, -310.0f}, {480.0f, 4.0f}, TOP},
                               UiStyle::PANEL_LINE, false);
    (void)line;
    ui.Result.ResultBestScore =
        &UiStyle::Text(c, "Result Best Score", "best 0", UiStyle::HEADING_SIZE,
                       {{0.0f, -390.0f}, {520.0f, 90.0f}, TOP}, UiStyle::PRIMARY);
    UiStyle::Text(c, "Best Hint", "of this mode", UiStyle::SMALL_SIZE,
                  {{0.0f, -460.0f}, {520.0f, 40.0f}, TOP}, UiStyle::TEXT_SOFT);

    // Under the card: play again, then home and share side by side.
    UiStyle::MakeButton(block, "Restart Button", "PLAY AGAIN", {{0.0f, -270.0f}, UiStyle::BUTTON},
                        UiStyle::SUCCESS,
                        UiStyle::Call(ui, [](UIController& u) { u.ShowInterstitialAd(); }));
    // Opens scene 0 at once, without the question that HOME on the pause screen asks, since the
    // run is already over.
    UiStyle::IconButton(block, "Home Button", UiStyle::HomeIcon(),
                        {{-80.0f, -400.0f}, glm::vec2(UiStyle::ICON_BUTTON)}, UiStyle::PRIMARY,
                        UiStyle::Call(ui, [](UIController& u) { u.OpenScene(0); }));
    UiStyle::IconButton(
        block, "Share Button", UiStyle::ShareIcon(),
        {{80.0f, -400.0f}, glm::vec2(UiStyle::ICON_BUTTON)}, UiStyle::VIOLET,
        UiStyle::Call(share, [](ShareScreenshot& s) { s.ShareScreenshotWithText(ShareText()); }));
    // BuildReplayBanner looks this button up by its name under MainResult, so renaming it here
    // means changing the name there too.
    UiStyle::MakeButton(block, "Replay Button", "REPLAY", {{0.0f, -520.0f}, UiStyle::SMALL_BUTTON},
                        UiStyle::PRIMARY,
                        UiStyle::Call(ui, [](UIController& u) { u.ReplayLastRun(); }));
    ui.Result.MainResult = &main;
}

}  // namespace

// The order of these steps matters. The veil and the sparks come before the ribbon so that they
// lie behind it, the sharing object must exist before the block whose button calls it, and the new
// best banner needs the ribbon as its parent.
void BuildResultScreens(World& /*world*/, UIController& ui, Transform& canvas) {
    GameObject& root = UiStyle::Fill(canvas, "Result UI");
    root.AddComponent<ScreenPanel>();
    UiStyle::Backdrop(root.transform(), "Result Veil", RESULT_VEIL);
    BuildNewBestBurst(ui, root.transform());
    Image& banner = UiStyle::Banner(root.transform(), "Result Banner", "GAME OVER", BANNER_PLACE);
    BuildCoinRow(ui, root.transform());
    ShareScreenshot& share = BuildSharing(ui, canvas);
    BuildMainBlock(ui, root.transform(), share);
    BuildNewBest(ui, root.transform(), banner);
    ui.Result.ResultBanner = &banner.gameObject();
    ui.Result.ResultUIRoot = &root;
    // Switched off last, once every part is built and handed over.
    root.SetActive(false);
}

void BuildSecondChance(World& /*world*/, UIController& ui, Transform& canvas) {
    GameObject& root = UiStyle::Fill(canvas, "Second Chance UI");
    Transform& r = root.transform();
    // The backdrop fades in over the whole screen while the card pops.
    ScreenPanel& overlay = root.AddComponent<ScreenPanel>();
    // The panel is told apart what fades and what pops. The backdrop is a sibling of the card, so
    // the card's pop does not scale it.
    overlay.Backdrop = &UiStyle::Backdrop(r, "Second Chance Backdrop");
    Image& card = UiStyle::Card(r, "Second Chance Card", {{0.0f, 40.0f}, {600.0f, 820.0f}});
    overlay.Content = &card.gameObject();
    Transform& c = card.transform();
    Label& title =
        UiStyle::Text(c, "Second Chance Title", "SECOND CHANCE", UiStyle::HEADING_SIZE * 0.8f,
                      {{0.0f, -80.0f}, {540.0f, 90.0f}, TOP}, UiStyle::TEXT_DARK);
    title.SetWrap(false);
    // The title starts at the upper size and may shrink to the lower one; with wrapping off, that
    // is how it is kept within its 540 units.
    title.SetAutoSize(UiStyle::SMALL_SIZE, UiStyle::HEADING_SIZE * 0.8f);
    // BoxWidth repeats the width of the text's own box, so the two 500s have to be changed
    // together.
    UiStyle::Text(c, "Second Chance Hint", "Put the missed floor back and keep building?",
                  UiStyle::SMALL_SIZE, {{0.0f, -165.0f}, {500.0f, 80.0f}, TOP}, UiStyle::TEXT_SOFT)
        .gameObject()
        .AddComponent<BalancedLines>()
        .BoxWidth = 500.0f;

    // The ring empties clockwise over the five seconds of the offer.
    const UiPlace ringPlace{{0.0f, 40.0f}, {280.0f, 280.0f}};
    // The track and the ring use the same place and sprite. The track is built first and so shows
    // through wherever the ring has emptied.
    Image& track = UiStyle::Box(c, "Second Chance Track", ringPlace, RING_TRACK, false);
    track.SetSprite(UiStyle::Ring());
    Image& ring = UiStyle::Box(c, "Second Chance Timer", ringPlace, UiStyle::SUCCESS, false);
    ring.SetSprite(UiStyle::Ring());
    ring.SetFillMethod(FillMethod::Radial360);
    // The offer starts with a full ring; the controller gets the ring as SecondChanceTimerValue to
    // run it down.
    ring.SetFillAmount(1.0f);
    Image& play = UiStyle::Box(c, "Second Chance Icon", {{8.0f, 40.0f}, {110.0f, 110.0f}},
                               UiStyle::SUCCESS, false);
    play.SetSprite(UiStyle::PlayIcon());
    ui.SecondChance.SecondChanceTimerValue = &ring;

    StyledButton accept = UiStyle::MakeButton(
        c, "Continue Button", "CONTINUE", {{0.0f, -200.0f}, UiStyle::BUTTON}, UiStyle::SUCCESS,
        UiStyle::Call(ui, [](UIController& u) { u.GetSecondChance(); }));
    // Wide enough for its two words with room at either end.
    StyledButton decline = UiStyle::MakeButton(
        c, "Give Up Button", "NO THANKS", {{0.0f, -325.0f}, {340.0f, UiStyle::SMALL_BUTTON.y}},
        UiStyle::MUTED, UiStyle::Call(ui, [](UIController& u) { u.GiveUpOnSecondChance(); }));
    // The caption may grow to 1.2 times the small size or shrink to 0.7 of it, whichever the
    // button's 340 units allow.
    decline.caption->SetAutoSize(UiStyle::SMALL_SIZE * 0.7f, UiStyle::SMALL_SIZE * 1.2f);
    // The keys lead to the same two buttons as a press, so accepting and declining each have one
    // path through the controller.
    DialogButtons& keys = root.AddComponent<DialogButtons>();
    keys.DefaultButton = accept.button;
    keys.CancelButton = decline.button;
    ui.SecondChance.SecondChanceUIRoot = &root;
    root.SetActive(false);
}

}  // namespace hr
