// Every diagnostic code is explained in the Guide's chapter on check.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "vellumo/check.hpp"

namespace vellumo::check {
namespace {

// Reads the Guide from VELLUMO_GUIDE_SOURCE and cuts out the text from the "4.10 check" heading up
// to the "5. Messages" heading. If that closing heading is missing, find gives npos and substr
// clamps the length, so the section runs to the end of the Guide. Each code from
// diagnostic_codes() must then appear in one of four forms: as a list item followed by a colon or
// " (", or after a space and followed by a colon or a comma.
TEST(GuideCodes, EveryCodeIsExplainedInTheChapterOnCheck) {
    std::ifstream file(VELLUMO_GUIDE_SOURCE, std::ios::binary);
    ASSERT_TRUE(file) << VELLUMO_GUIDE_SOURCE;
    std::stringstream text;
    text << file.rdbuf();
    const std::string guide = text.str();
    const std::size_t chapter = guide.find("\n4.10 check\n");
    ASSERT_NE(chapter, std::string::npos);
    const std::string section = guide.substr(chapter, guide.find("\n5. Messages\n") - chapter);
    for (const std::string_view code : diagnostic_codes()) {
        const bool listed = section.find("- " + std::string(code) + ":") != std::string::npos ||
                            section.find("- " + std::string(code) + " (") != std::string::npos ||
                            section.find(" " + std::string(code) + ":") != std::string::npos ||
                            section.find(" " + std::string(code) + ",") != std::string::npos;
        EXPECT_TRUE(listed) << code;
    }
}

}  // namespace
}  // namespace vellumo::check
