#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace hr::test {

// Sets (or, with nothing, clears) environment variables for one scope and puts the old values
// back afterwards.
class ScopedEnv {
public:
    ScopedEnv() = default;
    // Sets (or clears) one variable at once.
    ScopedEnv(const std::string& name, std::optional<std::string> value) { Set(name, value); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            it->second ? setenv(it->first.c_str(), it->second->c_str(), 1)
                       : unsetenv(it->first.c_str());
        }
    }

    // Sets `name` to `value`, or clears it with nothing, until the scope ends.
    void Set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace hr::test
