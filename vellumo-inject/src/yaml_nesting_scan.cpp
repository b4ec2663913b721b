#include "yaml_nesting_scan.hpp"

#include <algorithm>
#include <vector>

namespace vellumo::inject::yaml {
namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char closer_of(char opener) { return opener == '[' ? ']' : '}'; }

bool is_word_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the rest of the text, after the bracket that reached the depth, is
// harmless: brackets that open collections and close the ones opened in the
// rest, commas, colons, white space, line breaks, plain scalars of letters,
// digits and underscores, and quoted scalars on one line without escapes
// ("{a: [b, 'c']}", "{\"a\": {\"a\": "). The reader's scanner, already that
// deep, then neither fails on the rest nor settles anything about the tokens
// before it. Gives the number of line feeds in it.
std::optional<std::size_t> line_feeds_in_harmless_rest(std::string_view rest) {
    // The brackets opened in the rest and not yet closed, one bit each: true for '['.
    std::vector<bool> open;
    std::size_t line_feeds = 0;
    bool in_plain = false;   // inside a plain scalar, which may go on over lines
    bool json_like = false;  // after a quoted scalar or a collection, where ':' alone is a value indicator
    const auto ends_value_indicator = [&](std::size_t at) {
        return at >= rest.size() || rest[at] == ' ' || rest[at] == '\t' || rest[at] == '\n' || rest[at] == '\r' ||
               rest[at] == ',' || rest[at] == ']' || rest[at] == '}';
    };
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const char c = rest[i];
        switch (c) {
            case '[':
            case '{':
                open.push_back(c == '[');
                in_plain = json_like = false;
                break;
            case ']':
            case '}':
                if (open.empty() || open.back() != (c == ']')) return std::nullopt;
                open.pop_back();
                in_plain = false;
                json_like = true;
                break;
            case ',': in_plain = json_like = false; break;
            case ':':
                // A value indicator, or part of a plain scalar.
                if (ends_value_indicator(i + 1) || (!in_plain && json_like)) {
                    in_plain = false;
                } else {
                    in_plain = true;
                }
                json_like = false;
                break;
            case '\r':
                if (i + 1 >= rest.size() || rest[i + 1] != '\n') return std::nullopt;
                break;
            case '\n': ++line_feeds; break;
            case ' ':
            case '\t': break;
            case '"':
            case '\'': {
                json_like = false;
                if (in_plain) break;  // part of the plain scalar
                // A quoted scalar: it must end on its line, without escapes.
                std::size_t end = i + 1;
                for (; end < rest.size(); ++end) {
                    const char q = rest[end];
                    if (q == '\n' || q == '\r' || (c == '"' && q == '\\')) return std::nullopt;
                    if (q == c) {
                        if (c == '\'' && end + 1 < rest.size() && rest[end + 1] == '\'') {
                            ++end;
                            continue;
                        }
                        break;
                    }
                }
                if (end >= rest.size()) return std::nullopt;
                i = end;
                json_like = true;
                break;
            }
            default:
                if (!is_word_character(c)) return std::nullopt;
                in_plain = true;
                json_like = false;
        }
    }
    return line_feeds;
}

class NestingScan {
public:
    NestingScan(std::string_view text, std::size_t depth) : text_(text), depth_(depth) {}

    std::optional<DeepFlowNesting> run() {
        if (depth_ == 0) return std::nullopt;
        pos_ = text_.starts_with(utf8_bom) ? utf8_bom.size() : 0;
        line_start_ = pos_;
        while (pos_ < text_.size()) {
            const Step step = block_line();
            if (step == Step::found) return found_;
            if (step == Step::give_up) go_on_at_first_column();
        }
        return std::nullopt;
    }

private:
    enum class Step { next_line, found, give_up };

    std::size_t line_end() const { return std::min(text_.find('\n', pos_), text_.size()); }

    // The end of a line's content: before the carriage return of a CR LF line
    // break. (The reader takes a carriage return alone for no line break.)
    std::size_t content_end_of(std::size_t end) const { return end > pos_ && text_[end - 1] == '\r' ? end - 1 : end; }
    int column(std::size_t at) const { return static_cast<int>(at - line_start_); }

    // After a place the scan cannot read with certainty: the lines indented
    // below it are skipped, and the scan starts afresh at the next line that
    // starts in the first column.
    void go_on_at_first_column() {
        skip_deeper_than_ = 0;
        to_next_line();
    }

    // Moves to the start of the line after the one that holds `pos_`.
    void to_next_line() {
        pos_ = line_end();
        if (pos_ < text_.size()) ++pos_;
        line_start_ = pos_;
    }

    // One line in block context, from its start. The line may start a flow
    // collection or a quoted scalar that goes on over further lines.
    Step block_line() {
        const std::size_t content_end = content_end_of(line_end());
        const std::string_view line = text_.substr(pos_, content_end - pos_);
        const std::size_t first = std::min(line.find_first_not_of(" \t"), line.size());
        const std::size_t spaces = std::min(line.find_first_not_of(' '), line.size());
        if (first == line.size()) {  // a blank line
            to_next_line();
            return Step::next_line;
        }
        if (skip_deeper_than_) {
            // Lines that may belong to a block scalar or a plain scalar above.
            if (static_cast<int>(spaces) > *skip_deeper_than_) {
                to_next_line();
                return Step::next_line;
            }
            skip_deeper_than_.reset();
        }
        if (spaces < first) return Step::give_up;  // a tab in the indentation
        pos_ += first;
        if (first == 0) {
            if (line.starts_with('%')) {  // a directive
                to_next_line();
                return Step::next_line;
            }
            if (is_document_marker(line, "...")) {
                to_next_line();
                return Step::next_line;
            }
            if (is_document_marker(line, "---")) pos_ += 3;
        }
        return node_start(content_end, -1);
    }

    static bool is_document_marker(std::string_view line, std::string_view marker) {
        return line.starts_with(marker) && (line.size() == marker.size() || is_blank(line[marker.size()]));
    }

    // Where a node may start, in block context, before `content_end`. A
    // value's scalar that starts here belongs to the block collection at
    // `parent_column` (-1: not known), so a scalar that may go on over the
    // following lines makes the scan skip the lines indented deeper than it.
    Step node_start(std::size_t content_end, int parent_column) {
        while (true) {
            while (pos_ < content_end && is_blank(text_[pos_])) ++pos_;
            if (pos_ >= content_end) {
                to_next_line();
                return Step::next_line;
            }
            const char c = text_[pos_];
            const bool blank_after = pos_ + 1 >= content_end || is_blank(text_[pos_ + 1]);
            const std::size_t node = pos_;
            if (c == '#') {
                to_next_line();
                return Step::next_line;
            }
            if ((c == '-' || c == '?' || c == ':') && blank_after) {
                parent_column = column(pos_);
                ++pos_;
            } else if (c == '!' || c == '&') {
                while (pos_ < content_end && !is_blank(text_[pos_])) ++pos_;
            } else if (c == '[' || c == '{') {
                const Step step = flow(c);
                if (step != Step::next_line) return step;
                // Back in block context, on the line where the collection ends.
                const std::size_t rest_end = content_end_of(line_end());
                if (!key_indicator_follows(rest_end)) return after_node(rest_end);
                parent_column = node >= line_start_ ? column(node) : -1;
                content_end = rest_end;
            } else if (c == '"' || c == '\'') {
                if (!skip_quoted()) return Step::give_up;
                const std::size_t rest_end = content_end_of(line_end());
                if (!key_indicator_follows(rest_end)) return after_node(rest_end);
                parent_column = node >= line_start_ ? column(node) : -1;
                content_end = rest_end;
            } else if (c == '|' || c == '>') {
                return scalar_may_go_on(parent_column);
            } else if (c == ',' || c == ']' || c == '}' || c == '%' || c == '@' || c == '`') {
                return Step::give_up;
            } else {
                // A plain scalar (or an alias): a key when ": " follows on the line.
                bool key = false;
                for (; pos_ < content_end; ++pos_) {
                    if (text_[pos_] == ':' && (pos_ + 1 >= content_end || is_blank(text_[pos_ + 1]))) {
                        key = true;
                        break;
                    }
                    if (is_blank(text_[pos_]) && pos_ + 1 < content_end && text_[pos_ + 1] == '#') break;
                }
                if (!key) return scalar_may_go_on(parent_column);
                parent_column = column(node);
                ++pos_;
            }
        }
    }

    // After a quoted scalar or a flow collection: whether ':' and white space
    // follow, making it a key (then `pos_` is past the ':').
    bool key_indicator_follows(std::size_t content_end) {
        std::size_t at = pos_;
        while (at < content_end && is_blank(text_[at])) ++at;
        if (at < content_end && text_[at] == ':' && (at + 1 >= content_end || is_blank(text_[at + 1]))) {
            pos_ = at + 1;
            return true;
        }
        return false;
    }

    // After a complete node that is no key: only a comment may follow.
    Step after_node(std::size_t content_end) {
        while (pos_ < content_end && is_blank(text_[pos_])) ++pos_;
        if (pos_ < content_end && text_[pos_] != '#') return Step::give_up;
        to_next_line();
        return Step::next_line;
    }

    // A block scalar or plain scalar that may continue on the lines below:
    // they are skipped while indented deeper than its parent collection.
    Step scalar_may_go_on(int parent_column) {
        if (parent_column < 0) return Step::give_up;
        skip_deeper_than_ = parent_column;
        to_next_line();
        return Step::next_line;
    }

    // Past the quoted scalar that starts at `pos_`; false when it never ends.
    bool skip_quoted() {
        const char quote = text_[pos_];
        for (++pos_; pos_ < text_.size(); ++pos_) {
            const char c = text_[pos_];
            if (c == '\n') {
                line_start_ = pos_ + 1;
            } else if (quote == '"' && c == '\\') {
                if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') line_start_ = pos_ + 2;
                ++pos_;
            } else if (c == quote) {
                if (quote == '\'' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                    ++pos_;
                } else {
                    ++pos_;
                    return true;
                }
            }
        }
        return false;
    }

    bool blank_or_break_at(std::size_t at) const {
        return at >= text_.size() || is_blank(text_[at]) || text_[at] == '\n' || text_[at] == '\r';
    }

    // Where the scan of a flow collection is: the closing brackets of the
    // collections open, innermost last, and what the last token was.
    struct FlowState {
        std::vector<char> open;
        bool in_plain = false;   // inside a plain scalar
        bool json_like = false;  // after a quoted scalar or a collection: ':' alone is a value indicator
    };

    // A flow collection that opens at `pos_`, up to its end (then `pos_` is
    // past its closing bracket) or up to the bracket that reaches the depth.
    Step flow(char opener) {
        FlowState state;
        if (open_collection(state, opener)) return deep_enough(state.open.back());
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '\n' || c == '\r') {
                if (!flow_line_break(state)) return Step::give_up;
                continue;
            }
            if (is_blank(c)) {
                flow_blank(state);
                continue;
            }
            if (state.in_plain && plain_goes_on(state, c)) continue;
            if (const std::optional<Step> step = flow_token(state, c)) return *step;
        }
        return Step::give_up;  // the text ends inside the collection, not deep enough
    }

    // Opens the collection whose bracket is at `pos_`; true when it reaches the depth.
    bool open_collection(FlowState& state, char bracket) {
        state.open.push_back(closer_of(bracket));
        ++pos_;
        state.json_like = false;
        return state.open.size() >= depth_;
    }

    // Past the line break at `pos_` inside a collection; false where the scan
    // cannot go on: a carriage return alone, or a document marker or a
    // directive on the next line.
    bool flow_line_break(FlowState& state) {
        if (text_[pos_] == '\r') {
            if (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n') return false;
            ++pos_;
        }
        line_start_ = ++pos_;
        const std::string_view line = text_.substr(pos_, std::min(line_end() - pos_, std::size_t{4}));
        if (line.starts_with('%') || is_document_marker(line, "---") || is_document_marker(line, "...")) return false;
        if (line.starts_with('#')) state.in_plain = false;
        return true;
    }

    // Past the blank at `pos_`, and past the comment that may follow it.
    void flow_blank(FlowState& state) {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '#') {
            pos_ = line_end();
            state.in_plain = false;
        }
    }

    // Inside a plain scalar: whether `c` at `pos_` belongs to it or ends it
    // as a value indicator (then `pos_` is past it). False where a token
    // starts.
    bool plain_goes_on(FlowState& state, char c) {
        if (c == ':' && (blank_or_break_at(pos_ + 1) || text_[pos_ + 1] == ',' || text_[pos_ + 1] == ']' ||
                         text_[pos_ + 1] == '}')) {
            state.in_plain = false;
            state.json_like = false;
            ++pos_;
            return true;
        }
        if (c != ',' && c != '[' && c != ']' && c != '{' && c != '}' && c != '?') {
            ++pos_;
            return true;
        }
        state.in_plain = false;
        return false;
    }

    // Whether `c` at `pos_` is a one-character indicator inside a flow
    // collection: a separator, the colon of a key (after a JSON-like key, one
    // quoted or bracketed, it needs no blank after it), or the mark of a
    // complex key or of an entry.
    [[nodiscard]] bool is_flow_indicator(const FlowState& state, char c, bool blank_after) const {
        if (c == ',') return true;
        if (c == ':')
            return state.json_like || blank_after || text_[pos_ + 1] == ',' || text_[pos_ + 1] == ']' ||
                   text_[pos_ + 1] == '}';
        return (c == '?' || c == '-') && blank_after;
    }

    // The token that starts with `c` at `pos_`: nothing while the scan goes
    // on, or how the collection's scan ends.
    std::optional<Step> flow_token(FlowState& state, char c) {
        const bool blank_after = blank_or_break_at(pos_ + 1);
        if (c == '#') {
            pos_ = line_end();
        } else if (c == '[' || c == '{') {
            if (open_collection(state, c)) return deep_enough(state.open.back());
        } else if (c == ']' || c == '}') {
            if (state.open.back() != c) return Step::give_up;
            state.open.pop_back();
            ++pos_;
            state.json_like = true;
            if (state.open.empty()) return Step::next_line;
        } else if (is_flow_indicator(state, c, blank_after)) {
            ++pos_;
            state.json_like = false;
        } else if (c == '"' || c == '\'') {
            if (!skip_quoted()) return Step::give_up;
            state.json_like = true;
        } else if (c == '!' || c == '&' || c == '*') {
            while (pos_ < text_.size() && !blank_or_break_at(pos_) && text_[pos_] != ',' && text_[pos_] != '[' &&
                   text_[pos_] != ']' && text_[pos_] != '{' && text_[pos_] != '}')
                ++pos_;
            state.json_like = false;
        } else if (c == '|' || c == '>' || c == '%' || c == '@' || c == '`' || c == '?') {
            return Step::give_up;
        } else {
            state.in_plain = true;
            state.json_like = false;
            ++pos_;
        }
        return std::nullopt;
    }

    // The depth is reached just before `pos_`.
    Step deep_enough(char closer) {
        found_ = DeepFlowNesting{pos_, closer, line_feeds_in_harmless_rest(text_.substr(pos_))};
        return Step::found;
    }

    std::string_view text_;
    std::size_t depth_;
    std::size_t pos_ = 0;
    std::size_t line_start_ = 0;
    std::optional<int> skip_deeper_than_;
    DeepFlowNesting found_;
};

}  // namespace

std::optional<DeepFlowNesting> find_deep_flow_nesting(std::string_view text, std::size_t depth) {
    return NestingScan(text, depth).run();
}

}  // namespace vellumo::inject::yaml
