#pragma once

// The text of the live preview's server-sent event stream (GET /events).
//
// Every finished build is one event whose id is the build's number (1 for the
// first build, counting every build since the server started):
//
//   id: 7            id: 8
//   event: page      event: report
//   data: 7          data: Error: ...
//                    data: (one line per line of the report)
//
// "page": the build succeeded and GET / now serves its page. "report": it
// failed; the data is the report that `build` prints, warnings included.
// "fragment": the build succeeded and its page differs from the previous good
// one (build BASE) in one element only; the data's first line is
// "BASE ID", the rest that element's new HTML:
//
//   id: 9
//   event: fragment
//   data: 7 sec-2-1
//   data: <section id="sec-2-1" ...>
//   data: (one line per line of the element)
//
// A page or fragment whose build warned (a lenient build's injector warnings)
// is preceded, in the same piece of the stream, by a "warnings" event with
// the same id whose data are the warning lines as `build` prints them; the
// script lists them in a small panel. Without warnings nothing precedes it:
//
//   id: 10
//   event: warnings
//   data: WARN: target section not found: 9
//   (then id: 10, event: page, data: 10)

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumo::cli::serve {

enum class BuildEventKind { page, report, fragment };

struct BuildEvent {
    std::uint64_t build = 0;
    BuildEventKind kind = BuildEventKind::page;
    std::string text;  // the report, or the fragment's data; empty for a page
    // A good build's warning lines, as `build` prints them; a report holds its own.
    std::string warnings{};

    friend bool operator==(const BuildEvent&, const BuildEvent&) = default;
};

// The name of the event as the stream spells it: "page", "report" or "fragment".
std::string_view event_name(BuildEventKind kind);

// One event (and the warnings event before it, when it has one), ending with
// the blank line that dispatches it. Text is split
// into data lines at every "\r\n", "\r" and "\n", so that a browser's
// EventSource receives it with its lines joined by "\n" (a final line break
// kept as such).
std::string format_event(const BuildEvent& event);

// What the stream starts with: the reconnection delay for the browser.
std::string format_stream_start();

// A comment line that keeps an idle stream open and tells a closed one apart.
std::string format_heartbeat();

}  // namespace vellumo::cli::serve
