// The settings file.
#include "engine/platform/settings.h"
#include "engine/platform/application.h"
#include "fuzz/fuzz_target.h"

HR_FUZZ_TARGET(settings) {
    hr::Settings s;
    s.LoadJson(hr::fuzz::Text(data, size), "settings.json");
    HR_FUZZ_CHECK(s.TimeServerTimeoutMs() >= 1 && s.TimeServerTimeoutMs() <= 60000);
    HR_FUZZ_CHECK(s.TimeServerUrl().empty() || hr::Application::IsWebAddress(s.TimeServerUrl()));
    // A folder is taken only as an absolute path; otherwise the usual places stay.
    HR_FUZZ_CHECK(s.DataDir() == hr::Settings().DataDir() || s.DataDir().is_absolute());
    HR_FUZZ_CHECK(s.CloudDir() == s.DataDir() / "cloud" || s.CloudDir().is_absolute());
    for (const auto& [name, id] : s.PlatformIds()) {
        HR_FUZZ_CHECK(!name.empty() && !id.empty());
    }
}
