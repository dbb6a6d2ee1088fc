/*
 * Sets up the environment, clock and stored record that service tests run on. The constructor
 * counts boots through OnBootDataLoaded and ties the application clock to `now`. A test then calls
 * MakeEnvironment, may store a record, and calls Boot, which adds the component and steps frames
 * until the count rises. The record helpers reach the store through `env`, so MakeEnvironment has
 * to come before them.
 */
#include "tests/game/services/services_fixture.h"

#include <ctime>

#include "engine/store/save_store.h"

namespace hr::test {

Application::TimePoint LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving applies on that date; a fixed
    // 0 could shift summer times by an hour.
    fields.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&fields));
}

ServicesFixture::ServicesFixture()
    : bootCount_(GameServices::OnBootDataLoaded.Subscribe([this] { ++boots; })) {
    // The closure reads `now` at each call, so a test moves time by assigning the field.
    Application::SetClock([this] { return now; });
}

ServicesFixture::~ServicesFixture() {
    // The installed clock captures `this`, so it has to go before the fixture does.
    Application::SetClock({});
}

FakeGameServices& ServicesFixture::MakeEnvironment(std::vector<Setting> settings) {
    GameEnvironment::Options options;
    options.dataDir = tw.dataDir();
    options.settings = {{"CloudDir", (tw.dataDir() / "cloud").string()}};
    options.settings.insert(options.settings.end(), settings.begin(), settings.end());
    options.ignoreSettingsFile = true;
    options.jobs = jobs;
    options.platform = [this](const Settings&) {
        auto platform = std::make_unique<FakeGameServices>();
        // The raw pointer is taken before ownership moves to the caller. It is set only if Create
        // runs this factory, and MakeEnvironment dereferences it right afterwards.
        fake = platform.get();
        return platform;
    };
    env = GameEnvironment::Create(options);
    return *fake;
}

GameServices& ServicesFixture::AddServices() {
    services = &tw.world().CreateObject("GameServices").AddComponent<GameServices>();
    return *services;
}

GameServices& ServicesFixture::Boot() {
    AddServices();
    // `boots` keeps its value, so after a first boot this condition already holds unless the test
    // resets the count.
    EXPECT_TRUE(tw.StepUntil([this] { return boots > 0; }, 20)) << "boot never completed";
    Settle();
    return *services;
}

SaveStore& ServicesFixture::Saves() {
    return env->saves();
}

std::optional<std::string> ServicesFixture::StoredText() {
    return Saves().LoadText(GameServices::SAVE_KEY);
}

SavedData ServicesFixture::StoredRecord() {
    const std::optional<std::string> text = StoredText();
    EXPECT_TRUE(text.has_value()) << "no record stored";
    // The EXPECT above does not stop the function, so missing text becomes an empty string and a
    // failed parse ends in a default record instead of reading an empty optional.
    std::optional<SavedData> d = SavedData::FromJson(text.value_or(""));
    EXPECT_TRUE(d.has_value()) << "stored record does not parse: " << text.value_or("");
    return d.value_or(SavedData{});
}

void ServicesFixture::StoreRecord(const SavedData& record) {
    // ASSERT_TRUE returns from this function only; the calling test goes on after a failed store.
    ASSERT_TRUE(Saves().SaveText(GameServices::SAVE_KEY, record.ToJson()));
}

SavedData SampleRecord(const std::string& timeStamp, int coins, const std::string& user) {
    SavedData d;
    d.TimeStamp = timeStamp;
    d.GameVersion = "0.0.9";
    d.UserId = user;
    d.UserCoins = coins;
    d.ActiveGameModes = "0|2";
    d.BestClassicScore = 44;
    d.SkinsOwned = "0|7";
    return d;
}

}  // namespace hr::test
