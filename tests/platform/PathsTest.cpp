#include "platform/Paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>

#include "support/TemporaryFolder.h"

namespace qv {
namespace {

// Sets an environment variable (or unsets it, for none) and puts the earlier value back at the
// end.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* before = ::getenv(name)) {
            before_ = before;
        }
        set(value);
    }
    ~ScopedVariable() { set(before_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> before_;
};

// The desktop folder: an exported XDG_DESKTOP_DIR first, then the user-dirs file, then
// ~/Desktop; "$HOME" stands for the home folder in both, and a relative value counts as none.
TEST(Paths, TheDesktopFolderComesFromTheEnvironmentThenTheUserDirsFile) {
    test::TemporaryFolder root;
    const fs::path home = root / "home";
    fs::create_directories(home / ".config");
    const struct {
        std::optional<std::string> exported;
        std::optional<std::string> userDirsValue;
        fs::path desktop;
    } cases[] = {
        {std::nullopt, std::nullopt, home / "Desktop"},
        {std::nullopt, "\"$HOME/Schreibtisch\"", home / "Schreibtisch"},
        {(root / "elsewhere").string(), "\"$HOME/Schreibtisch\"", root / "elsewhere"},
        {"$HOME/Bureau", std::nullopt, home / "Bureau"},
        {"relative/desk", "\"$HOME/Schreibtisch\"", home / "Schreibtisch"},
        {"", std::nullopt, home / "Desktop"},
    };
    const ScopedVariable homeVariable("HOME", home.string());
    const ScopedVariable configHome("XDG_CONFIG_HOME", std::nullopt);
    for (const auto& c : cases) {
        fs::remove(home / ".config/user-dirs.dirs");
        if (c.userDirsValue) {
            std::ofstream(home / ".config/user-dirs.dirs")
                << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=" << *c.userDirsValue
                << "\n";
        }
        const ScopedVariable exported("XDG_DESKTOP_DIR", c.exported);
        const Paths paths = defaultPaths();
        EXPECT_EQ(paths.desktop, c.desktop) << c.exported.value_or("(unset)");
        EXPECT_EQ(paths.outputRoot, c.desktop / "OstrelAudio");
    }
}

}  // namespace
}  // namespace qv
