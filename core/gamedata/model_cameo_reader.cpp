/*
 * Turns one ModelCameo block of a map's INI text into a CameoRequest, or lists the names such
 * blocks carry. Both jobs run every line through a fresh ini::Scanner and look for openers at
 * depth 0. read hands the field lines of the matching block to readField, which cuts the value
 * into tokens and stores what it reads from them. An error text travels from fail through
 * readField up to read, which puts the line number in front.
 */
#include "core/gamedata/model_cameo_reader.h"

#include <cmath>

#include "core/gamedata/ini_scanner.h"
#include "core/gamedata/ini_text.h"
#include "core/gamedata/leading_number.h"

namespace qor_editor {

namespace {

using ini::equalsNoCase;
using qor_model::CameoRequest;

// Wider than ini::isBlank by the colon and equals sign, so neither can be part of a token, not
// even in a model's name.
bool isCut(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' || c == '=';
}

// X:1, X=1 and X 1 all give the two tokens X and 1.
std::vector<std::string_view> tokensOf(std::string_view value) {
    std::vector<std::string_view> tokens;
    std::size_t pos = 0;
    while (pos < value.size()) {
        while (pos < value.size() && isCut(value[pos])) {
            ++pos;
        }
        std::size_t start = pos;
        while (pos < value.size() && !isCut(value[pos])) {
            ++pos;
        }
        // Cut characters at the end of the value leave start equal to pos, which would otherwise
        // add an empty token.
        if (pos > start) {
            tokens.push_back(value.substr(start, pos - start));
        }
    }
    return tokens;
}

// The leading number of a token as a float; infinity, NaN and values beyond
// float range are not numbers, so they can never become a size or a colour.
std::optional<float> numberOf(std::string_view token) {
    // Text after the number is ignored, as the count of bytes used is not asked for: 50% reads as
    // 50.
    std::optional<double> number = readLeadingNumber(token);
    if (!number) {
        return std::nullopt;
    }
    return toSingle(*number);
}

// Tokens name, number, name, number ... from index first.
template <std::size_t N>
std::optional<std::array<float, N>> group(const std::vector<std::string_view>& tokens,
                                          std::size_t first,
                                          const std::array<std::string_view, N>& names) {
    std::array<float, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        // With first 1 and three names, the names sit at 1, 3 and 5 and their numbers at 2, 4 and
        // 6. Testing at + 1 covers both reads, so a missing last number gives none.
        std::size_t at = first + 2 * i;
        if (at + 1 >= tokens.size() || !equalsNoCase(tokens[at], names[i])) {
            return std::nullopt;
        }
        std::optional<float> number = numberOf(tokens[at + 1]);
        if (!number) {
            return std::nullopt;
        }
        values[i] = *number;
    }
    return values;
}

// The result is false in every case, so a caller can report and leave in one statement.
bool fail(std::string& error, std::string_view key, std::string_view message) {
    error.assign(key);
    error += ": ";
    error += message;
    return false;
}

// Adds one model per Model line, and only after the whole line was accepted, so a refused line
// leaves the request as it was.
bool readModel(std::string_view key, const std::vector<std::string_view>& tokens,
               CameoRequest& request, std::string& error) {
    static constexpr std::string_view kShape =
        "<name> [X:<x> Y:<y> Z:<z>] [Scale:<factor above 0>]";
    if (tokens.empty()) {
        return fail(error, key, "a model's name");
    }
    qor_model::CameoModel model;
    model.name.assign(tokens[0]);
    // Where Scale may stand, and also the token count without it: 1 after the name alone, 7 after
    // the name and three offset pairs. Tank X:1 Y:2 Z:3 Scale:2 has 9 tokens, which is 7 + 2. With
    // Scale before the offset scaleAt stays 1, and 9 tokens are refused.
    std::size_t scaleAt = 1;
    if (tokens.size() > 1 && equalsNoCase(tokens[1], "X")) {
        auto offset = group<3>(tokens, 1, {"X", "Y", "Z"});
        if (!offset) {
            return fail(error, key, "the offset is written X:<x> Y:<y> Z:<z>");
        }
        model.x = (*offset)[0];
        model.y = (*offset)[1];
        model.z = (*offset)[2];
        scaleAt = 7;
    }
    if (tokens.size() != scaleAt) {
        if (tokens.size() != scaleAt + 2 || !equalsNoCase(tokens[scaleAt], "Scale")) {
            return fail(error, key, kShape);
        }
        std::optional<float> scale = numberOf(tokens[scaleAt + 1]);
        if (!scale || !(*scale > 0.0f)) {
            return fail(error, key, kShape);
        }
        model.scale = *scale;
    }
    request.models.push_back(std::move(model));
    return true;
}

}  // namespace

std::vector<std::string> ModelCameoReader::imageNames(std::string_view mapIni) const {
    std::vector<std::string> names;
    ini::Scanner scanner;
    std::int32_t number = 0;
    ini::forEachTextLine(mapIni, [&](std::string_view text, ini::LineEnd end) {
        ini::LineView view = scanner.classify(text, ++number, end);
        if (view.depth == 0 && view.kind == ini::kOpenerLine &&
            equalsNoCase(view.key, "ModelCameo")) {
            names.emplace_back(ini::firstWord(view.value));
        }
    });
    return names;
}

std::optional<CameoRequest> ModelCameoReader::read(std::string_view mapIni, std::string_view name,
                                                   std::string& error) const {
    CameoRequest request;
    bool found = false;
    bool inBlock = false;
    bool failed = false;
    ini::Scanner scanner;
    std::int32_t number = 0;
    ini::forEachTextLine(mapIni, [&](std::string_view text, ini::LineEnd end) {
        ini::LineView view = scanner.classify(text, ++number, end);
        // forEachTextLine cannot be stopped early, so the remaining lines are passed over and
        // error keeps the first failure.
        if (failed) {
            return;
        }
        // Also reached without an End before it, when the scanner recovers at a new definition;
        // setting inBlock again then ends the unclosed block.
        if (view.depth == 0 && view.kind == ini::kOpenerLine) {
            // The key ignores case but the name must match exactly; words after the first are not
            // compared.
            inBlock = equalsNoCase(view.key, "ModelCameo") && ini::firstWord(view.value) == name;
            if (inBlock) {
                // Starts over, so fields of an earlier block with the same name do not mix into
                // this one.
                request = CameoRequest{};
                found = true;
            }
            return;
        }
        if (view.depth == 0 && view.kind == ini::kEndLine) {
            inBlock = false;
            return;
        }
        if (!inBlock || view.kind != ini::kFieldLine || view.depth != 1) {
            return;
        }
        std::string message;
        if (!readField(view.key, view.value, request, message)) {
            error = "line " + std::to_string(view.line) + ": " + message;
            failed = true;
        }
    });
    if (failed) {
        return std::nullopt;
    }
    if (!found) {
        error = "no ModelCameo " + std::string(name);
        return std::nullopt;
    }
    // Model is the one field a block must have; the others keep the values of a new CameoRequest
    // when absent.
    if (request.models.empty()) {
        error = "ModelCameo " + std::string(name) + " names no Model";
        return std::nullopt;
    }
    return request;
}

bool ModelCameoReader::readField(std::string_view key, std::string_view value,
                                 CameoRequest& request, std::string& error) const {
    std::vector<std::string_view> tokens = tokensOf(value);
    if (equalsNoCase(key, "Model")) {
        return readModel(key, tokens, request, error);
    }
    if (equalsNoCase(key, "HideSubObject")) {
        // Several lines add up: A B followed by C gives A B C, and a line without tokens changes
        // nothing.
        for (std::string_view token : tokens) {
            if (!request.hiddenSubObjects.empty()) {
                request.hiddenSubObjects += ' ';
            }
            request.hiddenSubObjects += token;
        }
        return true;
    }
    if (equalsNoCase(key, "Size")) {
        auto size = group<2>(tokens, 0, {"X", "Y"});
        // Compared before truncating, so no out-of-range float reaches a
        // conversion: [1, 513) truncates to 1..512.
        if (!size || !((*size)[0] >= 1.0f && (*size)[0] < 513.0f) ||
            !((*size)[1] >= 1.0f && (*size)[1] < 513.0f)) {
            return fail(error, key, "X:<width> Y:<height>, each 1 to 512 pixels");
        }
        request.width = static_cast<std::uint32_t>((*size)[0]);
        request.height = static_cast<std::uint32_t>((*size)[1]);
        return true;
    }
    if (equalsNoCase(key, "Yaw") || equalsNoCase(key, "Pitch") ||
        equalsNoCase(key, "GroundHeight") || equalsNoCase(key, "Zoom")) {
        // The four single-number fields share this read, and tokens after the first are ignored.
        std::optional<float> number = tokens.empty() ? std::nullopt : numberOf(tokens[0]);
        if (!number) {
            return fail(error, key, "a number");
        }
        if (equalsNoCase(key, "Yaw")) {
            request.yaw = *number;
        } else if (equalsNoCase(key, "Pitch")) {
            request.pitch = *number;
        } else if (equalsNoCase(key, "GroundHeight")) {
            request.groundHeight = *number;
        } else {
            // Zoom alone of the four has a limit; the test runs before the store, so a refused
            // value leaves the old zoom.
            if (!(*number > 0.0f)) {
                return fail(error, key, "above 0");
            }
            request.zoom = *number;
        }
        return true;
    }
    if (equalsNoCase(key, "Pan")) {
        auto pan = group<2>(tokens, 0, {"X", "Y"});
        if (!pan) {
            return fail(error, key, "X:<fraction> Y:<fraction>");
        }
        request.panX = (*pan)[0];
        request.panY = (*pan)[1];
        return true;
    }
    if (equalsNoCase(key, "Background")) {
        if (tokens.size() == 1 && equalsNoCase(tokens[0], "Water")) {
            request.background = qor_model::CameoBackground::Water;
        } else if (tokens.size() == 1 && equalsNoCase(tokens[0], "Ground")) {
            request.background = qor_model::CameoBackground::Ground;
        } else if (tokens.size() == 1 && equalsNoCase(tokens[0], "None")) {
            request.background = qor_model::CameoBackground::None;
        } else {
            return fail(error, key, "Water, Ground or None");
        }
        return true;
    }
    if (equalsNoCase(key, "HouseColor")) {
        auto rgb = group<3>(tokens, 0, {"R", "G", "B"});
        if (!rgb) {
            return fail(error, key, "R:<0-255> G:<0-255> B:<0-255>");
        }
        // All three components are checked before one is stored, so a bad blue cannot leave a
        // half-changed colour.
        for (float component : *rgb) {
            if (!(component >= 0.0f && component <= 255.0f)) {
                return fail(error, key, "each component 0 to 255");
            }
        }
        for (std::size_t i = 0; i < 3; ++i) {
            // Drops the fraction, 127.9 becoming 127. The range check must come first, as
            // converting a float that does not fit the integer type is undefined.
            request.houseColor[i] = static_cast<std::uint8_t>((*rgb)[i]);
        }
        return true;
    }
    // An unknown key is an error, so a misspelt field fails the read instead of being skipped.
    return fail(error, key, "not a field of ModelCameo");
}

}  // namespace qor_editor
