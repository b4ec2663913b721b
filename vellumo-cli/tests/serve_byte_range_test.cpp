// Which bytes of the page a Range field asks for: one range clamped to the
// page, nothing satisfiable past its end, and the whole page for several
// ranges or a field that is not understood.

#include <gtest/gtest.h>

#include <string>

#include "serve/http/byte_range.hpp"

namespace vellumo::cli::serve::http {
namespace {

constexpr std::size_t page = 28342;

struct RangeCase {
    const char* range;  // nullptr: no Range field
    std::size_t length;
    RangeChoice expected;
};

constexpr RangeChoice whole{RangeKind::whole, 0, 0};
constexpr RangeChoice unsatisfiable{RangeKind::unsatisfiable, 0, 0};
constexpr RangeChoice bytes(std::size_t first, std::size_t last) { return {RangeKind::partial, first, last}; }

TEST(ByteRangeTest, ChoosesTheBytesToAnswer) {
    const RangeCase cases[] = {
        {nullptr, page, whole},
        {"bytes=0-9", page, bytes(0, 9)},
        {"bytes=0-0", page, bytes(0, 0)},
        {"bytes=100-", page, bytes(100, page - 1)},
        {"bytes=0-99999999", page, bytes(0, page - 1)},
        {"bytes=28341-28341", page, bytes(page - 1, page - 1)},
        {"bytes=28342-", page, unsatisfiable},
        {"bytes=28342-99999", page, unsatisfiable},
        {"bytes=99999999999999999999999999-", page, unsatisfiable},
        {"bytes=0-99999999999999999999999999", page, bytes(0, page - 1)},
        {"bytes=-500", page, bytes(page - 500, page - 1)},
        {"bytes=-99999999", page, bytes(0, page - 1)},
        {"bytes=-0", page, unsatisfiable},
        {"bytes=0-", 0, unsatisfiable},
        {"bytes=-5", 0, unsatisfiable},
        {"BYTES = 5-9 ", page, bytes(5, 9)},
        // Several ranges, even copies of one, are answered with the page once.
        {"bytes=0-9,20-29", page, whole},
        {"bytes=0-9,0-9,0-9", page, whole},
        {"bytes=0-9,", page, whole},
        // What is not understood is left aside.
        {"bytes=9-5", page, whole},
        {"bytes=", page, whole},
        {"bytes=-", page, whole},
        {"bytes=a-b", page, whole},
        {"bytes=1-2-3", page, whole},
        {"bytes=+1-2", page, whole},
        {"items=0-9", page, whole},
        {"0-9", page, whole},
    };
    for (const RangeCase& c : cases) {
        const auto range = c.range ? std::optional<std::string_view>(c.range) : std::nullopt;
        const RangeChoice got = choose_range(range, false, c.length);
        EXPECT_EQ(got, c.expected) << (c.range ? c.range : "(none)") << " of " << c.length << ": kind "
                                   << static_cast<int>(got.kind) << " " << got.first << "-" << got.last;
    }
}

TEST(ByteRangeTest, IfRangeGetsTheWholePage) { EXPECT_EQ(choose_range("bytes=0-9", true, page), whole); }

}  // namespace
}  // namespace vellumo::cli::serve::http
