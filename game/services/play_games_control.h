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
    // Name of this channel's saved game.
    static constexpr const char* m_saveName = "gpgsaved";

    // A sign-in this component asked for succeeded.
    static inline Event<> OnLoginSuccessful;
    // A sign-in this component asked for failed.
    static inline Event<> OnLoginUnsuccessful;
    // SignOut ran.
    static inline Event<> OnLogout;
    // SaveToCloud's write was committed.
    static inline Event<> OnDataSaved;
    // SaveToCloud's saved game could not be opened or written.
    static inline Event<> OnDataFailedToSave;
    // LoadFromCloud brought a non-empty saveString.
    static inline Event<> OnDataLoaded;
    // LoadFromCloud found nothing, or nothing readable.
    static inline Event<> OnDataFailedToLoad;

    // The text this channel stores in and loads from the cloud.
    std::string saveString;

    // Claims the single instance (a later copy removes itself) and listens for sign-in.
    void Awake() override;
    // Stops listening and gives up the single instance.
    void OnDestroy() override;

    // The platform id of the leaderboard its screen starts at (the setting).
    static std::string DefaultLeaderboard();
    // A sign-in asked for by SignIn is under way.
    bool Authenticating() const { return mAuthenticating; }
    // Whether the platform has a signed-in player.
    bool Authenticated() const;

    // Starts a sign-in unless signed in or already signing in.
    void SignIn();
    // Signs out and raises OnLogout.
    void SignOut();
    // Opens the default leaderboard's screen when signed in.
    void ShowLeaderboardUI();
    // Opens the achievements screen when signed in.
    void ShowAchievementsUI();
    // Unlocks once per run: later calls for the same id send nothing.
    void UnlockAchievement(const std::string& achId);
    // Adds `steps` to an incremental achievement.
    void IncrementAchievement(const std::string& achId, int steps);
    // Sends `score` only when signed in and higher than anything sent this run.
    void PostToLeaderboard(int score, const std::string& leaderBoardId);
    // The player's display name; nothing when signed out or unknown.
    std::optional<std::string> GetUserName() const;
    // The player's e-mail; nothing when signed out or unknown.
    std::optional<std::string> GetUserEmail() const;
    // The sign-in's identity token; nothing when signed out or unknown.
    std::optional<std::string> GetIdToken() const;
    // A code for a game server to act for the player; nothing when signed out.
    std::optional<std::string> GetServerAuthCode() const;
    // The player's picture when the platform already has one; nothing otherwise (a routine
    // keeps waiting for it and keeps what arrives).
    TexturePtr GetUserProfilePicToTexture();
    // The player's picture as a centred sprite, as GetUserProfilePicToTexture does.
    SpritePtr GetUserProfilePicToSprite();
    // Adds `eventStep` to a platform event counter.
    void SetEvent(const std::string& eventId, int eventStep);
    // Reads this channel's saved game into saveString; OnDataLoaded or OnDataFailedToLoad.
    void LoadFromCloud();
    // Writes saveString to this channel's saved game when signed in.
    void SaveToCloud();
    // saveString as the bytes the saved game holds.
    std::vector<std::uint8_t> ToBytes() const;
    // A saved game's bytes as text, unchanged.
    static std::string FromBytes(const std::vector<std::uint8_t>& bytes);
    // Takes `other` as saveString unless it is empty (then OnDataFailedToLoad).
    void MergeWith(const std::string& other);

    // The highest score sent this run; later lower ones are not sent.
    int HighestPostedScore() const { return mHighestPostedScore; }
    // Whether UnlockAchievement has sent `achId` this run.
    bool SentUnlock(const std::string& achId) const {
        return mUnlockedAchievements.count(achId) > 0;
    }

    // Where the player's picture comes from; the local platform has none.
    using PictureSource = std::function<TexturePtr()>;
    // Sets where the profile picture comes from; polled each frame until it gives one.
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
