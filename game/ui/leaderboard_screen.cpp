#include "game/ui/leaderboard_screen.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/settings.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_view.h"
#include "game/core/replay_session.h"
#include "game/services/game_environment.h"

namespace hr {

namespace {

constexpr glm::vec4 UNLOCKED_COLOR{0.20f, 0.76f, 0.42f, 1.0f};
constexpr glm::vec4 LOCKED_COLOR{0.60f, 0.64f, 0.70f, 1.0f};
constexpr glm::vec4 SCORE_COLOR{0.16f, 0.55f, 0.96f, 1.0f};
constexpr glm::vec4 HEADING_COLOR{0.98f, 0.42f, 0.30f, 1.0f};

std::string DateText(std::chrono::system_clock::time_point when) {
    const std::tm t = Application::ToLocal(when);
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min);
    return buf;
}

Label* ChildLabel(GameObject& row, std::string_view name) {
    Transform* child = row.transform().Find(name);
    return child != nullptr ? child->gameObject().GetComponent<Label>() : nullptr;
}

const Settings& CurrentSettings() {
    return GameEnvironment::Get().settings();
}

}  // namespace

const std::vector<std::string_view>& LeaderboardScreen::AchievementNames() {
    static const std::vector<std::string_view> names = {
        "Feels So Good",
        "Eagle Eye",
        "Combo Master",
        "Classic Master I",
        "Classic Master II",
        "Classic Master III",
        "Classic Master IV",
        "Flip Master I",
        "Flip Master II",
        "Flip Master III",
        "Flip Master IV",
        "Pro Player I",
        "Pro Player II",
        "Pro Player III",
        "Pro Player IV",
        "Timer Master I",
        "Timer Master II",
        "Timer Master III",
        "Timer Master IV",
        "Coin Talks",
        "Get Rich",
        "Rich is New Superpower",
        "Money Rules The World",
        "Eye Candy",
        "Art Lover",
        "Wonder World",
        "Perfectionist",
        "Time Is Coin",
        "More Experience",
        "Thanks For Playing",
    };
    return names;
}

const std::vector<std::string_view>& LeaderboardScreen::LeaderboardNames() {
    static const std::vector<std::string_view> names = {"Top Classic Mode", "Top Flip Mode",
                                                        "Top Pro Mode", "Top Timer Mode"};
    return names;
}

void LeaderboardScreen::Awake() {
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
    leaderboardRequested_.Reset();
    achievementsRequested_.Reset();
}

void LeaderboardScreen::LateUpdate() {
    if (IsOpen() && Input::BackKeyReleased()) {
        Close();
    }
}

bool LeaderboardScreen::IsOpen() const {
    const GameObject* overlay = Overlay.Get();
    return overlay != nullptr && overlay->ActiveSelf();
}

bool LeaderboardScreen::AnyOpen() {
    return GameObject::Find(OVERLAY_NAME) != nullptr;
}

void LeaderboardScreen::CloseAny() {
    GameObject* overlay = GameObject::Find(OVERLAY_NAME);
    Transform* holder = overlay != nullptr ? overlay->transform().Parent() : nullptr;
    if (LeaderboardScreen* screen =
            holder != nullptr ? holder->gameObject().GetComponent<LeaderboardScreen>() : nullptr) {
        screen->Close();
    }
}

void LeaderboardScreen::Open(const std::string& title, const std::string& summary) {
    ClearRows();
    ShownMode = -1;
    if (GameObject* watch = WatchButton.Get()) {
        watch->SetActive(false);
    }
    if (GameObject* t = Tabs.Get()) {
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
        if (!row.IsTemplate() && !row.IsDestroyed()) {
            // Out of the list at once, so a refill in the same frame starts from an empty list.
            row.SetActive(false);
            Destroy(row);
        }
    }
}

void LeaderboardScreen::AddRow(const std::string& left, const std::string& right,
                               const std::string& below, glm::vec4 rightColor) {
    GameObject* templ = RowTemplate.Get();
    GameObject* rows = Rows.Get();
    if (templ == nullptr || rows == nullptr) {
        return;
    }
    GameObject& row = Instantiate(*templ, &rows->transform());
    row.SetName("Row");
    if (Label* l = ChildLabel(row, "Left")) {
        l->SetText(left);
    }
    if (Label* r = ChildLabel(row, "Right")) {
        r->SetText(right);
        r->SetColor(rightColor);
    }
    if (Label* b = ChildLabel(row, "Below")) {
        b->SetText(below);
    }
    // A row without a second line keeps its name in the middle.
    if (Transform* l = row.transform().Find("Left"); l != nullptr && below.empty()) {
        if (RectTransform* rect = l->gameObject().GetComponent<RectTransform>()) {
            rect->SetAnchoredPosition({rect->AnchoredPosition().x, 0.0f});
        }
    }
}

void LeaderboardScreen::AddBoard(const std::string& boardId) {
    const std::vector<LeaderboardEntry> entries =
        GameEnvironment::Get().platform().Leaderboard(boardId);
    const int count = std::min<int>(static_cast<int>(entries.size()), MAX_ROWS);
    for (int i = 0; i < count; ++i) {
        const LeaderboardEntry& e = entries[static_cast<std::size_t>(i)];
        AddRow(std::to_string(i + 1) + ".  " + e.player, std::to_string(e.score), DateText(e.date),
               SCORE_COLOR);
    }
    if (count == 0) {
        AddRow("No score yet", "", "Play a run to set one", LOCKED_COLOR);
    }
}

void LeaderboardScreen::ShowLeaderboard(const std::string& boardId) {
    if (!GameEnvironment::Exists()) {
        return;
    }
    const Settings& settings = CurrentSettings();
    if (boardId.empty()) {
        // No board named: every board in turn.
        Open("LEADERBOARDS", "");
        for (std::string_view name : LeaderboardNames()) {
            AddRow(std::string(name), "", "", HEADING_COLOR);
            AddBoard(settings.PlatformId(name));
        }
        return;
    }
    std::string title = boardId;
    int mode = -1;
    for (std::size_t i = 0; i < LeaderboardNames().size(); ++i) {
        if (settings.PlatformId(LeaderboardNames()[i]) == boardId) {
            title = std::string(LeaderboardNames()[i]);
            mode = static_cast<int>(i);
        }
    }
    Open(title, "");
    AddBoard(boardId);
    ShownMode = mode;
    // The best run of the mode can be watched once one has been kept.
    const ReplaySession* replays = ReplaySession::Current();
    std::error_code ec;
    const bool kept = mode >= 0 && replays != nullptr && replays->Store() != nullptr &&
                      std::filesystem::exists(replays->Store()->BestOf(mode), ec);
    if (GameObject* watch = WatchButton.Get()) {
        watch->SetActive(kept);
    }
}

void LeaderboardScreen::ShowAchievements() {
    if (!GameEnvironment::Exists()) {
        return;
    }
    const Settings& settings = CurrentSettings();
    const std::vector<AchievementState> states = GameEnvironment::Get().platform().Achievements();
    int unlocked = 0;
    struct Line {
        std::string name;
        bool unlocked;
        std::string date;
    };
    std::vector<Line> lines;
    for (std::string_view name : AchievementNames()) {
        const std::string id = settings.PlatformId(name);
        const auto it = std::find_if(states.begin(), states.end(),
                                     [&](const AchievementState& s) { return s.id == id; });
        const bool isUnlocked = it != states.end() && it->unlocked;
        unlocked += isUnlocked ? 1 : 0;
        lines.push_back({std::string(name), isUnlocked,
                         isUnlocked ? "Unlocked " + DateText(it->unlockedAt) : ""});
    }
    Open("ACHIEVEMENTS", std::to_string(unlocked) + " OF " +
                             std::to_string(AchievementNames().size()) + " UNLOCKED");
    for (const Line& line : lines) {
        AddRow(line.name, line.unlocked ? "UNLOCKED" : "LOCKED", line.date,
               line.unlocked ? UNLOCKED_COLOR : LOCKED_COLOR);
    }
}

}  // namespace hr
