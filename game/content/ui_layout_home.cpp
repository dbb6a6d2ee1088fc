// Boot panel, home screen, the (empty) skin shop and the local platform's leaderboard and
// achievement screens.
#include <array>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/list_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/content/ui_layout.h"
#include "game/content/ui_layout_dialogs.h"
#include "game/content/ui_style.h"
#include "game/core/game_controller.h"
#include "game/ui/leaderboard_screen.h"
#include "game/ui/popup_dialog_controller.h"
#include "game/ui/screen_panel.h"
#include "game/ui/ui_controller.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

// Anchors as fractions of the parent's rectangle, y up. From a right or top anchor a negative
// offset points inward.
constexpr glm::vec2 TOP_LEFT{0.0f, 1.0f};
constexpr glm::vec2 TOP_RIGHT{1.0f, 1.0f};
constexpr glm::vec2 TOP{0.5f, 1.0f};
constexpr glm::vec2 BOTTOM{0.5f, 0.0f};
constexpr glm::vec2 LEFT{0.0f, 0.5f};
constexpr glm::vec2 RIGHT{1.0f, 0.5f};
constexpr glm::vec4 BOOT_SKY{0.33f, 0.62f, 0.93f, 1.0f};
constexpr glm::vec4 CLEAR{0.0f};
constexpr glm::vec4 BADGE{0.92f, 0.22f, 0.27f, 1.0f};
// RISE gets its yellow from the tag in the text, so changing the label's own colour would affect
// HIGH alone.
constexpr const char* TITLE_TEXT = "HIGH\n<color=#FFD23FFF>RISE</color>";

// The game controller of the scene being built: a first build makes it in the same batch,
// so its Awake (which publishes Instance) has not run yet.
const GameController* FindController(World& world) {
    // The published instance is preferred; the search by object name covers the first build. That
    // search needs the object to exist already and to be called exactly "GameController". When
    // both fail the result is null, which callers have to handle.
    if (const GameController* gc = GameController::Instance()) {
        return gc;
    }
    const GameObject* obj = world.Find("GameController");
    return obj != nullptr ? obj->GetComponent<GameController>() : nullptr;
}

// The name and cost here are used when no mode data can be had; the colour always comes from here.
struct ModeLook {
    GameMode mode;
    const char* fallbackName;
    int fallbackCost;
    glm::vec4 color;
};

// Shared by the boot panel and the home screen. Because the place is fixed here, the title stands
// on the same spot in both.
Label& Title(Transform& parent) {
    Label& title = UiStyle::Text(parent, "Title", TITLE_TEXT, 150.0f,
                                 UiPlace{{0.0f, -250.0f}, {680.0f, 320.0f}, TOP});
    title.SetOutlineColor(glm::vec4(0.08f, 0.20f, 0.42f, 0.85f));
    title.SetOutlineWidth(5.0f);
    title.SetLineSpacing(0.9f);
    return title;
}

// A chip with a coin balance, left aligned so the number grows to the right.
Label& CoinChip(Transform& parent, const char* name, const UiPlace& place) {
    Image& chip = UiStyle::Box(parent, std::string(name) + " Chip", place, UiStyle::DARK);
    // The text box is 36 narrower and 10 lower than the chip: a chip of 250 by 80 leaves 214 by
    // 70, a margin of 18 at each end. A balance too long for that shrinks toward size 24 instead
    // of wrapping.
    Label& coins = UiStyle::Text(chip.transform(), name, "<sprite=0> 0", 42.0f,
                                 UiPlace{{0.0f, 0.0f}, place.size - glm::vec2(36.0f, 10.0f)});
    coins.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    coins.SetAutoSize(24.0f, 42.0f);
    coins.SetWrap(false);
    return coins;
}

// Covers the screen with an opaque sky and hands `ui` the panel and the label whose dots grow.
void BuildBoot(UIController& ui, Transform& canvas) {
    GameObject& boot = UiStyle::Fill(canvas, "Boot");
    boot.AddComponent<ScreenPanel>();
    // Nothing is under it to protect, so it lets presses through.
    UiStyle::Backdrop(boot.transform(), "Sky", BOOT_SKY).SetRaycastTarget(false);
    Title(boot.transform());
    // Left aligned in a box that starts where the centred words do, so the words stay in the
    // middle and the growing dots trail after them.
    Label& text = UiStyle::Text(boot.transform(), "Boot Text", "loading data...", 40.0f,
                                UiPlace{{0.0f, 220.0f}, {330.0f, 60.0f}, BOTTOM});
    // The label is created with its longest text so that this width can be measured, then measured
    // again without the dots. Say the widths are 300 and 280: the box becomes 308 wide and is
    // moved right by 14, so it starts at -140, and the 280 units of words run from -140 to 140,
    // centred. The 8 spare units keep the full text from just touching the box's edge.
    const float withDots = text.PreferredSize().x;
    text.SetText("loading data");
    const float words = text.PreferredSize().x;
    const float box = withDots + 8.0f;
    text.rectTransform().SetSizeDelta({box, 60.0f});
    text.rectTransform().SetAnchoredPosition({(box - words) * 0.5f, 220.0f});
    text.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    text.SetWrap(false);
    ui.Boot.BootloaderRoot = &boot;
    ui.Boot.BootloaderText = &text;
    boot.SetActive(false);
}

// Two rows of two above the bottom buttons, so the middle of the screen shows the tower.
void BuildModeButtons(World& world, UIController& ui, Transform& home) {
    // Every mode but Classic gets two buttons on the same spot, one to play and one to unlock, of
    // which one should be active at a time.
    GameObject& modes =
        UiStyle::Node(home, "Modes", UiPlace{{0.0f, 435.0f}, {680.0f, 250.0f}, BOTTOM});
    // May be null; the names and costs then come from the table below.
    const GameController* gc = FindController(world);
    auto modeData = [gc](GameMode mode) {
        return gc != nullptr ? gc->GetModeData(static_cast<int>(mode))
                             : std::optional<GameModeData>{};
    };
    // The order of this table does not place the buttons; the numeric value of each mode does.
    const std::array<ModeLook, 4> looks = {{{GameMode::Classic, "CLASSIC", 0, UiStyle::PRIMARY},
                                            {GameMode::Flip, "FLIP", 250, UiStyle::SUCCESS},
                                            {GameMode::Pro, "PRO", 500, UiStyle::VIOLET},
                                            {GameMode::Timer, "TIMER", 750, UiStyle::BANNER}}};
    const glm::vec2 size{320.0f, 110.0f};
    for (const ModeLook& look : looks) {
        const std::optional<GameModeData> data = modeData(look.mode);
        // Data from the game controller wins over the table. The name also goes into the names of
        // the button objects, so those follow the game's data too.
        const std::string name = data ? data->ModeName : look.fallbackName;
        const int cost = data ? data->ModeUnlockCost : look.fallbackCost;
        const GameMode mode = look.mode;
        // Slot 1 gives x 170 and y 65, the upper right; slot 2 gives x -170 and y -65, the lower
        // left. The formula has room for slots 0 to 3: a slot 4 would land on top of slot 2.
        const int slot = static_cast<int>(mode);  // two rows of two, in mode order
        const UiPlace place{{slot % 2 == 0 ? -170.0f : 170.0f, slot < 2 ? 65.0f : -65.0f}, size};
        StyledButton active = UiStyle::MakeButton(
            modes.transform(), name + " Mode", name, place, look.color,
            UiStyle::Call(ui, [mode](UIController& u) { u.StartNewGame(mode); }));
        // Leaves before the locked twin is made and before the playable button is hidden, so
        // Classic stays visible and needs no pointers in `ui.Home`.
        if (mode == GameMode::Classic) {
            continue;  // Classic is always there
        }
        // Pressing this one asks for confirmation through ConfirmUnlockMode and does not start a
        // game.
        StyledButton locked = UiStyle::MakeButton(
            modes.transform(), name + " Mode Locked", name + "\n<sprite=0> " + std::to_string(cost),
            place, UiStyle::MUTED,
            UiStyle::Call(ui, [mode](UIController& u) { u.ConfirmUnlockMode(mode); }));
        // Two lines beside the lock.
        locked.caption->SetWrap(false);
        locked.caption->SetAutoSize(20.0f, 36.0f);
        locked.caption->SetLineSpacing(0.95f);
        RectTransform& captionRect = RectTransform::Ensure(locked.caption->gameObject());
        captionRect.SetSizeDelta({220.0f, 100.0f});
        captionRect.SetAnchoredPosition({30.0f, 0.0f});
        GameObject& lock = UiStyle::Node(locked.object->transform(), "Lock",
                                         UiPlace{{42.0f, 0.0f}, {50.0f, 50.0f}, LEFT});
        Image& lockImage = lock.AddComponent<Image>();
        lockImage.SetSprite(UiStyle::LockIcon());
        // A mode the balance can pay for wears its own colour and a gold lock; one out of
        // reach stays grey.
        ButtonLook& affordable = locked.object->AddComponent<ButtonLook>();
        affordable.Face = locked.image;
        affordable.Caption = locked.caption;
        affordable.Icon = &lockImage;
        affordable.On = {look.color, UiStyle::TEXT, UiStyle::COIN_TEXT};
        // Takes the caption's and icon's colours as they are at this moment, so it has to run
        // before Set changes them; a colour given to either one later would not reach the Off
        // look.
        affordable.Off = {UiStyle::MUTED, locked.caption->Color(), lockImage.Color()};
        affordable.Set(false);
        // Locked until RefreshModeButtons finds the mode among the active ones.
        active.object->SetActive(false);
        // Timer is handled by the default branch. A further mode added to the table needs its own
        // case, or it would overwrite Timer's pointers.
        switch (mode) {
            case GameMode::Flip:
                ui.Home.FlipModeActiveButton = active.object;
                ui.Home.FlipModeInActiveButton = locked.object;
                break;
            case GameMode::Pro:
                ui.Home.ProModeActiveButton = active.object;
                ui.Home.ProModeInActiveButton = locked.object;
                break;
            default:
                ui.Home.TimerModeActiveButton = active.object;
                ui.Home.TimerModeInActiveButton = locked.object;
                break;
        }
    }
}

// The rewards left in the period, on the corner of the free-coins button: red while there
// are some, grey once they are used. Takes no presses, so the whole button stays tappable.
void FreeCoinsBadge(UIController& ui, GameObject& button) {
    // Anchored to the button's top right corner and moved 6 units inward both ways, so it hangs
    // partly over the edge.
    Image& badge = UiStyle::Box(button.transform(), "Free Coins Badge",
                                UiPlace{{-6.0f, -6.0f}, {46.0f, 46.0f}, TOP_RIGHT}, BADGE, false);
    badge.SetSprite(UiStyle::Circle());
    Label& left = UiStyle::Text(badge.transform(), "Free Coins Left", "", 30.0f,
                                UiPlace{{0.0f, 1.0f}, {46.0f, 46.0f}});
    left.SetWrap(false);
    // Sits on the label's object, not on the button's as for the modes. `ui.Home` is given the
    // label alone, and the look can be reached from there.
    ButtonLook& look = left.gameObject().AddComponent<ButtonLook>();
    look.Face = &badge;
    look.Caption = &left;
    look.On = {BADGE, UiStyle::TEXT, glm::vec4(1.0f)};
    look.Off = {UiStyle::MUTED, UiStyle::TEXT, glm::vec4(1.0f)};
    ui.Home.FreeCoinsLeft = &left;
}

// Lays out one icon button with a caption under it for each entry of a table, so adding an entry
// also means revisiting the spacing.
void BuildHomeButtons(UIController& ui, Transform& home) {
    GameObject& row =
        UiStyle::Node(home, "Home Buttons", UiPlace{{0.0f, 175.0f}, {700.0f, 170.0f}, BOTTOM});
    // `name` names the scene objects, while `caption` is the text the player sees.
    struct Entry {
        const char* name;
        const char* caption;
        SpritePtr icon;
        glm::vec4 color;
        std::function<void()> action;
    };
    // The leaderboard button always opens on the Classic board; the other modes are reached
    // through that screen's tabs.
    const std::array<Entry, 4> entries = {{
        {"Shop", "SKINS", UiStyle::ShopIcon(), UiStyle::WARNING,
         UiStyle::Call(ui, [](UIController& u) { u.ShowSkinShop(); })},
        {"Leaderboard", "RANKS", UiStyle::TrophyIcon(), UiStyle::VIOLET,
         UiStyle::Call(ui, [](UIController& u) { u.ShowLeaderboards(GameMode::Classic); })},
        {"Achievements", "AWARDS", UiStyle::StarIcon(), UiStyle::SUCCESS,
         UiStyle::Call(ui, [](UIController& u) { u.ShowAchievements(); })},
        {"Free Coins", "FREE", UiStyle::CoinIcon(), UiStyle::PRIMARY,
         UiStyle::Call(ui, [](UIController& u) { u.ShowDialog(DialogId::Ad); })},
    }};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // Gives -255, -85, 85 and 255, four places spread evenly about the row's middle. The
        // button and its caption share this x, so they stay aligned.
        const float x = -255.0f + 170.0f * static_cast<float>(i);
        StyledButton button =
            UiStyle::IconButton(row.transform(), e.name, e.icon,
                                UiPlace{{x, 25.0f}, {104.0f, 104.0f}}, e.color, e.action);
        // The badge is tied to the entry's name: renaming "Free Coins" in the table without
        // changing it here would leave out the badge and with it `ui.Home.FreeCoinsLeft`.
        if (std::string_view(e.name) == "Free Coins") {
            FreeCoinsBadge(ui, *button.object);
        }
        Label& caption = UiStyle::Text(row.transform(), std::string(e.name) + " Caption", e.caption,
                                       26.0f, UiPlace{{x, -55.0f}, {160.0f, 36.0f}});
        caption.SetWrap(false);
    }
}

// Unlike the boot panel and the shop, this screen gets no backdrop, so the scene behind it stays
// in view.
void BuildHome(World& world, UIController& ui, Transform& canvas) {
    GameObject& home = UiStyle::Fill(canvas, "Home Screen");
    home.AddComponent<ScreenPanel>();
    Transform& t = home.transform();
    ui.Home.HomeUIRoot = &home;

    ui.Home.HomeCoins =
        &CoinChip(t, "Home Coins", UiPlace{{24.0f, -24.0f}, {250.0f, 80.0f}, TOP_LEFT, TOP_LEFT});

    // No click action is passed; the ImageToggle added to the same object reports the presses
    // instead. The clear colour leaves just the icon visible.
    StyledButton sound =
        UiStyle::IconButton(t, "Sound Switch", UiStyle::SoundOnIcon(),
                            UiPlace{{-24.0f, -18.0f}, {92.0f, 92.0f}, TOP_RIGHT, TOP_RIGHT}, CLEAR);
    ImageToggle& toggle = sound.object->AddComponent<ImageToggle>();
    toggle.OnImageSprite = UiStyle::SoundOnIcon();
    toggle.OffImageSprite = UiStyle::SoundOffIcon();
    // The handler holds an ObjectRef and checks it on each change, so a toggle that outlives the
    // UI controller does nothing. The subscription is handed to Keep together with the button's
    // object.
    UiStyle::Keep(*sound.object,
                  toggle.OnValueChanged.Subscribe([ref = ObjectRef<UIController>(&ui)](bool on) {
                      if (UIController* u = ref.Get()) {
                          u->AudioStatus(on);
                      }
                  }));
    ui.Home.HomeAudioToggle = &toggle;
    // 104 units left of the sound switch, which is 92 wide, so 12 units remain between the two.
    BuildSettingsButton(ui, t, UiPlace{{-128.0f, -18.0f}, {92.0f, 92.0f}, TOP_RIGHT, TOP_RIGHT});

    ui.Home.HomeTitle = &Title(t);
    UiStyle::Text(t, "Tagline", "STACK IT HIGH", 34.0f,
                  UiPlace{{0.0f, -440.0f}, {600.0f, 50.0f}, TOP});

    // Shown from the first run on, with the mode played last.
    Label& best = UiStyle::Text(t, "Home Best Score", "", 38.0f,
                                UiPlace{{0.0f, -500.0f}, {600.0f, 52.0f}, TOP}, UiStyle::COIN_TEXT);
    best.SetWrap(false);
    best.gameObject().SetActive(false);
    ui.Home.HomeBestScore = &best;

    BuildModeButtons(world, ui, t);
    BuildHomeButtons(ui, t);

    Label& version = UiStyle::Text(t, "Version", "Version", 24.0f,
                                   UiPlace{{0.0f, 40.0f}, {500.0f, 36.0f}, BOTTOM});
    ui.Home.VersionCode = &version;
    home.SetActive(false);
}

// Builds the shop's frame (balance, way home, heading and scrolling window) and leaves its entries
// to BuildSkinShopItems.
void BuildSkinShop(UIController& ui, Transform& canvas) {
    GameObject& shop = UiStyle::Fill(canvas, "Skin Shop");
    shop.AddComponent<ScreenPanel>();
    Transform& t = shop.transform();
    // Slightly see-through at 0.9, so a trace of the scene shows behind the shop.
    UiStyle::Backdrop(t, "Backdrop", glm::vec4(0.93f, 0.96f, 1.0f, 0.9f));
    ui.SkinShop.SkinShopCoins = &CoinChip(
        t, "Skin Shop Coins", UiPlace{{24.0f, -24.0f}, {250.0f, 80.0f}, TOP_LEFT, TOP_LEFT});
    StyledButton home = UiStyle::IconButton(
        t, "Skin Shop Home", UiStyle::HomeIcon(),
        UiPlace{{-24.0f, -18.0f}, {92.0f, 92.0f}, TOP_RIGHT, TOP_RIGHT}, UiStyle::PRIMARY,
        UiStyle::Call(ui, [](UIController& u) { u.BackToHome(); }));
    ui.SkinShop.SkinShopHomeButton = home.object;
    UiStyle::Banner(t, "Skin Shop Banner", "SKINS",
                    UiPlace{{0.0f, -180.0f}, {460.0f, 110.0f}, TOP});

    // Where the shop's entries go once there is a catalogue: a scrolling grid.
    GameObject& window = UiStyle::Node(
        t, "Skin Shop Window", UiPlace{{0.0f, -270.0f}, {660.0f, 940.0f}, TOP, {0.5f, 1.0f}});
    ScrollView& scroll = window.AddComponent<ScrollView>();
    GameObject& items = UiStyle::Fill(window.transform(), "Skin Shop Items");
    ListLayout& grid = items.AddComponent<ListLayout>();
    grid.SetMode(ListMode::Grid);
    // Three cells fill the width: 3 times 200 plus 2 gaps of 20 is 640, and the padding of 10 on
    // each side makes the window's 660. Changing one of these numbers alone changes the number of
    // columns or leaves a gap.
    grid.SetCellSize({200.0f, 260.0f});
    grid.SetSpacing({20.0f, 20.0f});
    grid.SetPadding({10.0f, 10.0f, 10.0f, 10.0f});
    // The grid's height follows its entries, which gives the scroll view a content taller than its
    // window once there are enough rows.
    grid.SetFitHeight(true);
    scroll.SetContent(&RectTransform::Ensure(items));
    BuildSkinShopItems(items.transform());
    ui.SkinShop.SkinShopUIRoot = &shop;
    shop.SetActive(false);
}

}  // namespace

// The boot panel is made last so that it is drawn over the home screen and the shop while both are
// active under it.
void BuildBootAndHome(World& world, UIController& ui, Transform& canvas) {
    BuildHome(world, ui, canvas);
    BuildSkinShop(ui, canvas);
    BuildBoot(ui, canvas);
}

// One overlay serves both the leaderboards and the achievements, with a LeaderboardScreen filling
// in the title, tabs, summary and rows. That component sits on the holder, which stays active;
// hiding and showing concerns the overlay beneath it.
void BuildPlatformScreens(World& /*world*/, UIController& ui, Transform& canvas) {
    GameObject& holder = UiStyle::Fill(canvas, "Platform Screens");
    LeaderboardScreen& screen = holder.AddComponent<LeaderboardScreen>();
    GameObject& overlay =
        UiStyle::Fill(holder.transform(), std::string(LeaderboardScreen::OVERLAY_NAME));
    screen.Overlay = &overlay;
    UiStyle::Backdrop(overlay.transform(), "Backdrop");

    Image& card =
        UiStyle::Card(overlay.transform(), "Card", UiPlace{{0.0f, 0.0f}, {660.0f, 1100.0f}});
    Transform& c = card.transform();
    // Moved 20 left and kept to 460 wide to stay clear of the close button: on the 660-unit card
    // the title ends 210 right of the middle and the button begins at 228.
    Label& title = UiStyle::Text(
        c, "Title", "", 46.0f, UiPlace{{-20.0f, -62.0f}, {460.0f, 70.0f}, TOP}, UiStyle::TEXT_DARK);
    title.SetAutoSize(26.0f, 46.0f);
    title.SetWrap(false);
    screen.Title = &title;
    UiStyle::IconButton(c, "Platform Close", UiStyle::CloseIcon(),
                        UiPlace{{-18.0f, -18.0f}, {84.0f, 84.0f}, TOP_RIGHT, TOP_RIGHT},
                        UiStyle::DANGER,
                        UiStyle::Call(screen, [](LeaderboardScreen& s) { s.Close(); }));

    // Stands at the same height as the summary label made further down, so the two would overlap
    // if shown together.
    GameObject& tabs = UiStyle::Node(c, "Tabs", UiPlace{{0.0f, -150.0f}, {620.0f, 76.0f}, TOP});
    const std::array<std::pair<GameMode, const char*>, 4> tabModes = {
        {{GameMode::Classic, "CLASSIC"},
         {GameMode::Flip, "FLIP"},
         {GameMode::Pro, "PRO"},
         {GameMode::Timer, "TIMER"}}};
    // Steps of 155 give -232.5, -77.5, 77.5 and 232.5: tabs 145 wide with gaps of 10, 610 units in
    // all inside the 620-unit strip.
    float tabX = -232.5f;
    // `mode` is a structured binding, which a lambda cannot capture by its plain name before
    // C++20; hence the `mode = mode` copy in the callback.
    for (const auto& [mode, name] : tabModes) {
        StyledButton tab = UiStyle::MakeButton(
            tabs.transform(), std::string(name) + " Tab", name,
            UiPlace{{tabX, 0.0f}, {145.0f, 70.0f}}, UiStyle::PRIMARY,
            UiStyle::Call(ui, [mode = mode](UIController& u) { u.ShowLeaderboards(mode); }));
        // The shown board's tab is filled; the others are pale.
        ButtonLook& look = tab.object->AddComponent<ButtonLook>();
        look.Face = tab.image;
        look.Caption = tab.caption;
        look.On = {UiStyle::PRIMARY, UiStyle::TEXT, glm::vec4(1.0f)};
        look.Off = {UiStyle::PANEL_LINE, UiStyle::TEXT_SOFT, glm::vec4(1.0f)};
        look.Set(false);
        // Plain letters, which read on the pale face as on the filled one.
        tab.caption->SetOutlineWidth(0.0f);
        // Added in the order of `tabModes`, so an index into TabLooks matches the same index
        // there. Each tab starts pale until one is marked as shown.
        screen.TabLooks.emplace_back(&look);
        tabX += 155.0f;
    }
    screen.Tabs = &tabs;
    Label& player = UiStyle::Text(
        c, "Player", "", 26.0f, UiPlace{{0.0f, -212.0f}, {600.0f, 36.0f}, TOP}, UiStyle::TEXT_SOFT);
    player.SetWrap(false);
    player.SetAutoSize(18.0f, 26.0f);
    // Hidden and empty to begin with; whoever writes the player's line also has to activate the
    // label.
    player.gameObject().SetActive(false);
    screen.Player = &player;
    // Under the card, clear of the list: the board's mode's best run.
    StyledButton watch = UiStyle::MakeButton(
        overlay.transform(), "Watch Best Run", "WATCH BEST RUN",
        UiPlace{{0.0f, 8.0f}, {400.0f, 76.0f}, BOTTOM, BOTTOM}, UiStyle::SUCCESS,
        UiStyle::Call(screen, [controller = ObjectRef<UIController>(&ui)](LeaderboardScreen& s) {
            // Copied before Close so that nothing Close does to the screen can change which run is
            // played. An empty mode, or a UI controller that is gone, still closes the screen but
            // plays nothing.
            const std::optional<GameMode> mode = s.ShownMode;
            s.Close();
            if (UIController* u = controller.Get(); u != nullptr && mode) {
                u->WatchBestRun(*mode);
            }
        }));
    screen.WatchButton = watch.object;
    watch.object->SetActive(false);
    Label& summary =
        UiStyle::Text(c, "Summary", "", 32.0f, UiPlace{{0.0f, -150.0f}, {600.0f, 60.0f}, TOP},
                      UiStyle::TEXT_SOFT);
    summary.SetWrap(false);
    screen.Summary = &summary;

    // Starts 240 below the card's top and is 830 high, so it ends at 1070 and leaves 30 units
    // above the foot of the 1100-unit card.
    GameObject& window =
        UiStyle::Node(c, "List", UiPlace{{0.0f, -240.0f}, {620.0f, 830.0f}, TOP, {0.5f, 1.0f}});
    ScrollView& scroll = window.AddComponent<ScrollView>();
    GameObject& rows = UiStyle::Fill(window.transform(), "Rows");
    ListLayout& list = rows.AddComponent<ListLayout>();
    list.SetMode(ListMode::Vertical);
    list.SetSpacing({0.0f, 10.0f});
    // The column grows with its rows, which gives the scroll view its length to scroll.
    list.SetFitHeight(true);
    scroll.SetContent(&RectTransform::Ensure(rows));
    screen.Rows = &rows;

    // The pattern for the list's rows. The screen is given the row alone, not its labels or bars,
    // so code that fills a copy has to find those under the row.
    GameObject& row =
        UiStyle::Node(rows.transform(), "Row Template", UiPlace{{0.0f, 0.0f}, {620.0f, 100.0f}});
    row.MakeTemplate();
    // Made first so that the texts and the bar are drawn over it.
    GameObject& back = UiStyle::Fill(row.transform(), "Back");
    Image& backImage = back.AddComponent<Image>();
    backImage.SetSprite(UiStyle::Rounded());
    backImage.SetSliced(true);
    backImage.SetBorderScale(0.6f);
    backImage.SetColor(UiStyle::PANEL_LINE);
    // Each row has two lines and two columns. The left column runs from 22 to 422 and the right
    // one, 170 wide, from 428 to 598 of the row's 620 units, so widening either one would make
    // them meet.
    Label& left =
        UiStyle::Text(row.transform(), "Left", "", 34.0f,
                      UiPlace{{22.0f, 16.0f}, {400.0f, 48.0f}, LEFT, LEFT}, UiStyle::TEXT_DARK);
    Label& below =
        UiStyle::Text(row.transform(), "Below", "", 24.0f,
                      UiPlace{{22.0f, -26.0f}, {400.0f, 32.0f}, LEFT, LEFT}, UiStyle::TEXT_SOFT);
    Label& right =
        UiStyle::Text(row.transform(), "Right", "", 30.0f,
                      UiPlace{{-22.0f, 16.0f}, {170.0f, 48.0f}, RIGHT, RIGHT}, UiStyle::PRIMARY);
    Label& detail =
        UiStyle::Text(row.transform(), "Detail", "", 24.0f,
                      UiPlace{{-22.0f, -26.0f}, {170.0f, 32.0f}, RIGHT, RIGHT}, UiStyle::TEXT_SOFT);
    for (Label* l : {&left, &below, &right, &detail}) {
        l->SetWrap(false);
        // Each label may shrink from the size it was made with, such as 34 for the left one, down
        // to 16, so long names stay on one line within their column.
        l->SetAutoSize(16.0f, l->FontSize());
    }
    left.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    below.SetAlignment(HorizontalAlign::Left, VerticalAlign::Middle);
    right.SetAlignment(HorizontalAlign::Right, VerticalAlign::Middle);
    detail.SetAlignment(HorizontalAlign::Right, VerticalAlign::Middle);
    // Progress toward a count, along the row's foot.
    const UiPlace barPlace{{0.0f, 7.0f}, {580.0f, 8.0f}, BOTTOM};
    // The track and the bar share one place, and the bar is made second so that its filled part
    // covers the track. The track keeps the soft text colour at a quarter of its opacity.
    Image& track = UiStyle::Box(row.transform(), "Bar Track", barPlace, UiStyle::TEXT_SOFT);
    track.SetColor(glm::vec4(glm::vec3(UiStyle::TEXT_SOFT), 0.25f));
    Image& bar = UiStyle::Box(row.transform(), "Bar", barPlace, UiStyle::SUCCESS);
    bar.SetFillMethod(FillMethod::Horizontal);
    // Rows start without a progress bar; a row that has progress to show must activate both the
    // track and the bar.
    track.gameObject().SetActive(false);
    bar.gameObject().SetActive(false);
    screen.RowTemplate = &row;
    // Hidden once everything is built; the holder and its component are left active.
    overlay.SetActive(false);
}

}  // namespace hr
