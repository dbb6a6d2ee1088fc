#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace hr {

class Label;

// The local platform's own leaderboard and achievement screens. The platform only raises a
// request (GameServicesPlatform::OnShowLeaderboardRequested / OnShowAchievementsRequested);
// this overlay answers it with the board's best scores and their dates, or with every
// achievement of the game and whether it is unlocked. It closes with its button or the back
// key. Lives on an object that stays active; `Overlay` is the part shown while open.
class LeaderboardScreen : public ComponentOf<LeaderboardScreen> {
public:
    static constexpr int MAX_ROWS = 20;

    ObjectRef<GameObject> Overlay;
    ObjectRef<Label> Title;
    ObjectRef<GameObject> Tabs;         // the mode tabs, shown with the leaderboards only
    ObjectRef<Label> Summary;           // in the tabs' place for the achievements: how many are won
    ObjectRef<GameObject> Rows;         // the list the rows go into
    ObjectRef<GameObject> RowTemplate;  // a row with child labels "Left", "Right" and "Below"
    // Plays the best run kept of the mode whose board is open; shown only then.
    ObjectRef<GameObject> WatchButton;
    // The mode whose board is open (0 Classic .. 3 Timer), or -1.
    int ShownMode = -1;

    static constexpr std::string_view OVERLAY_NAME = "Platform Screen";

    void Awake() override;
    // The back key closes the screen after every Update has seen it open, so the screen
    // below does not act on the same key.
    void LateUpdate() override;
    void OnDestroy() override;

    void ShowLeaderboard(const std::string& boardId);
    void ShowAchievements();
    void Close();
    bool IsOpen() const;
    // Whether any such screen is open in the current world (the back key is then its own).
    static bool AnyOpen();
    // Closes any such screen of the current world (the screen it was opened from is gone).
    static void CloseAny();

    // Every achievement name of the game, grouped as they are earned.
    static const std::vector<std::string_view>& AchievementNames();
    // The leaderboard names by mode id (0 Classic .. 3 Timer).
    static const std::vector<std::string_view>& LeaderboardNames();

private:
    void Open(const std::string& title, const std::string& summary);
    void ClearRows();
    void AddRow(const std::string& left, const std::string& right, const std::string& below,
                glm::vec4 rightColor);
    void AddBoard(const std::string& boardId);

    Subscription leaderboardRequested_;
    Subscription achievementsRequested_;
};

}  // namespace hr
