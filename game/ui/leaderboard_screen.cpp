/*
 * Fills one overlay with either score boards or the achievement list, mostly when the platform
 * asks for it. Both Show methods set the tabs and the player line, call Open to empty the list and
 * reveal the overlay, and only then append rows cloned from RowTemplate; rows added before Open
 * would be lost. Boards and achievements are matched to the platform by the ids that Settings
 * gives for their names, and a board's place in LeaderboardNames is its mode id. Code without a
 * pointer to the screen reaches it through the overlay's name.
 */
#include "game/ui/leaderboard_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/settings.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/core/replay_session.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"
#include "game/ui/widgets.h"

namespace hr {

namespace {

constexpr glm::vec4 UNLOCKED_COLOR{0.20f, 0.76f, 0.42f, 1.0f};
constexpr glm::vec4 LOCKED_COLOR{0.60f, 0.64f, 0.70f, 1.0f};
constexpr glm::vec4 SCORE_COLOR{0.16f, 0.55f, 0.96f, 1.0f};
constexpr glm::vec4 HEADING_COLOR{0.98f, 0.42f, 0.30f, 1.0f};
// The player's own row stands out in a warm tint against the others' cool grey.
constexpr glm::vec4 OWN_ROW{1.0f, 0.91f, 0.62f, 1.0f};

std::string DateText(std::chrono::system_clock::time_point when) {
    const std::tm t = Application::ToLocal(when);
    char buf[64];
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 prints as
    // 2024-01. The zero padding keeps the date of a four-digit year ten characters wide, which
    // DayText cuts on.
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min);
    return buf;
}

// Keeps the date and drops the time: "2024-01-05 09:30" becomes "2024-01-05".
std::string DayText(std::chrono::system_clock::time_point when) {
    return DateText(when).substr(0, 10);
}

// Null both when the row has no child of that name and when the child lacks the component, so
// callers need one test for either case.
template <typename T>
T* Child(GameObject& row, std::string_view name) {
    Transform* child = row.transform().Find(name);
    return child != nullptr ? child->gameObject().GetComponent<T>() : nullptr;
}

// A label of a row with its second line: in the middle of the row when that line is empty.
void PlaceWithSecondLine(GameObject& row, std::string_view name, bool secondLine) {
    Transform* t = row.transform().Find(name);
    RectTransform* rect = t != nullptr ? t->gameObject().GetComponent<RectTransform>() : nullptr;
    // Only y changes, so the label keeps its column; with a second line present it stays at the
    // height the template gave it.
    if (rect != nullptr && !secondLine) {
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, 0.0f});
    }
}

// A board's name as the screens write their titles ("TOP CLASSIC MODE").
std::string Capitals(std::string_view text) {
    std::string out(text);
    // The lambda takes an unsigned char because std::toupper is undefined for the negative values
    // a plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// Needs an existing GameEnvironment. ShowLeaderboard and ShowAchievements check for one first, and
// SelectTab relies on the check its callers made.
const Settings& CurrentSettings() {
    return GameEnvironment::Get().settings();
}

}  // namespace

// Built on the first call and shared afterwards. The list holds views, not copies, so it relies on
// the characters of the rule names staying alive.
const std::vector<std::string_view>& LeaderboardScreen::AchievementNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const AchievementRule& rule : GameServices::AchievementRules()) {
            out.push_back(rule.Name);
        }
        return out;
    }();
    return names;
}

const std::vector<std::string_view>& LeaderboardScreen::LeaderboardNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        // Counts mode ids up from 0 until one has no name, so an index into this list is a mode
        // id. ShowLeaderboard casts it back to GameMode and SelectTab uses it to pick the tab.
        for (int mode = 0; GameServices::LeaderboardName(mode) != nullptr; ++mode) {
            out.emplace_back(GameServices::LeaderboardName(mode));
        }
        return out;
    }();
    return names;
}

std::string LeaderboardScreen::GoalText(const AchievementRule& rule) {
    const std::string n = std::to_string(rule.Threshold);
    switch (rule.Goal) {
        case AchievementGoal::Combo:
            return "Land " + n + " perfect drops in a row (not in Pro)";
        case AchievementGoal::ClassicBest:
            return "Reach " + n + " floors in Classic";
        case AchievementGoal::FlipBest:
            return "Reach " + n + " floors in Flip";
        case AchievementGoal::ProBest:
            return "Reach " + n + " floors in Pro";
        case AchievementGoal::TimerBest:
            return "Reach " + n + " floors in Timer";
        case AchievementGoal::Coins:
            return "Save up " + n + " coins";
        case AchievementGoal::Skins:
            return "Own " + n + " skins";
        case AchievementGoal::Mode:
            // Here the threshold is the number of a mode rather than a count, so it chooses the
            // words instead of being printed.
            switch (rule.Threshold) {
                case 1:
                    return "Unlock Flip";
                case 2:
                    return "Unlock Pro";
                case 3:
                    return "Unlock Timer";
                default:
                    return "Unlock a mode";
            }
        case AchievementGoal::Rate:
            return "Rate the game";
    }
    // A goal outside the cases gives an empty text, and its row is then laid out without a second
    // line.
    return {};
}

void LeaderboardScreen::Awake() {
    // Done before the environment check, so AnyOpen and CloseAny can look for the overlay by name
    // even when there is no platform to subscribe to.
    if (GameObject* overlay = Overlay.Get()) {
        overlay->SetName(std::string(OVERLAY_NAME));
    }
    if (!GameEnvironment::Exists()) {
        return;
    }
    GameServicesPlatform& platform = GameEnvironment::Get().platform();
    leaderboardRequested_ = platform.OnShowLeaderboardRequested.Subscribe(
        [this](const std::string& boardId) { ShowLeaderboard(boardId); });
    achievementsRequested_ =
        platform.OnShowAchievementsRequested.Subscribe([this] { ShowAchievements(); });
}

void LeaderboardScreen::OnDestroy() {
    // The handlers capture a bare pointer to this screen, so they must be released before it goes
    // away.
    leaderboardRequested_.Reset();
    achievementsRequested_.Reset();
}

void LeaderboardScreen::LateUpdate() {
    if (IsOpen() && Input::BackKeyReleased()) {
        Close();
    }
}

bool LeaderboardScreen::IsOpen() const {
    // Reads the same flag that Open and Close set; a missing overlay counts as closed.
    const GameObject* overlay = Overlay.Get();
    return overlay != nullptr && overlay->ActiveSelf();
}

bool LeaderboardScreen::AnyOpen() {
    return GameObject::Find(OVERLAY_NAME) != nullptr;
}

void LeaderboardScreen::CloseAny() {
    GameObject* overlay = GameObject::Find(OVERLAY_NAME);
    // The overlay is only the part that gets hidden; the component sits on its direct parent. If
    // the overlay has no parent, or the parent carries no LeaderboardScreen, nothing happens.
    Transform* holder = overlay != nullptr ? overlay->transform().Parent() : nullptr;
    if (LeaderboardScreen* screen =
            holder != nullptr ? holder->gameObject().GetComponent<LeaderboardScreen>() : nullptr) {
        screen->Close();
    }
}

void LeaderboardScreen::Open(const std::string& title, const std::string& summary) {
    ClearRows();
    // Every opening starts without a mode and without the watch button. ShowLeaderboard sets both
    // again after this call for a single board, so they stay off for the list of all boards and
    // for the achievements.
    ShownMode.reset();
    if (GameObject* watch = WatchButton.Get()) {
        watch->SetActive(false);
    }
    if (GameObject* t = Tabs.Get()) {
        // The summary also decides the layout: an empty one shows the tabs, any other text takes
        // their place.
        t->SetActive(summary.empty());
    }
    if (Label* s = Summary.Get()) {
        s->SetText(summary);
        s->gameObject().SetActive(!summary.empty());
    }
    if (Label* t = Title.Get()) {
        t->SetText(title);
    }
    if (GameObject* overlay = Overlay.Get()) {
        overlay->SetActive(true);
        // Start at the top of the list.
        if (ScrollView* scroll = overlay->GetComponentInChildren<ScrollView>()) {
            scroll->SetScrollOffset(0.0f);
        }
    }
}

void LeaderboardScreen::Close() {
    if (GameObject* overlay = Overlay.Get()) {
        overlay->SetActive(false);
    }
    ClearRows();
}

void LeaderboardScreen::ClearRows() {
    GameObject* rows = Rows.Get();
    if (rows == nullptr) {
        return;
    }
    for (Transform* child : rows->transform().Children()) {
        GameObject& row = child->gameObject();
        // The template has to survive if it sits in this list, since AddRow clones it for each
        // row. Rows already marked as destroyed are not destroyed again.
        if (!row.IsTemplate() && !row.IsDestroyed()) {
            // Out of the list at once, so a refill in the same frame starts from an empty list.
            row.SetActive(false);
            Destroy(row);
        }
    }
}

// Fills whichever named children the clone has, so a template lacking one of them still gives a
// row. Without a template or a list nothing is added.
void LeaderboardScreen::AddRow(const RowText& text) {
    GameObject* templ = RowTemplate.Get();
    GameObject* rows = Rows.Get();
    if (templ == nullptr || rows == nullptr) {
        return;
    }
    GameObject& row = Instantiate(*templ, &rows->transform());
    row.SetName("Row");
    if (Label* l = Child<Label>(row, "Left")) {
        l->SetText(text.left);
    }
    if (Label* b = Child<Label>(row, "Below")) {
        b->SetText(text.below);
    }
    if (Label* r = Child<Label>(row, "Right")) {
        r->SetText(text.right);
        r->SetColor(text.rightColor);
    }
    if (Label* d = Child<Label>(row, "Detail")) {
        d->SetText(text.detail);
    }
    // Each side is placed on its own: a row with text below but no detail moves only "Right" to
    // the middle.
    PlaceWithSecondLine(row, "Left", !text.below.empty());
    PlaceWithSecondLine(row, "Right", !text.detail.empty());
    if (text.own) {
        if (Image* back = Child<Image>(row, "Back")) {
            back->SetColor(OWN_ROW);
        }
    }
    if (Image* bar = Child<Image>(row, "Bar")) {
        // A progress of 0 shows an empty bar, while the default of -1 hides it; the clamp keeps
        // the fill within 0 to 1 in both cases.
        bar->gameObject().SetActive(text.progress >= 0.0f);
        bar->SetFillAmount(std::clamp(text.progress, 0.0f, 1.0f));
    }
    // The track is a separate child, so it needs the same test as the bar or it would remain on
    // rows without progress.
    if (Transform* track = row.transform().Find("Bar Track")) {
        track->gameObject().SetActive(text.progress >= 0.0f);
    }
}

void LeaderboardScreen::AddBoard(const std::string& boardId) {
    const std::vector<LeaderboardEntry> entries =
        GameEnvironment::Get().platform().Leaderboard(boardId);
    // Own rows are recognised by name: an entry is tinted when its player equals the display name,
    // and none is while the platform gives no name.
    const std::optional<std::string> me = GameEnvironment::Get().platform().DisplayName();
    // Ranks follow the order in which the platform returns the entries, and those past MAX_ROWS
    // are dropped: 25 entries give rows 1 to 20.
    const int count = std::min<int>(static_cast<int>(entries.size()), MAX_ROWS);
    for (int i = 0; i < count; ++i) {
        const LeaderboardEntry& e = entries[static_cast<std::size_t>(i)];
        AddRow({.left = std::to_string(i + 1) + ".  " + e.player,
                .below = DateText(e.date),
                .right = std::to_string(e.score),
                .rightColor = SCORE_COLOR,
                .own = me.has_value() && e.player == *me});
    }
    if (count == 0) {
        // An empty board still gets a row, so its heading is not left bare in the list of all
        // boards.
        AddRow(
            {.left = "No score yet", .below = "Play a run to set one", .rightColor = LOCKED_COLOR});
    }
}

void LeaderboardScreen::ShowLeaderboard(const std::string& boardId) {
    if (!GameEnvironment::Exists()) {
        return;
    }
    const Settings& settings = CurrentSettings();
    SelectTab(boardId);
    if (Label* player = Player.Get()) {
        const std::optional<std::string> me = GameEnvironment::Get().platform().DisplayName();
        player->SetText(me ? "PLAYING AS " + *me : "");
        player->gameObject().SetActive(me.has_value());
    }
    if (boardId.empty()) {
        // No board named: every board in turn.
        Open("LEADERBOARDS", "");
        // Open is called once for all the boards, since calling it for each would wipe the rows of
        // the one before.
        for (std::string_view name : LeaderboardNames()) {
            AddRow({.left = Capitals(name), .rightColor = HEADING_COLOR});
            AddBoard(settings.PlatformId(name));
        }
        return;
    }
    // An id that matches no known board is shown as its own title and has no mode, which also
    // keeps the watch button hidden.
    std::string title = boardId;
    std::optional<GameMode> mode;
    for (std::size_t i = 0; i < LeaderboardNames().size(); ++i) {
        if (settings.PlatformId(LeaderboardNames()[i]) == boardId) {
            title = std::string(LeaderboardNames()[i]);
            mode = static_cast<GameMode>(i);
        }
    }
    Open(Capitals(title), "");
    AddBoard(boardId);
    ShownMode = mode;
    // The best run of the mode can be watched once one has been kept.
    const ReplaySession* replays = ReplaySession::Current();
    std::error_code ec;
    // The tests run left to right, so the mode and the store are read only once they are known to
    // exist. With the error code, a failed file check gives false instead of throwing, and the
    // button stays hidden.
    const bool kept =
        mode && replays != nullptr && replays->Store() != nullptr &&
        std::filesystem::exists(replays->Store()->BestOf(static_cast<int>(*mode)), ec);
    if (GameObject* watch = WatchButton.Get()) {
        watch->SetActive(kept);
    }
}

void LeaderboardScreen::SelectTab(const std::string& boardId) {
    const Settings& settings = CurrentSettings();
    const std::vector<std::string_view>& names = LeaderboardNames();
    // Each tab reached is set on or off, which clears the earlier choice; an empty id turns them
    // all off. The loop ends at the shorter of the two lists.
    for (std::size_t mode = 0; mode < TabLooks.size() && mode < names.size(); ++mode) {
        if (ButtonLook* look = TabLooks[mode].Get()) {
            look->Set(!boardId.empty() && settings.PlatformId(names[mode]) == boardId);
        }
    }
}

void LeaderboardScreen::ShowAchievements() {
    if (!GameEnvironment::Exists()) {
        return;
    }
    const Settings& settings = CurrentSettings();
    const std::vector<AchievementState> states = GameEnvironment::Get().platform().Achievements();
    GameServices* services = GameServices::Instance();
    // Rows are collected before any is added, because the summary passed to Open needs the final
    // count of unlocked ones.
    std::vector<RowText> rows;
    int unlocked = 0;
    for (const AchievementRule& rule : GameServices::AchievementRules()) {
        const std::string id = settings.PlatformId(rule.Name);
        const auto it = std::find_if(states.begin(), states.end(),
                                     [&](const AchievementState& s) { return s.id == id; });
        // An achievement the platform does not report counts as locked.
        const bool isUnlocked = it != states.end() && it->unlocked;
        unlocked += isUnlocked ? 1 : 0;
        RowText row{.left = std::string(rule.Name),
                    .below = GoalText(rule),
                    .right = isUnlocked ? "UNLOCKED" : "LOCKED",
                    .rightColor = isUnlocked ? UNLOCKED_COLOR : LOCKED_COLOR};
        const std::optional<int> value =
            services != nullptr ? services->GoalProgress(rule.Goal) : std::nullopt;
        if (isUnlocked) {
            // An unlocked state implies that the search found an entry, so the iterator can be
            // read here.
            row.detail = DayText(it->unlockedAt);
        } else if (value && rule.Threshold > 0) {
            // How far the record has come; a value already past the goal waits for the
            // platform, which hears of it with the next change.
            const int reached = std::clamp(*value, 0, rule.Threshold);
            row.detail = std::to_string(reached) + " / " + std::to_string(rule.Threshold);
            row.progress = static_cast<float>(reached) / static_cast<float>(rule.Threshold);
        }
        rows.push_back(std::move(row));
    }
    SelectTab("");
    if (Label* player = Player.Get()) {
        player->gameObject().SetActive(false);
    }
    Open("ACHIEVEMENTS",
         std::to_string(unlocked) + " OF " + std::to_string(rows.size()) + " UNLOCKED");
    for (const RowText& row : rows) {
        AddRow(row);
    }
}

}  // namespace hr
