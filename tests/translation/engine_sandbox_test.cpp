// The engine ends the program when it starts as root with its sandbox on; the
// pane asks first, and only the switches the engine will really be given
// count as switched off.

#include "engine_sandbox.h"

#include <gtest/gtest.h>

using vardelle::EngineStartFacts;
using vardelle::EngineStartRefusal;
using vardelle::EngineSwitches;

namespace {

// One row of the table: `facts` goes into EngineStartRefusal, and `refused` says whether a message
// must come back. `name` becomes the end of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct Case {
    const char *name;
    EngineStartFacts facts;
    bool refused;
};

// The program's path takes the first place, as in a real argument list, so the arguments under
// test start at index 1.
QStringList Program(const QStringList &arguments = {})
{
    return QStringList {QStringLiteral("/usr/bin/vardelle")} + arguments;
}

// Facts for root with the second one false, so the outcome rests on the flags and arguments alone.
// Unset and empty flags differ: Root({}, {Mark, Off}) holds no value and lets the command line
// count, while Root(QString(), {Mark, Off}) holds an empty string and is still refused.
EngineStartFacts Root(std::optional<QString> engineFlags, const QStringList &arguments = {})
{
    return {true, false, std::move(engineFlags), Program(arguments)};
}

class EngineStartRefusalTest : public testing::TestWithParam<Case> { };

TEST_P(EngineStartRefusalTest, RefusesRootWithTheSandboxOnOnly)
{
    const Case &c = GetParam();
    const std::optional<QString> refusal = EngineStartRefusal(c.facts);
    // A failing row prints the switches joined by "|", which shows where the words were split.
    EXPECT_EQ(refusal.has_value(), c.refused) << EngineSwitches(c.facts).join(u'|').toStdString();
    if (refusal) {
        // Only the word "root" is required of the message, so the rest can be reworded freely.
        EXPECT_TRUE(refusal->contains(QLatin1String("root"))) << refusal->toStdString();
    }
}

const QString Off = QStringLiteral("--no-sandbox");
const QString Mark = QStringLiteral("--webEngineArgs");

// A row is let through when one whole word, after splitting, is the switch. One dash or a "=1" at
// the end still match, but a longer name does not: "\"--no-sandbox\"x" becomes --no-sandboxx and
// is refused. A space inside quotes stays in the word, so --no-"sand box" gives the single word
// "--no-sand box".
INSTANTIATE_TEST_SUITE_P(Users, EngineStartRefusalTest,
    testing::Values(Case {"ordinary_user", {false, false, {}, Program()}, false},
        Case {"ordinary_user_sandbox_off", {false, true, {}, Program()}, false},
        Case {"root", Root({}), true}, Case {"root_switch_set", {true, true, {}, Program()}, false},
        Case {"root_switch_set_and_flags_empty", {true, true, QString(), Program()}, false},
        // What the engine reads from its variable.
        Case {"root_engine_flag", Root(QStringLiteral("--disable-gpu --no-sandbox")), false},
        Case {"root_engine_flag_one_dash", Root(QStringLiteral("-no-sandbox")), false},
        Case {"root_engine_flag_with_value", Root(QStringLiteral("--no-sandbox=1")), false},
        Case {"root_engine_flag_quoted", Root(QStringLiteral("\"--no-sandbox\" --disable-gpu")), false},
        Case {"root_other_engine_flags", Root(QStringLiteral("--no-sandboxes --disable-gpu")), true},
        Case {"root_engine_flag_inside_a_quote", Root(QStringLiteral("\"--lang=ru --no-sandbox\"")), true},
        Case {"root_engine_flag_after_a_tab", Root(QStringLiteral("--disable-gpu\t--no-sandbox")), true},
        Case {"root_engine_flag_after_the_end_of_switches", Root(QStringLiteral("-- --no-sandbox")), true},
        // Every quote is dropped and only toggles quoting: a closing quote
        // does not end the word, and an unclosed one runs to the end.
        Case {"root_engine_flag_quoted_then_more", Root(QStringLiteral("\"--no-sandbox\"x")), true},
        Case {"root_engine_flag_quoted_then_a_space", Root(QStringLiteral("\"--no-sandbox\" x")), false},
        Case {"root_engine_flag_inside_an_unclosed_quote",
            Root(QStringLiteral("--disable-gpu=\"a --no-sandbox")), true},
        Case {"root_engine_flag_after_a_closed_quote",
            Root(QStringLiteral("--disable-gpu=\"a b\" --no-sandbox")), false},
        Case {"root_engine_flag_quoted_in_part", Root(QStringLiteral("--no-\"sandbox\"")), false},
        Case {
            "root_engine_flag_quoted_in_part_with_a_space", Root(QStringLiteral("--no-\"sand box\"")), true},
        Case {"root_engine_flag_after_empty_quotes", Root(QStringLiteral("\"\"--no-sandbox")), false},
        Case {"root_engine_flag_after_an_empty_word", Root(QStringLiteral("\"\" --no-sandbox")), false},
        Case {"root_engine_flag_before_an_unclosed_quote", Root(QStringLiteral("--no-sandbox\"")), false},
        // The command line counts only after --webEngineArgs, and not at all
        // once the variable is set, even to nothing.
        Case {"root_command_line_alone", Root({}, {Off}), true},
        Case {"root_command_line_for_the_engine", Root({}, {Mark, Off}), false},
        Case {"root_command_line_before_the_mark", Root({}, {Off, Mark, QStringLiteral("--disable-gpu")}),
            true},
        Case {"root_command_line_with_flags_set_empty", Root(QString(), {Mark, Off}), true},
        Case {"root_command_line_with_flags_set", Root(QStringLiteral("--disable-gpu"), {Mark, Off}), true},
        Case {"root_command_line_other", Root({}, {Mark, QStringLiteral("no-sandbox")}), true}),
    [](const testing::TestParamInfo<Case> &row) { return std::string(row.param.name); });

// Checks the splitting itself, which the rows above see only through the refusal. The flags are
// set in every call, so the program's path from Root never appears among the words.
TEST(EngineSwitchesTest, SplitsTheVariableAsTheEngineDoes)
{
    const auto split = [](const QString &flags) { return EngineSwitches(Root(flags)); };
    // Leading, trailing and repeated spaces make no empty words.
    EXPECT_EQ(
        split(QStringLiteral("  --a   --b ")), (QStringList {QStringLiteral("--a"), QStringLiteral("--b")}));
    EXPECT_EQ(split(QStringLiteral("--a \"b c\" d")),
        (QStringList {QStringLiteral("--a"), QStringLiteral("b c"), QStringLiteral("d")}));
    // The quote opens in the middle of a word and is never closed: it vanishes, and the space
    // after y is kept as text, giving one word.
    EXPECT_EQ(split(QStringLiteral("x\"y z")), QStringList {QStringLiteral("xy z")});
    EXPECT_EQ(split(QStringLiteral("a\"b\"c d")), (QStringList {QStringLiteral("abc"), QStringLiteral("d")}));
    EXPECT_EQ(split(QStringLiteral("\"open")), QStringList {QStringLiteral("open")});
    // Empty quotes at the start do make a word, an empty one. QString() matches it because null
    // and empty strings compare equal.
    EXPECT_EQ(split(QStringLiteral("\"\" b")), (QStringList {QString(), QStringLiteral("b")}));
    // At the end of the text, empty quotes add no word, unlike in the line above.
    EXPECT_EQ(split(QStringLiteral("a \"\"")), QStringList {QStringLiteral("a")});
    // Only a space separates words; a tab is an ordinary character.
    EXPECT_EQ(split(QStringLiteral("a\tb")), QStringList {QStringLiteral("a\tb")});
    EXPECT_TRUE(split(QString()).isEmpty());
}

} // namespace
