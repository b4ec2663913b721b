/*
 * Helpers shared by the pins tests: one turns a body into a parsed Document and one turns SIDECAR
 * text into an outline. On failure each records a non-fatal gtest failure with the error message
 * and returns an empty default, so the calling test keeps running and fails on its own checks.
 */
#pragma once

// Sources and SIDECARs shared by the pins tests.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "vellumo/ast/document.hpp"
#include "vellumo/parser.hpp"
#include "vellumo/sidecar_outline.hpp"

namespace vellumo::check::pins::testing {

// A source with the usual header and `body` as its sections.
inline std::string source_with(std::string_view body) {
    // The fixed header comes first, so the body's numbered headings are read as the document's
    // sections.
    return "Pinned Manual\nA manual whose SIDECAR is pinned.\n\n Author: Test Author\n Version: v2026.01.01\n Language: en\n"
           " Status: draft\n Comments: none.\n\n" +
           std::string(body);
}

inline ast::Document parsed(std::string_view body) {
    auto document = parser::parse_document(source_with(body));
    EXPECT_TRUE(document.has_value()) << (document ? "" : document.error().message);
    return document ? *std::move(document) : ast::Document{};
}

inline inject::SidecarOutline outlined(std::string_view sidecar) {
    auto outline = inject::outline_sidecar(sidecar);
    EXPECT_TRUE(outline.has_value()) << (outline ? "" : outline.error().message);
    return outline ? *std::move(outline) : inject::SidecarOutline{};
}

}  // namespace vellumo::check::pins::testing
