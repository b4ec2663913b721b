/*
 * Checks unicode_lowercase on UTF-8 text, first on one-to-one and multi-code-point mappings across
 * scripts, then on the context rule that turns a capital sigma into a final sigma.
 */
#include "unicode_lowercase.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vellumo::render {
namespace {

// text and lowered hold UTF-8 bytes, and each case compares the whole output.
struct LowercaseCase {
    std::string name;
    std::string text;
    std::string lowered;
};

TEST(UnicodeLowercase, OneToOneAndSpecialMappings) {
    // Byte lengths may change: U+0130 (2 bytes) becomes "i" plus U+0307 (3 bytes), and the Kelvin
    // sign (3 bytes) becomes ASCII "k" (1 byte). U+00D7 and U+00DF sit among the Latin-1 capitals
    // but have no lowercase, and title-case U+01C5 lowers like U+01C4.
    const LowercaseCase cases[] = {
        {"ASCII", "WARNING", "warning"},
        {"mixed case with digits and punctuation", "NoTe-1_X", "note-1_x"},
        {"Latin-1 letters", "\u00c0\u00c9\u00ce\u00d8\u00de", "\u00e0\u00e9\u00ee\u00f8\u00fe"},
        {"multiplication sign and sharp s stay", "\u00d7\u00df", "\u00d7\u00df"},
        {"alternating pairs, Y with diaeresis", "\u0100\u0101\u0178", "\u0101\u0101\u00ff"},
        {"DZ with caron, title case included", "\u01c4\u01c5\u01c6", "\u01c6\u01c6\u01c6"},
        {"capital I with dot above becomes two code points", "\u0130", "i\u0307"},
        {"Greek capital sigma inside a word", "\u03a0\u03a1\u039f\u03a3\u039f\u03a7\u0397",
         "\u03c0\u03c1\u03bf\u03c3\u03bf\u03c7\u03b7"},
        {"small sigmas stay as they are", "\u03c3\u03c2", "\u03c3\u03c2"},
        {"Cyrillic", "\u041f\u0420\u0418\u0412\u0415\u0422", "\u043f\u0440\u0438\u0432\u0435\u0442"},
        {"capital sharp s, Ohm, Kelvin", "\u1e9e\u2126\u212a", "\u00df\u03c9k"},
        {"Deseret and Adlam", "\U00010400\U0001e900", "\U00010428\U0001e922"},
        {"no case", "\u65e5\u672c", "\u65e5\u672c"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(unicode_lowercase(c.text), c.lowered) << c.name;
}

// A capital sigma becomes final sigma when a cased letter comes before it and
// none after it, case-ignorable characters (such as the apostrophe, U+00AD,
// the full stop, the colon and combining marks) skipped on both sides.
TEST(UnicodeLowercase, FinalSigma) {
    // "ΑΣ,Α" gives ς because the comma is not skipped, so the Α after it is never reached. "ΑΣ:Β"
    // gives σ because the colon is skipped and Β follows. In "ΑΣΣ" the first Σ has a cased letter
    // after it and stays σ, while only the last becomes ς.
    const LowercaseCase cases[] = {
        {"end of a word", "ΣΑΣ", "σας"},
        {"lone sigma", "Σ", "σ"},
        {"sigma starting a word", "ΣΑ", "σα"},
        {"end of a word before a space", "ΑΣ Β", "ας β"},
        {"sigma after a space", "ΝΟΤΕ Σ", "νοτε σ"},
        {"before a full stop, which is case-ignorable", "ΑΣ.", "ας."},
        {"before a comma, which is not case-ignorable", "ΑΣ,Α", "ας,α"},
        {"before a digit", "ΑΣ1", "ας1"},
        {"after a digit", "1Σ", "1σ"},
        {"apostrophe skipped before", "Α'Σ", "α'ς"},
        {"soft hyphen skipped before", "Α\xc2\xadΣ", "α\xc2\xadς"},
        {"combining mark skipped before", "Α\xcc\x81Σ", "α\xcc\x81ς"},
        {"only case-ignorable characters before", "'Σ", "'σ"},
        {"case-ignorable then a letter after", "Σ'Α", "σ'α"},
        {"soft hyphen then a letter after", "ΑΣ\xc2\xadΒ", "ασ\xc2\xadβ"},
        {"colon then a letter after", "ΑΣ:Β", "ασ:β"},
        {"case-ignorable at the end", "ΑΣ'", "ας'"},
        {"combining mark at the end", "ΑΣ\xcc\x81", "ας\xcc\x81"},
        {"two sigmas at the end", "ΑΣΣ", "ασς"},
        {"followed by a small sigma", "ΑΣσ", "ασσ"},
        {"after a Latin letter", "aΣ", "aς"},
        {"between two words", "ΟΔΟΣ ΣΤΑΣΗΣ", "οδος στασης"},
        // Characters that are both cased and case-ignorable are skipped.
        {"modifier letter h before", "\xca\xb0Σ", "\xca\xb0σ"},
        {"ypogegrammeni after", "ΑΣ\xcd\x85", "ας\xcd\x85"},
    };
    for (const auto& c : cases) EXPECT_EQ(unicode_lowercase(c.text), c.lowered) << c.name;
}

}  // namespace
}  // namespace vellumo::render
