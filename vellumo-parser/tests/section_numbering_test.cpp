// The numbering rules of section headings against a plain statement of them
// (every number read so far in a set, the last child of each parent in a map)
// on random runs of headings.

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sections.hpp"

namespace vellumo::parser {
namespace {

// The rules as they read: a number is new, its parent was read, and it
// continues its parent's children by one (a first child is 1, a first
// top-level section 0 or 1). Gives the message of the first rule broken.
class PlainNumbering {
public:
    std::string record(const SectionComponents& number) {
        if (read_.contains(number)) return "duplicate";
        const SectionComponents parent(number.begin(), number.end() - 1);
        if (!parent.empty() && !read_.contains(parent)) return "missing parent";
        const auto previous = last_child_.find(parent);
        if (previous != last_child_.end() && number.back() != previous->second + 1) return "jump";
        if (previous == last_child_.end() && parent.empty() && number.back() > 1) return "first section";
        if (previous == last_child_.end() && !parent.empty() && number.back() != 1) return "first subsection";
        read_.insert(number);
        last_child_[parent] = number.back();
        return "";
    }

private:
    std::set<SectionComponents> read_;
    std::map<SectionComponents, std::uint64_t> last_child_;
};

std::string kind_of(const std::string& message) {
    const std::pair<const char*, const char*> kinds[] = {
        {"Duplicate", "duplicate"},         {"is missing", "missing parent"},         {"jump", "jump"},
        {"First section", "first section"}, {"First subsection", "first subsection"},
    };
    for (const auto& [words, kind] : kinds)
        if (message.find(words) != std::string::npos) return kind;
    return message;
}

TEST(SectionNumbering, FollowsThePlainRulesOnRandomHeadings) {
    std::mt19937 random(1214);
    std::uniform_int_distribution<int> depth(1, 3);
    std::uniform_int_distribution<std::uint64_t> component(0, 3);
    for (int run = 0; run < 20'000; ++run) {
        SectionNumbering numbering;
        PlainNumbering plain;
        for (int heading = 0; heading < 12; ++heading) {
            SectionComponents number(static_cast<std::size_t>(depth(random)));
            for (std::uint64_t& part : number) part = component(random);
            const std::string expected = plain.record(number);
            const auto recorded = numbering.record(number, "n", 0);
            const std::string got = recorded ? "" : kind_of(recorded.error().message);
            ASSERT_EQ(got, expected) << "run " << run << ", heading " << heading;
            if (!expected.empty()) break;
        }
    }
}

}  // namespace
}  // namespace vellumo::parser
