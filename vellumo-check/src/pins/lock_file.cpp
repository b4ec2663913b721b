#include "lock_file.hpp"

#include <yaml-cpp/yaml.h>

#include <cstdio>

namespace vellumo::check::pins {
namespace {

constexpr std::string_view header =
    "# placements.lock: the text each SIDECAR entry was placed against, written by\n"
    "# `vellumo-cli check --pin` and compared by `vellumo-cli check`. Keep it beside\n"
    "# sidecar.yaml under version control; do not edit it by hand.\n";

// A YAML double-quoted scalar: every character that could read otherwise, or
// that YAML does not allow as it is, escaped.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7F) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            char escape[7];  // C1 controls (U+0080 to U+009F) are no printable YAML characters
            std::snprintf(escape, sizeof escape, "\\u00%02X", static_cast<unsigned char>(text[++i]));
            out += escape;
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out + '"';
}

std::string_view role_key(Role role, std::size_t text) {
    switch (role) {
        case Role::after: return "after";
        case Role::before: return "before";
        case Role::heading: return "heading";
        case Role::range: return text == 0 ? "first" : "last";
        case Role::none: break;
    }
    return "";
}

void write_record(std::string& out, const LockRecord& record) {
    out += "  - list: " + record.list + "\n";
    out += "    index: " + std::to_string(record.index) + "\n";
    out += "    type: " + quoted(record.type) + "\n";
    if (record.id) out += "    id: " + quoted(*record.id) + "\n";
    out += "    section: " + quoted(record.section) + "\n";
    out += "    target: {";
    for (std::size_t i = 0; i < record.target.size(); ++i)
        out += (i ? ", " : "") + record.target[i].first + ": " + std::to_string(record.target[i].second);
    out += "}\n";
    for (std::size_t i = 0; i < record.texts.size(); ++i) {
        const Fingerprint& text = record.texts[i];
        out += "    " + std::string(role_key(record.role, i)) + ":\n";
        out += "      kind: " + quoted(text.kind) + "\n";
        out += "      opening: " + quoted(text.opening) + "\n";
        out += "      hash: " + quoted(text.hash) + "\n";
    }
}

std::optional<Fingerprint> read_fingerprint(const YAML::Node& node) {
    if (!node.IsMap() || !node["kind"] || !node["opening"] || !node["hash"]) return std::nullopt;
    return Fingerprint{.kind = node["kind"].as<std::string>(),
                       .opening = node["opening"].as<std::string>(),
                       .hash = node["hash"].as<std::string>()};
}

// The role and texts of a record: the first of its text keys that is there.
bool read_texts(const YAML::Node& node, LockRecord& record) {
    for (const Role role : {Role::after, Role::before, Role::heading}) {
        if (!node[std::string(role_key(role, 0))]) continue;
        auto text = read_fingerprint(node[std::string(role_key(role, 0))]);
        if (!text) return false;
        record.role = role;
        record.texts.push_back(std::move(*text));
        return true;
    }
    if (!node["first"] && !node["last"]) return true;
    auto first = read_fingerprint(node["first"]);
    auto last = read_fingerprint(node["last"]);
    if (!first || !last) return false;
    record.role = Role::range;
    record.texts = {std::move(*first), std::move(*last)};
    return true;
}

std::optional<LockRecord> read_record(const YAML::Node& node) {
    if (!node.IsMap() || !node["list"] || !node["index"] || !node["type"] || !node["section"]) return std::nullopt;
    LockRecord record;
    record.list = node["list"].as<std::string>();
    if (record.list != "injections" && record.list != "reclassify") return std::nullopt;
    record.index = node["index"].as<std::size_t>();
    record.type = node["type"].as<std::string>();
    if (node["id"]) record.id = node["id"].as<std::string>();
    record.section = node["section"].as<std::string>();
    if (const YAML::Node target = node["target"]; target && target.IsMap())
        for (const auto& pair : target)
            record.target.emplace_back(pair.first.as<std::string>(), pair.second.as<std::uint64_t>());
    if (!read_texts(node, record)) return std::nullopt;
    return record;
}

}  // namespace

std::string lock_text(const std::vector<LockRecord>& records) {
    std::string out(header);
    out += "version: 1\n";
    out += records.empty() ? "entries: []\n" : "entries:\n";
    for (const auto& record : records) write_record(out, record);
    return out;
}

std::optional<std::vector<LockRecord>> read_lock_records(std::string_view text) try {
    const YAML::Node root = YAML::Load(std::string(text));
    if (!root.IsMap() || !root["version"] || root["version"].as<int>() != 1) return std::nullopt;
    const YAML::Node entries = root["entries"];
    if (!entries || !entries.IsSequence()) return std::nullopt;
    std::vector<LockRecord> records;
    for (const auto& entry : entries) {
        auto record = read_record(entry);
        if (!record) return std::nullopt;
        records.push_back(std::move(*record));
    }
    return records;
} catch (...) {
    return std::nullopt;  // no YAML, or a value of the wrong kind
}

}  // namespace vellumo::check::pins
