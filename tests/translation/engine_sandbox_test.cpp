// The engine ends the program when it starts as root with its sandbox on; the
// pane asks first, and only the user's own switches count as switched off.

#include "engine_sandbox.h"

#include <gtest/gtest.h>

using vardelle::EngineStartFacts;
using vardelle::EngineStartRefusal;

namespace {

struct Case {
    const char *name;
    EngineStartFacts facts;
    bool refused;
};

const QStringList Program {QStringLiteral("/usr/bin/vardelle")};

class EngineStartRefusalTest : public testing::TestWithParam<Case> { };

TEST_P(EngineStartRefusalTest, RefusesRootWithTheSandboxOnOnly)
{
    const Case &c = GetParam();
    const std::optional<QString> refusal = EngineStartRefusal(c.facts);
    EXPECT_EQ(refusal.has_value(), c.refused);
    if (refusal) {
        EXPECT_TRUE(refusal->contains(QLatin1String("root"))) << refusal->toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Users, EngineStartRefusalTest,
    testing::Values(Case {"ordinary_user", {false, false, {}, Program}, false},
        Case {"ordinary_user_sandbox_off", {false, true, {}, Program}, false},
        Case {"root", {true, false, {}, Program}, true},
        Case {"root_switch_set", {true, true, {}, Program}, false},
        Case {
            "root_engine_flag", {true, false, QStringLiteral("--disable-gpu --no-sandbox"), Program}, false},
        Case {"root_other_engine_flags",
            {true, false, QStringLiteral("--no-sandboxes --disable-gpu"), Program}, true},
        Case {"root_command_line", {true, false, {}, Program + QStringList {QStringLiteral("--no-sandbox")}},
            false},
        Case {"root_command_line_other",
            {true, false, {}, Program + QStringList {QStringLiteral("no-sandbox")}}, true}),
    [](const testing::TestParamInfo<Case> &row) { return std::string(row.param.name); });

} // namespace
