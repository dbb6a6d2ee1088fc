#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "game/core/game_types.h"

namespace hr {

class ButtonLook;
class Label;
struct AchievementRule;

// The local platform's own leaderboard and achievement screens. The platform only raises a
// request (GameServicesPlatform::OnShowLeaderboardRequested / OnShowAchievementsRequested);
// this overlay answers it with the board's best scores and their dates (the player's own row
// marked, the board's tab selected), or with every achievement of the game: its goal in words,
// whether it is unlocked, and how far the progress record has come toward a count. It closes
// with its button or the back key. Lives on an object that stays active; `Overlay` is the part
// shown while open.
class LeaderboardScreen : public ComponentOf<LeaderboardScreen> {
public:
    // The most scores one board lists.
    static constexpr int MAX_ROWS = 20;

    // The part shown while open.
    ObjectRef<GameObject> Overlay;
    // The board's name or "ACHIEVEMENTS" at the top.
    ObjectRef<Label> Title;
    ObjectRef<GameObject> Tabs;  // the mode tabs, shown with the leaderboards only
    ObjectRef<Label> Summary;    // in the tabs' place for the achievements: how many are won
    ObjectRef<GameObject> Rows;  // the list the rows go into
    // A row with child labels "Left", "Below" (under it), "Right" and "Detail" (under it), its
    // background "Back" and a progress bar "Bar" along its foot.
    ObjectRef<GameObject> RowTemplate;
    // Whom the boards take the player for, with the leaderboards only.
    ObjectRef<Label> Player;
    // The tabs by mode id; the shown board's one is on.
    std::vector<ObjectRef<ButtonLook>> TabLooks;
    // Plays the best run kept of the mode whose board is open; shown only then.
    ObjectRef<GameObject> WatchButton;
    // The mode whose board is open; none while no board is.
    std::optional<GameMode> ShownMode;

    // The name the overlay takes, by which AnyOpen and CloseAny find an open one.
    static constexpr std::string_view OVERLAY_NAME = "Platform Screen";

    // Names the overlay and answers the platform's show requests.
    void Awake() override;
    // The back key closes the screen after every Update has seen it open, so the screen
    // below does not act on the same key.
    void LateUpdate() override;
    // Stops answering the platform's requests.
    void OnDestroy() override;

    // Opens on the board with that platform id (every board in turn when empty).
    void ShowLeaderboard(const std::string& boardId);
    // Opens on the game's achievements and how far each has come.
    void ShowAchievements();
    // Hides the overlay and empties its list.
    void Close();
    // Whether this screen's overlay is shown.
    bool IsOpen() const;
    // Whether any such screen is open in the current world (the back key is then its own).
    static bool AnyOpen();
    // Closes any such screen of the current world (the screen it was opened from is gone).
    static void CloseAny();

    // Every achievement name of the game, grouped as they are earned.
    static const std::vector<std::string_view>& AchievementNames();
    // What an achievement asks, in the player's words ("Reach 35 floors in Classic").
    static std::string GoalText(const AchievementRule& rule);
    // The leaderboard names by mode id (0 Classic .. 3 Timer).
    static const std::vector<std::string_view>& LeaderboardNames();

private:
    // What one row shows.
    struct RowText {
        std::string left, below, right, detail;
        glm::vec4 rightColor{1.0f};
        float progress = -1.0f;  // 0 to 1 fills the bar; below 0 shows none
        bool own = false;        // the player's own score
    };

    void Open(const std::string& title, const std::string& summary);
    void ClearRows();
    void AddRow(const RowText& text);
    void AddBoard(const std::string& boardId);
    void SelectTab(const std::string& boardId);

    Subscription leaderboardRequested_;
    Subscription achievementsRequested_;
};

}  // namespace hr
