/*
 * Tests windowToRaise, which picks from a list of top-level windows the one to bring forward: the
 * first whose title begins with the given prefix and whose process id is not our own. Each
 * RaiseCase row gives a window list and the window id expected, or nullopt when no window
 * qualifies.
 */
#include "app/window_raiser.h"

#include <gtest/gtest.h>

using namespace pelmora;

namespace {

// The process id passed as our own; every window listed with it is one to pass over.
constexpr qint64 kOwnPid = 4242;

struct RaiseCase
{
    const char *name;
    QList<TopLevelWindow> windows;
    // Id of the window expected to be raised, or nullopt when none should be.
    std::optional<quint32> raised;
};

// Lets gtest print a failing case by its name instead of dumping the struct's raw bytes.
void PrintTo(const RaiseCase &c, std::ostream *os)
{
    *os << c.name;
}

class WindowToRaise : public ::testing::TestWithParam<RaiseCase>
{
};

// The sign-up page is raised by the site name its title begins with; our
// own window, "Pelmora 2.01", begins with it too and must be passed over.
TEST_P(WindowToRaise, IsTheFirstMatchingWindowOfAnotherProcess)
{
    EXPECT_EQ(windowToRaise(GetParam().windows, QStringLiteral("Pelmora"), kOwnPid), GetParam().raised);
}

// The last lambda turns each row's name into the test name, so names must stay valid gtest
// identifiers. A window whose pid is nullopt counts as another process's, and a prefix found later
// in the title does not match.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowToRaise,
    ::testing::Values(
        RaiseCase{"OwnWindowListedFirstIsSkipped",
                  {{1, QStringLiteral("Pelmora 2.01"), kOwnPid},
                   {2, QStringLiteral("Pelmora - Sign up - Browser"), 777}},
                  2},
        RaiseCase{"OwnDialogsAreSkippedToo",
                  {{1, QStringLiteral("Pelmora 2.01"), kOwnPid}, {3, QStringLiteral("Pelmora"), kOwnPid},
                   {2, QStringLiteral("Pelmora sign-up"), 777}},
                  2},
        RaiseCase{"OnlyOwnWindowsMatch", {{1, QStringLiteral("Pelmora 2.01"), kOwnPid}}, std::nullopt},
        RaiseCase{"AWindowWithoutAPidIsNotOurs",
                  {{1, QStringLiteral("Pelmora 2.01"), kOwnPid}, {5, QStringLiteral("Pelmora page"), std::nullopt}},
                  5},
        RaiseCase{"TitleMustBeginWithThePrefix",
                  {{6, QStringLiteral("Sign up at Pelmora"), 777}, {7, QStringLiteral("Pelmora: sign up"), 777}}, 7},
        RaiseCase{"NothingListed", {}, std::nullopt}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(WindowToRaise, EmptyPrefixRaisesNothing)
{
    // An empty prefix is expected to raise nothing, even when a window of another process is
    // listed.
    EXPECT_EQ(windowToRaise({{1, QStringLiteral("Browser"), 777}}, QString(), kOwnPid), std::nullopt);
}

} // namespace
