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

#include <cstdint>
#include <string>
#include <string_view>

namespace vellumo::cli::serve {

enum class BuildEventKind { page, report, fragment };

struct BuildEvent {
    std::uint64_t build = 0;
    BuildEventKind kind = BuildEventKind::page;
    std::string text;  // the report, or the fragment's data; empty for a page

    friend bool operator==(const BuildEvent&, const BuildEvent&) = default;
};

// The name of the event as the stream spells it: "page", "report" or "fragment".
std::string_view event_name(BuildEventKind kind);

// One event, ending with the blank line that dispatches it. Text is split
// into data lines at every "\r\n", "\r" and "\n", so that a browser's
// EventSource receives it with its lines joined by "\n" (a final line break
// kept as such).
std::string format_event(const BuildEvent& event);

// What the stream starts with: the reconnection delay for the browser.
std::string format_stream_start();

// A comment line that keeps an idle stream open and tells a closed one apart.
std::string format_heartbeat();

}  // namespace vellumo::cli::serve
