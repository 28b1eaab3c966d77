/*
 * Checks how a setting is looked up: first in the user's settings.ini, then among the built-in
 * defaults, and as an empty string when neither has it. Each test gets its own configuration
 * folder, so no real settings are read or changed.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/config_fixture.h"

namespace {

TEST(Settings, BuiltInDefaultsWithoutAFile) {
    ScopedConfigFolder config;
    EXPECT_EQ(settings_file(), config.path() / "vornap-qv" / "settings.ini");
    // 64 hex digits, which make a 32-byte key.
    EXPECT_EQ(setting("transfer", "unit_public_key").size(), 64u);
    EXPECT_EQ(setting("transfer", "unit_public_key"), setting_default("transfer", "unit_public_key"));
    EXPECT_EQ(setting("transfer", "no_such_key"), "");
    EXPECT_EQ(setting("no_such_section", "unit_public_key"), "");
}

TEST(Settings, TheFileOverridesTheDefaults) {
    ScopedConfigFolder config;
    // The same key under [other] must not leak into [transfer]. "extra=1=2" is split at the first
    // '=', a '#' line is skipped although it holds one, and a line without '=' does not stop the
    // reading.
    config.write(
        "; site settings\n"
        "[other]\n"
        "unit_public_key = not this one\n"
        "\n"
        "  [ Transfer ]  \r\n"
        "# comment = no\n"
        "Unit_Public_Key =  abc def  \r\n"
        "extra=1=2\n"
        "broken line\n");
    EXPECT_EQ(setting("transfer", "unit_public_key"), "abc def") << "names without regard to case, value trimmed";
    EXPECT_EQ(setting("TRANSFER", "extra"), "1=2");
    EXPECT_EQ(setting("transfer", "comment"), "");
    EXPECT_EQ(setting("other", "unit_public_key"), "not this one");
    EXPECT_EQ(setting_default("transfer", "unit_public_key").size(), 64u) << "the default stays";

    config.write("[transfer]\nunit_public_key=1\nunit_public_key=2\n");
    EXPECT_EQ(setting("transfer", "unit_public_key"), "2") << "the file is read at each call; the last line wins";
}

TEST(Settings, AnOversizedFileIsNotRead) {
    ScopedConfigFolder config;
    // The filler is a comment and the override before it is valid, so size alone decides. The
    // whole file is ignored, not just the part beyond the limit.
    config.write("[transfer]\nunit_public_key=x\n;" + std::string(1 << 20, 'x') + "\n");
    EXPECT_EQ(setting("transfer", "unit_public_key"), setting_default("transfer", "unit_public_key"));
}

}  // namespace
