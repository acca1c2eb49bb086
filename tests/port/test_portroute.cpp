// The Windows program's port route and its map of selectors to any base,
// read from the command line's texts.
#include "portroute.h"

#include <gtest/gtest.h>

#include "lptregisters.h"

namespace {

using lpt::TPortRoute;

// One row of the table below. Route and Mappings are the input to ParsePortRoute; a non-empty
// ErrorPart makes the row an error case, in which Expected and Map are not compared.
struct RouteCase {
    const char* Name;
    std::string Route;
    std::vector<std::string> Mappings;
    TPortRoute Expected;
    std::map<std::uint16_t, std::uint16_t> Map;  // selector's legacy base -> base
    std::string ErrorPart;                       // empty: no error
};

// GoogleTest finds this overload through the namespace of RouteCase, so it must stay beside the
// struct; a failing row is then reported by its name.
void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.Name; }

class PortRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PortRoute, IsReadAsTheTextsSay) {
    const RouteCase& c = GetParam();
    const lpt::TPortRouteChoice choice = lpt::ParsePortRoute(c.Route, c.Mappings);
    // The message only has to contain ErrorPart, so a row can pin down the telling words and leave
    // the rest of the text free.
    if (!c.ErrorPart.empty()) {
        EXPECT_NE(choice.Error.find(c.ErrorPart), std::string::npos) << choice.Error;
        // A refused list leaves no partial map: in SelectorTwice the first mapping is good by
        // itself, yet it must not survive the second.
        EXPECT_TRUE(choice.Map.empty());
        return;
    }
    ASSERT_EQ(choice.Error, "");
    EXPECT_EQ(choice.Route, c.Expected);
    // Reduced to selector and base so that it compares directly with the row; the device text is
    // checked on the way against the base it belongs to.
    std::map<std::uint16_t, std::uint16_t> map;
    for (const auto& [selector, port] : choice.Map) {
        map[selector] = port.Base;
        EXPECT_EQ(port.Device, lpt::BaseAddressText(port.Base));
    }
    // Whole maps are compared, so a surplus entry fails too: OwnBaseChangesNothing maps 378 to
    // 0x378 and must yield no entry.
    EXPECT_EQ(map, c.Map);
}

// The upper limit follows from eight registers per port in a 16-bit address space: 0xFFF8 + 7 =
// 0xFFFF still fits, 0xFFF9 + 7 = 0x10000 does not. Bases are read as hexadecimal in either letter
// case, so 0xD010 and 0xd010 collide.
INSTANTIATE_TEST_SUITE_P(
    Texts, PortRoute,
    ::testing::Values(
        RouteCase{"DefaultIsAuto", "", {}, TPortRoute::Auto, {}, ""},
        RouteCase{"Driver", "driver", {}, TPortRoute::Driver, {}, ""},
        RouteCase{"Library", "inpout", {}, TPortRoute::Library, {}, ""},
        RouteCase{"UnknownRoute", "dlportio", {}, TPortRoute::Auto, {}, "unknown port access \"dlportio\""},
        RouteCase{"CardTurnsAutoIntoTheLibrary", "auto", {"378=0xD010"}, TPortRoute::Library, {{0x378, 0xD010}}, ""},
        RouteCase{"EveryNotation",
                  "inpout",
                  {"$3BC=e000", "0x278=0XE008"},
                  TPortRoute::Library,
                  {{0x3BC, 0xE000}, {0x278, 0xE008}},
                  ""},
        RouteCase{"OwnBaseChangesNothing", "driver", {"378=0x378"}, TPortRoute::Driver, {}, ""},
        RouteCase{"DriverRefusesACard",
                  "driver",
                  {"378=0xD010"},
                  TPortRoute::Driver,
                  {},
                  "the port at 0xD010 needs the port library (--io inpout)"},
        RouteCase{"DriverRefusesAnotherLegacyPort",
                  "driver",
                  {"378=0x278"},
                  TPortRoute::Driver,
                  {},
                  "needs the port library"},
        RouteCase{"DeviceNode", "auto", {"378=/dev/parport1"}, TPortRoute::Auto, {}, "by its base address only"},
        RouteCase{"NotHex", "auto", {"378=0xD01G"}, TPortRoute::Auto, {}, "expected SELECTOR=BASE"},
        RouteCase{"NoTarget", "auto", {"378"}, TPortRoute::Auto, {}, "expected SELECTOR=BASE"},
        RouteCase{"BaseZero", "auto", {"378=0"}, TPortRoute::Auto, {}, "no port can sit at base 0x0000"},
        RouteCase{"RegistersPastTheIoSpace", "auto", {"378=0xFFF9"}, TPortRoute::Auto, {}, "0xFFF8"},
        RouteCase{"HighestBase", "auto", {"378=0xFFF8"}, TPortRoute::Library, {{0x378, 0xFFF8}}, ""},
        RouteCase{"BeyondTheIoSpace", "auto", {"378=0x10000"}, TPortRoute::Auto, {}, "expected SELECTOR=BASE"},
        RouteCase{"UnknownSelector", "auto", {"379=0xD010"}, TPortRoute::Auto, {}, "no port selector \"379\""},
        RouteCase{"SelectorTwice",
                  "auto",
                  {"378=0xD010", "$378=0xE000"},
                  TPortRoute::Auto,
                  {},
                  "selector 378 is mapped twice"},
        RouteCase{"OneBaseForTwoSelectors",
                  "auto",
                  {"378=0xD010", "278=0xd010"},
                  TPortRoute::Auto,
                  {},
                  "already serves selector 378"}));

}  // namespace
