#include "triggers/gamelink/GameLinkMessages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/engine/BoundedJson.h"
#include "platform/engine/Text.h"

namespace virel::triggers {

namespace text = engine::text;

namespace {

using virel::engine::text::IsBlank;

void SkipSpace(std::string_view s, size_t& i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
}

// Every index just past `"key"` followed by optional space and a colon, in text order.
template <class Visit>
void ForEachQuotedKey(std::string_view s, std::string_view key, Visit&& visit) {
    const std::string quoted = "\"" + std::string(key) + "\"";
    for (size_t at = s.find(quoted); at != std::string_view::npos; at = s.find(quoted, at + 1)) {
        size_t i = at + quoted.size();
        SkipSpace(s, i);
        if (i < s.size() && s[i] == ':' && visit(i + 1)) return;
    }
}

// The id as a reply may echo it (see ShortEcho); none when it is not a string and too long.
std::optional<Json> EchoableId(const Json& id) {
    if (id.is_string()) return Json(ShortEcho(id.get_ref<const std::string&>()));
    if (DumpCompact(id).size() > kMaxEchoedBytes) return std::nullopt;
    return id;
}

}  // namespace

std::string ShortEcho(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

std::string NormalizePath(std::string_view path) {
    if (IsBlank(path)) return "/";
    std::string p = text::Trim(path);
    if (p == "/") return p;
    if (p.front() != '/') p.insert(p.begin(), '/');
    while (p.size() >= 2 && p.back() == '/') p.pop_back();
    return p;
}

std::string RequestPathFromRequestLine(std::string_view requestLine) {
    const auto parts = text::Split(requestLine, " ");
    if (parts.size() < 2 || IsBlank(parts[1])) return "/";
    std::string target = text::Trim(parts[1]);
    if (auto q = target.find('?'); q != std::string::npos) target.resize(q);
    return NormalizePath(target);
}

std::string NormalizeUuidKey(std::string_view uuid) {
    if (IsBlank(uuid)) return {};
    std::string u = text::Trim(uuid);
    if (u.size() > 2 && u.front() == '{' && u.back() == '}') u = u.substr(1, u.size() - 2);
    u = text::ToLowerInvariant(u);
    // The short forms stand for UUIDs on the Bluetooth base UUID; the device answers in full.
    const bool hex = std::all_of(u.begin(), u.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (hex && u.size() == 4) return "0000" + u + "-0000-1000-8000-00805f9b34fb";
    if (hex && u.size() == 8) return u + "-0000-1000-8000-00805f9b34fb";
    return u;
}

std::string NormalizeTypedClientRole(std::string_view role) {
    if (IsBlank(role)) return "typed_client";
    std::string r = text::Trim(role);
    std::replace(r.begin(), r.end(), '-', '_');
    std::replace(r.begin(), r.end(), ' ', '_');
    r = text::ToLowerInvariant(r);
    if (r == "plexo_plugin" || r == "plexoplugin") return "plexo_plugin";
    if (r == "unreal_plugin" || r == "unrealplugin") return "unreal_plugin";
    if (r == "legacy_client" || r == "legacyclient") return "legacy_client";
    return "typed_client";
}

int ConvertToDeviceIntensity(float intensity) {
    const float scaled = intensity <= 1.0f ? intensity * 255.0f : intensity;
    if (std::isnan(scaled)) return 0;
    // nearbyint rounds half to even in the default rounding mode.
    const float rounded = std::nearbyint(std::clamp(scaled, 0.0f, 255.0f));
    return static_cast<int>(rounded);
}

ParsedOdorCommand TryParseCommand(std::string_view payload) { return ReadOdorCommand(payload, TryGetTypedEnvelope(payload)); }

ParsedOdorCommand ReadOdorCommand(std::string_view payload, const TypedEnvelope& envelope) {
    if (IsBlank(payload)) return {std::nullopt, "JSON payload is empty."};
    if (!envelope.parseError.empty()) return {std::nullopt, "Invalid JSON: " + envelope.parseError};
    const Json& root = envelope.root;
    if (!root.is_object()) return {std::nullopt, "Unable to parse payload."};
    OdorCommandMessage command;
    if (auto it = root.find("odor"); it != root.end() && it->is_string()) command.odor = it->get<std::string>();
    if (IsBlank(command.odor)) return {std::nullopt, "Missing required field 'odor'."};
    constexpr std::string_view NotFinite = "Field 'intensity' must be a finite number.";
    // Only a missing intensity takes the default: a string, null or array must not play at full strength.
    if (auto it = root.find("intensity"); it != root.end()) {
        if (!it->is_number()) return {std::nullopt, std::string(NotFinite)};
        command.intensity = static_cast<float>(it->get<double>());
    }
    if (!std::isfinite(command.intensity)) return {std::nullopt, std::string(NotFinite)};
    return {std::move(command), {}};
}

std::string BridgeResponseMessage::ToJson() const {
    // Built by hand so the float prints in its shortest single-precision form (0.1, not 0.100000001).
    std::string out = "{\"ok\":";
    out += ok ? "true" : "false";
    out += ",\"error\":" + DumpCompact(error);
    out += ",\"odor\":" + DumpCompact(odor);
    out += ",\"requestedIntensity\":" +
           (std::isfinite(requestedIntensity) ? text::ToInvariantString(requestedIntensity) : std::string("0"));
    out += ",\"deviceIntensity\":" + std::to_string(deviceIntensity);
    out += ",\"message\":" + DumpCompact(message);
    out += "}";
    return out;
}

bool LooksLikeTypedMessage(std::string_view s) {
    bool found = false;
    ForEachQuotedKey(s, "type", [&](size_t) { return found = true; });
    return found;
}

std::optional<Json> TryExtractMalformedRequestId(std::string_view s) {
    std::optional<Json> id;
    ForEachQuotedKey(s, "id", [&](size_t i) {
        SkipSpace(s, i);
        if (i >= s.size()) return false;
        if (s[i] == '"') {
            const size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) return false;
            id = Json(std::string(s.substr(i + 1, end - i - 1)));
            return true;
        }
        size_t j = i;
        if (s[j] == '-') ++j;
        const size_t digits = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
        if (j == digits) return false;
        int64_t value = 0;
        // An integer too large for 64 bits gives no id.
        if (text::TryParseInt(s.substr(i, j - i), value)) id = Json(value);
        return true;
    });
    return id;
}

const Json* FindMember(const Json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    if (auto it = object.find(std::string(name)); it != object.end()) return &*it;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (text::EqualsIgnoreCase(it.key(), name)) return &it.value();
    return nullptr;
}

TypedEnvelope TryGetTypedEnvelope(std::string_view payload) {
    TypedEnvelope envelope;
    if (IsBlank(payload)) return envelope;
    try {
        envelope.root = engine::ParseBoundedJson<Json>(payload);
    } catch (const Json::exception& e) {
        envelope.parseError = e.what();
        if (!LooksLikeTypedMessage(payload)) return envelope;
        envelope.isTyped = true;
        if (const auto id = TryExtractMalformedRequestId(payload)) envelope.id = EchoableId(*id);
        envelope.error = std::string("Invalid typed JSON: ") + e.what();
        return envelope;
    }
    const Json* type = FindMember(envelope.root, "type");
    if (!type) return envelope;
    envelope.isTyped = true;
    if (const Json* id = FindMember(envelope.root, "id"); id && !id->is_null()) envelope.id = EchoableId(*id);
    if (type->is_null()) {
        envelope.error = "Missing required field 'type'.";
    } else if (!type->is_string()) {
        envelope.error = "Field 'type' must be a string.";
    } else if (IsBlank(type->get_ref<const std::string&>())) {
        envelope.error = "Missing required field 'type'.";
    } else {
        envelope.type = text::Trim(type->get_ref<const std::string&>());
    }
    return envelope;
}

RequiredString TryReadRequiredString(const Json& object, std::string_view name) {
    const std::string field(name);
    const Json* value = FindMember(object, name);
    if (!value || value->is_null()) return {{}, "Missing required field '" + field + "'."};
    if (!value->is_string()) return {{}, "Field '" + field + "' must be a string."};
    std::string trimmed = text::Trim(value->get_ref<const std::string&>());
    if (trimmed.empty()) return {{}, "Field '" + field + "' cannot be empty."};
    return {std::move(trimmed), {}};
}

std::optional<std::string> ReadOptionalString(const Json& object, std::string_view name) {
    const Json* value = FindMember(object, name);
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_string()) return text::Trim(value->get_ref<const std::string&>());
    return text::Trim(DumpCompact(*value));
}

int ReadOptionalNonNegativeInt(const Json& object, std::string_view name) {
    const Json* value = FindMember(object, name);
    if (!value || value->is_null()) return 0;
    if (value->is_number_unsigned()) return static_cast<int>(std::min<uint64_t>(value->get<uint64_t>(), 1000));
    int64_t parsed = 0;
    if (value->is_number_integer()) {
        parsed = value->get<int64_t>();
    } else {
        const std::string textValue = value->is_string() ? value->get<std::string>() : DumpCompact(*value);
        if (!text::TryParseInt(textValue, parsed)) return 0;
    }
    return static_cast<int>(std::clamp<int64_t>(parsed, 0, 1000));
}

std::string DumpCompact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace virel::triggers
