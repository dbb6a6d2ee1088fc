#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/render/texture.h"

namespace hr {

class GameServicesPlatform;
struct SavedGameOpened;

// Talks to the game-services platform directly, beside GameServices: its own sign-in, the
// platform's screens, achievements and scores with caches of what was sent this run, the
// player's profile, and a cloud channel of its own (the saved game "gpgsaved" holding
// `saveString`). Survives scene reloads.
class PlayGamesControl : public ComponentOf<PlayGamesControl>, public Singleton<PlayGamesControl> {
public:
    static constexpr const char* m_saveName = "gpgsaved";

    static inline Event<> OnLoginSuccessful;
    static inline Event<> OnLoginUnsuccessful;
    static inline Event<> OnLogout;
    static inline Event<> OnDataSaved;
    static inline Event<> OnDataFailedToSave;
    static inline Event<> OnDataLoaded;
    static inline Event<> OnDataFailedToLoad;

    std::string saveString;

    void Awake() override;
    void OnDestroy() override;

    // The platform id of the leaderboard its screen starts at (the setting).
    static std::string DefaultLeaderboard();
    bool Authenticating() const { return mAuthenticating; }
    bool Authenticated() const;

    void SignIn();
    void SignOut();
    void ShowLeaderboardUI();
    void ShowAchievementsUI();
    void UnlockAchievement(const std::string& achId);
    void IncrementAchievement(const std::string& achId, int steps);
    void PostToLeaderboard(int score, const std::string& leaderBoardId);
    std::optional<std::string> GetUserName() const;
    std::optional<std::string> GetUserEmail() const;
    std::optional<std::string> GetIdToken() const;
    std::optional<std::string> GetServerAuthCode() const;
    // The player's picture when the platform already has one; nothing otherwise (a routine
    // keeps waiting for it and keeps what arrives).
    TexturePtr GetUserProfilePicToTexture();
    SpritePtr GetUserProfilePicToSprite();
    void SetEvent(const std::string& eventId, int eventStep);
    void LoadFromCloud();
    void SaveToCloud();
    std::vector<std::uint8_t> ToBytes() const;
    static std::string FromBytes(const std::vector<std::uint8_t>& bytes);
    void MergeWith(const std::string& other);

    int HighestPostedScore() const { return mHighestPostedScore; }
    bool SentUnlock(const std::string& achId) const {
        return mUnlockedAchievements.count(achId) > 0;
    }

    // Where the player's picture comes from; the local platform has none.
    using PictureSource = std::function<TexturePtr()>;
    void SetPictureSource(PictureSource source) { pictureSource_ = std::move(source); }

private:
    Routine LoadImage(std::function<void(TexturePtr)> callback);
    void SavedGameOpened(const hr::SavedGameOpened& opened);
    GameServicesPlatform& Platform() const;

    bool mAuthenticating = false;
    std::map<std::string, bool> mUnlockedAchievements;
    std::int32_t mHighestPostedScore = 0;
    bool m_saving = false;
    PictureSource pictureSource_;
    Subscription signedIn_, signInFailed_;
};

}  // namespace hr
