#include "config.hpp"

#include <string>

#include "vellumo/internal/text.hpp"

namespace vellumo::render {

namespace {

// Where the scanner stands: inside `render:` or not, and under which keys.
struct ScanState {
    bool in_render = false;
    std::string first_key;
    std::string second_key;
};

// One key/value line, already split and unquoted.
struct SettingLine {
    std::size_t indent = 0;
    std::string_view key;
    std::string_view value;
};

std::string* css_member(StylePaths& css, std::string_view name) {
    if (name == "reset") return &css.reset;
    if (name == "variables") return &css.variables;
    if (name == "layout") return &css.layout;
    if (name == "blocks") return &css.blocks;
    if (name == "header") return &css.header;
    if (name == "cover") return &css.cover;
    return nullptr;
}

std::string* header_text_member(HeaderSettings& header, std::string_view name) {
    if (name == "logo") return &header.logo;
    if (name == "left") return &header.left;
    if (name == "center") return &header.center;
    if (name == "right") return &header.right;
    return nullptr;
}

std::string* template_member(TemplatePaths& templates, std::string_view name) {
    if (name == "base") return &templates.base;
    if (name == "layout") return &templates.layout;
    if (name == "header") return &templates.header;
    if (name == "section") return &templates.section;
    if (name == "paragraph") return &templates.paragraph;
    if (name == "list") return &templates.list;
    if (name == "figure") return &templates.figure;
    if (name == "code_block") return &templates.code_block;
    if (name == "admonition") return &templates.admonition;
    if (name == "table") return &templates.table;
    return nullptr;
}

// An optional "+" and decimal digits only, 0 to 255.
std::optional<std::uint8_t> parse_small_unsigned(std::string_view value) {
    if (!value.empty() && value.front() == '+') value.remove_prefix(1);
    if (value.empty()) return std::nullopt;
    unsigned number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
        if (number > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(number);
}

// Drops one pair of matching quotes around a value; nothing else is unescaped.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == '"' || value.front() == '\''))
        return value.substr(1, value.size() - 2);
    return value;
}

// Only "toggles" changes the outline's markup, so that any other value, like
// an absent key, keeps today's page.
OutlineMarkup parse_outline_markup(std::string_view value) {
    return text::ascii_lower(text::trim(value)) == "toggles" ? OutlineMarkup::toggles : OutlineMarkup::rows;
}

// The writing comforts: on only when the value says so, so that any other
// value, like an absent key, keeps today's page.
void apply_writing_setting(RenderConfig& config, std::string_view section, const SettingLine& line) {
    const bool yes = parse_flag(line.value) == Flag::yes;
    if (section == "paragraphs") {
        if (line.key == "joined") config.paragraphs.joined = yes;
    } else if (line.key == "domains") {
        const bool known = text::ascii_lower(text::trim(line.value)) == "known";
        config.links.domains = known ? DomainLinks::known : DomainLinks::any;
    } else if (line.key == "mail") {
        config.links.mail = yes;
    } else if (line.key == "sections") {
        config.links.sections = yes;
    }
}

void apply_setting(RenderConfig& config, const ScanState& state, const SettingLine& line) {
    const std::string_view section = state.first_key;
    const std::string value(line.value);
    if (section == "css") {
        if (std::string* member = css_member(config.css, line.key)) *member = value;
    } else if (section == "cover") {
        if (line.key == "enabled") config.cover.enabled = parse_flag(value);
    } else if (section == "header") {
        if (std::string* member = header_text_member(config.header, line.key))
            *member = value;
        else if (line.key == "enabled")
            config.header.enabled = parse_flag(value);
    } else if (section == "assets") {
        if ((line.key == "header_logo" || line.key == "logo") && config.header.logo.empty()) config.header.logo = value;
    } else if (section == "outline") {
        if (line.key == "title")
            config.outline.title = value;
        else if (line.key == "max_depth")
            config.outline.max_depth = parse_small_unsigned(value);
        else if (line.key == "enabled")
            config.outline.enabled = parse_flag(value);
        else if (line.key == "markup")
            config.outline.markup = parse_outline_markup(value);
    } else if (section == "templates") {
        if (std::string* member = template_member(config.templates, line.key)) *member = value;
    } else if (section == "paragraphs" || section == "links") {
        apply_writing_setting(config, section, line);
    } else if (section == "components") {
        if (line.key != "enabled" || state.second_key.empty() || line.indent < 6) return;
        const Flag flag = parse_flag(value);
        if (flag != Flag::unset) config.components[state.second_key] = flag == Flag::yes;
    }
}

std::size_t count_leading_spaces(std::string_view line) {
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    return indent;
}

void scan_line(RenderConfig& config, ScanState& state, std::string_view raw_line) {
    const std::string_view line = text::trim_end(raw_line);
    const std::string_view content = text::trim_start(line);
    if (content.empty() || content.front() == '#') return;

    const std::size_t indent = count_leading_spaces(line);
    if (indent == 0) {
        state.in_render = content == "render:";
        state.first_key.clear();
        state.second_key.clear();
        return;
    }
    if (!state.in_render) return;

    if ((indent == 2 || indent == 4) && content.back() == ':') {
        std::string_view key = content;
        while (!key.empty() && key.back() == ':') key.remove_suffix(1);
        if (indent == 2) {
            state.first_key = key;
            state.second_key.clear();
        } else {
            state.second_key = key;
        }
        return;
    }

    const std::size_t colon = content.find(':');
    if (colon == std::string_view::npos) return;
    const SettingLine setting{indent, text::trim(content.substr(0, colon)),
                              unquote(text::trim(content.substr(colon + 1)))};
    apply_setting(config, state, setting);
}

}  // namespace

Flag parse_flag(std::string_view value) {
    const std::string word = text::ascii_lower(text::trim(value));
    if (word == "true" || word == "yes" || word == "on") return Flag::yes;
    if (word == "false" || word == "no" || word == "off") return Flag::no;
    return Flag::unset;
}

RenderConfig parse_render_config(std::string_view sidecar_text) {
    RenderConfig config;
    ScanState state;
    while (!sidecar_text.empty()) {
        const std::size_t feed = sidecar_text.find('\n');
        std::string_view line = sidecar_text.substr(0, feed);
        if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
        scan_line(config, state, line);
        sidecar_text.remove_prefix(feed == std::string_view::npos ? sidecar_text.size() : feed + 1);
    }
    return config;
}

bool component_enabled(const RenderConfig& config, std::string_view name) {
    const auto found = config.components.find(name);
    return found == config.components.end() || found->second;
}

}  // namespace vellumo::render
