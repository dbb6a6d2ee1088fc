/*
 * Puts sign-in, achievements, score posting and one cloud-saved string behind a single component,
 * handing requests to the platform services and turning their answers into events. SignIn sets a
 * flag that the subscriptions made in Awake test, so a sign-in outcome is announced only when this
 * control asked for it. Loading and saving share one path: both open the saved game, then
 * SavedGameOpened reads or commits according to m_saving. Bytes that were read end in MergeWith,
 * which replaces saveString; a commit sends saveString. Awake must run before SignIn, or the
 * outcome finds no listener here.
 */
#include "game/services/play_games_control.h"

#include "engine/core/log.h"
#include "engine/platform/game_services_platform.h"
#include "engine/platform/settings.h"
#include "game/services/game_environment.h"
#include "game/services/game_services.h"

namespace hr {

GameServicesPlatform& PlayGamesControl::Platform() const {
    return GameEnvironment::Get().platform();
}

// An object that fails to claim the instance leaves before subscribing, so it never reacts to
// sign-in outcomes.
void PlayGamesControl::Awake() {
    if (!ClaimInstance(*this)) {
        return;
    }
    // The outcome of a sign-in this control started.
    signedIn_ = Platform().OnSignInSucceeded.Subscribe([this] {
        // The platform event also fires for sign-ins begun elsewhere; without this test those
        // would raise OnLoginSuccessful too.
        if (!mAuthenticating) {
            return;
        }
        mAuthenticating = false;
        Log::Info("Authencticated");
        OnLoginSuccessful.Raise();
    });
    signInFailed_ = Platform().OnSignInFailed.Subscribe([this] {
        if (!mAuthenticating) {
            return;
        }
        // Cleared before the event goes out, so a listener may call SignIn again at once; with the
        // flag still set that call would return without doing anything.
        mAuthenticating = false;
        OnLoginUnsuccessful.Raise();
    });
}

// Both subscriptions capture a bare this, so they are dropped here, before a later platform event
// could call into a destroyed object.
void PlayGamesControl::OnDestroy() {
    signedIn_.Reset();
    signInFailed_.Reset();
    ReleaseInstance(*this);
}

std::string PlayGamesControl::DefaultLeaderboard() {
    return GameEnvironment::Get().settings().DefaultLeaderboardId();
}

bool PlayGamesControl::Authenticated() const {
    return Platform().IsSignedIn();
}

void PlayGamesControl::SignIn() {
    if (Authenticated() || mAuthenticating) {
        return;
    }
    // Set before Initialise because the outcome may arrive during that call, and the handlers
    // ignore it while the flag is false.
    mAuthenticating = true;
    Platform().Initialise();
}

void PlayGamesControl::SignOut() {
    Platform().SignOut();
    OnLogout.Raise();
}

void PlayGamesControl::ShowLeaderboardUI() {
    if (Authenticated()) {
        Platform().ShowLeaderboard(DefaultLeaderboard());
    }
}

void PlayGamesControl::ShowAchievementsUI() {
    if (Authenticated()) {
        Platform().ShowAchievements();
    }
}

void PlayGamesControl::UnlockAchievement(const std::string& achId) {
    // Each id is sent once by this object: a repeat finds its entry in the map and sends nothing.
    // A call made while signed out leaves no entry, so the same id can still be sent later.
    if (Authenticated() && mUnlockedAchievements.count(achId) == 0) {
        Platform().ReportAchievementProgress(achId, 100.0);
        mUnlockedAchievements[achId] = true;  // at sending, not at success
    }
}

void PlayGamesControl::IncrementAchievement(const std::string& achId, int steps) {
    Platform().IncrementAchievement(achId, steps);
}

void PlayGamesControl::PostToLeaderboard(int score, const std::string& leaderBoardId) {
    const bool auth = Authenticated();
    // The score must be strictly higher than the last one sent: after 120, another 120 is only
    // logged, while 121 goes out and becomes the new mark.
    if (auth && score > mHighestPostedScore) {
        Platform().ReportScore(leaderBoardId, static_cast<std::int64_t>(score));
        mHighestPostedScore = score;
        return;
    }
    Log::Warning(std::string("Not reporting score, auth = ") + (auth ? "True" : "False") + " " +
                 std::to_string(score) + " <= " + std::to_string(mHighestPostedScore));
}

std::optional<std::string> PlayGamesControl::GetUserName() const {
    return Authenticated() ? Platform().DisplayName() : std::nullopt;
}
std::optional<std::string> PlayGamesControl::GetUserEmail() const {
    return Authenticated() ? Platform().Email() : std::nullopt;
}
std::optional<std::string> PlayGamesControl::GetIdToken() const {
    return Authenticated() ? Platform().IdToken() : std::nullopt;
}
std::optional<std::string> PlayGamesControl::GetServerAuthCode() const {
    return Authenticated() ? Platform().ServerAuthCode() : std::nullopt;
}

// Polls the picture source once a frame. An unset source and a null picture are treated alike, as
// a reason to wait for the next frame; the callback runs once, with a non-null picture, and ends
// the routine.
Routine PlayGamesControl::LoadImage(std::function<void(TexturePtr)> callback) {
    for (;;) {
        if (TexturePtr picture = pictureSource_ ? pictureSource_() : nullptr) {
            callback(std::move(picture));
            co_return;
        }
        co_await NextFrame();
    }
}

TexturePtr PlayGamesControl::GetUserProfilePicToTexture() {
    if (!Authenticated()) {
        return nullptr;
    }
    // Shared with the callback because the routine can outlive this call and would otherwise write
    // to a dead local. The caller gets null if no picture has come by the return.
    auto holder = std::make_shared<TexturePtr>();
    StartRoutine(LoadImage([holder](TexturePtr picture) { *holder = std::move(picture); }));
    return *holder;
}

SpritePtr PlayGamesControl::GetUserProfilePicToSprite() {
    if (!Authenticated()) {
        return nullptr;
    }
    auto holder = std::make_shared<SpritePtr>();
    StartRoutine(LoadImage([holder](TexturePtr picture) {
        // The whole picture, pivot in the middle.
        *holder = Sprite::Create(picture, glm::vec4(0, 0, picture->Width(), picture->Height()),
                                 glm::vec2(0.5f), 100.0f);
    }));
    return *holder;
}

void PlayGamesControl::SetEvent(const std::string& eventId, int eventStep) {
    Platform().IncrementEvent(eventId, eventStep);
}

void PlayGamesControl::LoadFromCloud() {
    Log::Info("Loading saved data from cloud");
    // Must precede the open request: SavedGameOpened looks at this flag to choose between reading
    // and committing.
    m_saving = false;
    // The answer may come after this component is destroyed; the callback tests the reference
    // instead of relying on this.
    ObjectRef<PlayGamesControl> self(this);
    Platform().OpenSavedGame(m_saveName, ConflictPolicy::LongestPlaytime,
                             [self](const hr::SavedGameOpened& opened) {
                                 if (self) {
                                     self->SavedGameOpened(opened);
                                 }
                             });
}

void PlayGamesControl::SaveToCloud() {
    // When signed out the call ends silently, with neither a saved nor a failed event.
    if (!Authenticated()) {
        return;
    }
    Log::Info("Saving data to cloud");
    m_saving = true;
    ObjectRef<PlayGamesControl> self(this);
    Platform().OpenSavedGame(m_saveName, ConflictPolicy::LongestPlaytime,
                             [self](const hr::SavedGameOpened& opened) {
                                 if (self) {
                                     self->SavedGameOpened(opened);
                                 }
                             });
}

void PlayGamesControl::SavedGameOpened(const hr::SavedGameOpened& opened) {
    ObjectRef<PlayGamesControl> self(this);
    if (opened.result.Ok() && m_saving) {
        // Encoded once the saved game is open, so changes made to saveString since SaveToCloud was
        // called are included.
        const std::vector<std::uint8_t> bytes = ToBytes();
        Platform().CommitSavedGame(opened.handle, bytes, "", std::chrono::milliseconds(0),
                                   [self](const ServiceResult& r) {
                                       if (!self) {
                                           return;
                                       }
                                       if (r.Ok()) {
                                           Log::Info("Saving data success");
                                           OnDataSaved.Raise();
                                       } else {
                                           Log::Info("Failed to save data");
                                           OnDataFailedToSave.Raise();
                                       }
                                   });
    } else if (opened.result.Ok()) {
        Platform().ReadSavedGame(opened.handle, [self](const SavedGameRead& read) {
            if (!self) {
                return;
            }
            if (!read.result.Ok()) {
                Log::Info("Failed to load saved data: binary data error");
                OnDataFailedToLoad.Raise();
                return;
            }
            Log::Info("Processing saved data");
            // The local platform always hands over a byte array, possibly empty.
            self->MergeWith(FromBytes(read.data));
        });
    } else if (m_saving) {
        Log::Info("Failed to save: check metadata");
        OnDataFailedToSave.Raise();
    } else {
        Log::Info("Failed to load data: saved data not found");
        OnDataFailedToLoad.Raise();
    }
}

// Copies the characters one for one, with no terminator or length added, so FromBytes gives back
// the same string, embedded zeros included.
std::vector<std::uint8_t> PlayGamesControl::ToBytes() const {
    return std::vector<std::uint8_t>(saveString.begin(), saveString.end());
}

std::string PlayGamesControl::FromBytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The loaded text replaces saveString whole, before OnDataLoaded, so listeners see the new value.
// Empty text counts as a failed load and leaves saveString as it was.
void PlayGamesControl::MergeWith(const std::string& other) {
    if (!other.empty()) {
        saveString = other;
        Log::Info("Load saved data success");
        OnDataLoaded.Raise();
    } else {
        Log::Info("Failed to merge saved data: empty string");
        OnDataFailedToLoad.Raise();
    }
}

}  // namespace hr
