#pragma once

// Windows only: the UTF-16 texts of the system (the wide command line, wide
// file names) as the UTF-8 texts that the program uses, and back. For the
// program's entry point and the test programs that start it.

#ifdef _WIN32

#include <string>
#include <string_view>

namespace vellumo::file_io {

// UTF-16 text as UTF-8 and back; unpaired surrogates and ill-formed sequences
// become U+FFFD.
std::string utf8_from_wide(std::wstring_view wide);
std::wstring wide_from_utf8(std::string_view utf8);

}  // namespace vellumo::file_io

#endif
