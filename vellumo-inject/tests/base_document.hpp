#pragma once

// The tree that the injector's tests apply their SIDECAR texts to.

#include "vellumo/test_support/trees.hpp"

namespace vellumo::inject {

// Section 1: two paragraphs and a list. Section 2: empty. Section 3: four
// paragraphs.
inline ast::Document base_document() {
    using namespace vellumo::test_support;
    return document({
        section("1", {paragraph("a"), paragraph("b"), bullet_list("l")}),
        section("2"),
        section("3", {paragraph("p"), paragraph("q"), paragraph("r"), paragraph("s")}),
    });
}

}  // namespace vellumo::inject
