/*
 * Reads a map's scripts from the storage tables into plain records, and converts those records to
 * and from JSON. scriptTree gives the filtered outline of players, groups and scripts;
 * scriptDetail gives one script with its condition blocks and action lines, or one group with its
 * members. The JSON half rests on field lists that are expanded once for writing and once for
 * reading. Where a record can take two forms, the reader tells them apart by whether a certain key
 * is present, so those keys must not be renamed on one side only.
 */
#include "core/agent/script_reader.h"
#include "core/agent/json_fields.h"

#include "core/store/storage.h"

namespace qor_editor::agent {

// Each list applies F to pairs of a JSON key and a member name, so that writing and reading go
// through the same fields. To add a field, extend the struct and its list together.
#define QOR_HINT_FIELDS(F) F("topic", topic) F("text", text) F("source", source)
#define QOR_SUMMARY_FIELDS(F)                                                             \
    F("one_shot", one_shot)                                                               \
    F("easy", easy) F("normal", normal) F("hard", hard) F("delay_seconds", delay_seconds) \
        F("conditions", conditions) F("or_blocks", or_blocks) F("actions", actions)       \
            F("false_actions", false_actions)
// Only the fields that scripts and groups share. The summary and "problems" are added by hand in
// the ScriptEntry functions below.
#define QOR_ENTRY_HEAD_FIELDS(F) \
    F("id", id)                  \
    F("kind", kind) F("name", name) F("label", label) F("active", active) F("subroutine", subroutine)
#define QOR_PLAYER_FIELDS(F)                                                                                \
    F("id", id)                                                                                             \
    F("side", side) F("name", name) F("label", label) F("display_name", display_name) F("faction", faction) \
        F("faction_side", faction_side) F("human", human) F("role", role) F("hint", hint)                   \
            F("hint_source", hint_source) F("groups", groups) F("scripts", scripts) F("problems", problems) \
                F("items", items)
#define QOR_TREE_FIELDS(F) F("hints", hints) F("players", players)
#define QOR_LINE_FIELDS(F)                                                                                  \
    F("type", type)                                                                                         \
    F("internal_name", internal_name) F("template_name", template_name) F("status", status) F("note", note) \
        F("text", text) F("parts", parts)
// The keys differ from the member names because if and else are keywords in C++.
#define QOR_SECTIONS_FIELDS(F) F("if", if_blocks) F("then", then_lines) F("else", else_lines)
#define QOR_REFERENCE_FIELDS(F) F("id", id) F("name", name) F("label", label)
#define QOR_MEMBERS_FIELDS(F) F("scripts", scripts)
// Leaves out content, whose keys depend on the alternative held and are merged in by to_json for
// ScriptDetail.
#define QOR_DETAIL_FIELDS(F)                                                                                \
    F("id", id)                                                                                             \
    F("player_id", player_id) F("group_id", group_id) F("kind", kind) F("name", name) F("label", label)     \
        F("comment", comment) F("condition_comment", condition_comment) F("action_comment", action_comment) \
            F("active", active) F("one_shot", one_shot) F("easy", easy) F("normal", normal) F("hard", hard) \
                F("subroutine", subroutine) F("delay_seconds", delay_seconds) F("problem", problem)         \
                    F("hints", hints)


QOR_JSON_PAIR(ScriptHint, QOR_HINT_FIELDS)
QOR_JSON_PAIR(ScriptSummary, QOR_SUMMARY_FIELDS)
QOR_JSON_PAIR(ScriptTree, QOR_TREE_FIELDS)
QOR_JSON_PAIR(ScriptLine, QOR_LINE_FIELDS)
QOR_JSON_PAIR(ScriptSections, QOR_SECTIONS_FIELDS)
QOR_JSON_PAIR(ScriptReference, QOR_REFERENCE_FIELDS)
QOR_JSON_PAIR(GroupMembers, QOR_MEMBERS_FIELDS)

// An item is written as the alternative it holds; one with "scripts" reads back as a group.
void to_json(json& j, const ScriptItem& v) {
    std::visit([&](const auto& item) { to_json(j, item); }, v);
}
void from_json(const json& j, ScriptItem& v) {
    // The test works because ScriptEntry does not write a "scripts" key, while ScriptGroup writes
    // one even when it has no members.
    if (j.contains("scripts")) {
        v = j.get<ScriptGroup>();
    } else {
        v = j.get<ScriptEntry>();
    }
}

// Stands after the ScriptItem functions because a player's items need them, and the header does
// not declare that pair.
QOR_JSON_PAIR(ScriptPlayer, QOR_PLAYER_FIELDS)

void to_json(json& j, const ScriptEntry& v) {
    j = json::object();
    QOR_ENTRY_HEAD_FIELDS(QOR_WRITE)
    if (v.summary) {
        // The summary's keys are laid flat into the entry instead of nested under a key of their
        // own. They must therefore differ from the head fields, or they would overwrite them.
        const json summary = *v.summary;
        for (auto it = summary.begin(); it != summary.end(); ++it) {
            j[it.key()] = it.value();
        }
    }
    j["problems"] = v.problems;
}
// "one_shot" stands for the whole summary: when it is there, the other summary keys are read too,
// and when it is missing, the entry gets no summary. at() throws if "problems" is absent.
void from_json(const json& j, ScriptEntry& v) {
    QOR_ENTRY_HEAD_FIELDS(QOR_READ)
    v.summary = j.contains("one_shot") ? std::optional<ScriptSummary>(j.get<ScriptSummary>()) : std::nullopt;
    j.at("problems").get_to(v.problems);
}

void to_json(json& j, const ScriptGroup& v) {
    // Must come first, because writing the entry starts j afresh as an empty object and would wipe
    // out a "scripts" key set before it.
    to_json(j, v.entry);
    j["scripts"] = v.scripts;
}
void from_json(const json& j, ScriptGroup& v) {
    from_json(j, v.entry);
    j.at("scripts").get_to(v.scripts);
}

void to_json(json& j, const ScriptPart& v) {
    j = json::object();
    j["text"] = v.text;
    j["value"] = v.value;
    // Plain text between values has neither key. "value" itself is written in both cases, since
    // from_json needs it to know whether to expect the other two.
    if (v.value) {
        j["parameter_type"] = v.parameter_type;
        j["raw"] = v.raw;
    }
}
void from_json(const json& j, ScriptPart& v) {
    j.at("text").get_to(v.text);
    j.at("value").get_to(v.value);
    // Cleared first, so that reading a plain part into a ScriptPart that was used before leaves no
    // old type or raw text in it.
    v.parameter_type.clear();
    v.raw.clear();
    if (v.value) {
        j.at("parameter_type").get_to(v.parameter_type);
        j.at("raw").get_to(v.raw);
    }
}

void to_json(json& j, const ScriptDetail& v) {
    j = json::object();
    QOR_DETAIL_FIELDS(QOR_WRITE)
    const json content = std::visit([](const auto& c) { return json(c); }, v.content);
    // Merges the keys of the held alternative into the same object: "if", "then" and "else" for a
    // script, "scripts" for a group.
    for (auto it = content.begin(); it != content.end(); ++it) {
        j[it.key()] = it.value();
    }
}
void from_json(const json& j, ScriptDetail& v) {
    QOR_DETAIL_FIELDS(QOR_READ)
    if (j.contains("if")) {
        v.content = j.get<ScriptSections>();
    } else {
        v.content = j.get<GroupMembers>();
    }
}


namespace {

// Turns one row into a tree entry. The row is const, so its strings are copied and stay usable for
// the caller. Only the kind "script" gets a summary.
ScriptEntry scriptEntryOf(const MapScriptRow& row) {
    ScriptEntry e;
    e.id = row.id;
    e.kind = row.kind;
    e.name = row.name;
    e.label = row.label;
    e.active = row.active;
    e.subroutine = row.subroutine;
    e.problems = row.problem_count;
    if (row.kind == "script") {
        // Filled by position, so this order must follow the fields of ScriptSummary. Swapping two
        // counts there would still compile and exchange their values.
        e.summary = ScriptSummary{row.one_shot, row.easy,          row.normal,
                                  row.hard,     row.delay_seconds, row.condition_count,
                                  row.or_count, row.action_count,  row.false_action_count};
    }
    return e;
}

// Lowers only A to Z, by adding 32: "A" is 65 and "a" is 97. Other bytes, including those of UTF-8
// letters, stay as they are, whatever the locale.
std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return out;
}

}  // namespace

// Finds the hints stored under exactly this pair of ids, in id order. scriptTree passes 0 and 0
// for the hints that stand at the top of the tree.
std::vector<ScriptHint> StoreScriptReader::scriptHints(std::int64_t playerId, std::int64_t scriptId) const {
    std::vector<ScriptHint> out;
    for (auto& h : storage_.getAll<MapScriptHintRow>(
             sql::Query(sql::eq("player_id", playerId) && sql::eq("script_id", scriptId)).orderBy("id"))) {
        out.push_back({std::move(h.topic), std::move(h.text), std::move(h.source)});
    }
    return out;
}

// Moves the strings out of row, which is why it is not const; the caller must not read them
// afterwards. The id stays intact and is used to fetch the parts, with one query per line.
ScriptLine StoreScriptReader::scriptLine(MapScriptLineRow& row) const {
    ScriptLine line{row.type,
                    std::move(row.internal_name),
                    std::move(row.template_name),
                    std::move(row.status),
                    std::move(row.note),
                    std::move(row.text),
                    {}};
    for (auto& p :
         storage_.getAll<MapScriptPartRow>(sql::Query(sql::eq("line_id", row.id)).orderBy("position"))) {
        ScriptPart part{std::move(p.text), p.value, {}, {}};
        // Only a value keeps its type and raw text, in step with what to_json for ScriptPart
        // writes.
        if (p.value) {
            part.parameter_type = std::move(p.parameter_type);
            part.raw = std::move(p.raw);
        }
        line.parts.push_back(std::move(part));
    }
    return line;
}

// The lines of one section as a flat list, ordered by clause and then by position. scriptDetail
// uses it for "then" and "else"; the "if" lines go through conditionBlocks, which keeps the
// clauses apart.
std::vector<ScriptLine> StoreScriptReader::scriptLines(std::int64_t scriptId,
                                                       std::string_view section) const {
    std::vector<ScriptLine> out;
    sql::Query query(sql::eq("script_id", scriptId) && sql::eq("section", std::string(section)));
    query.orderBy("clause").orderBy("position");
    for (auto& row : storage_.getAll<MapScriptLineRow>(query)) {
        out.push_back(scriptLine(row));
    }
    return out;
}

std::vector<std::vector<ScriptLine>> StoreScriptReader::conditionBlocks(std::int64_t scriptId) const {
    std::vector<std::vector<ScriptLine>> blocks;
    sql::Query query(sql::eq("script_id", scriptId) && sql::eq("section", std::string("if")));
    // Sorting by clause first puts the rows of a clause next to each other, which the grouping
    // below relies on.
    query.orderBy("clause").orderBy("position");
    std::int64_t clause = -1;
    for (auto& row : storage_.getAll<MapScriptLineRow>(query)) {
        // A new block starts when the clause number changes: rows with clauses 0, 0, 2 give a
        // block of two lines and a block of one, with no empty block for 1. The empty() test makes
        // sure that the first row opens a block even if its clause is -1.
        if (row.clause != clause || blocks.empty()) {
            blocks.emplace_back();
            clause = row.clause;
        }
        blocks.back().push_back(scriptLine(row));
    }
    return blocks;
}

// Builds the outline with one query for the players, one for each player's top-level rows and one
// for each group's members. The filter decides only which items appear: each player is listed even
// when nothing matches, and the counts come from the player row unfiltered.
ScriptTree StoreScriptReader::scriptTree(std::string_view filter) const {
    const std::string needle = lowerAscii(filter);
    auto matches = [&](const MapScriptRow& row) {
        // Only the filter is lowered here, so the search ignores case just as far as search_text
        // is stored in lower case. An empty filter matches every row.
        return needle.empty() || row.search_text.find(needle) != std::string::npos;
    };
    ScriptTree tree;
    tree.hints = scriptHints(0, 0);
    for (auto& p : storage_.getAll<MapScriptPlayerRow>(sql::Query().orderBy("id"))) {
        ScriptPlayer player;
        player.id = p.id;
        player.side = p.side;
        player.name = std::move(p.name);
        player.label = std::move(p.label);
        player.display_name = std::move(p.display_name);
        player.faction = std::move(p.faction);
        player.faction_side = std::move(p.faction_side);
        player.human = p.human;
        player.role = std::move(p.role);
        player.hint = std::move(p.hint);
        player.hint_source = std::move(p.hint_source);
        player.groups = p.group_count;
        player.scripts = p.script_count;
        player.problems = p.problem_count;
        // Rows with group_id 0 stand directly under the player; the members of a group carry the
        // group's id instead.
        for (const auto& row : storage_.getAll<MapScriptRow>(
                 sql::Query(sql::eq("player_id", p.id) && sql::eq("group_id", 0)).orderBy("position"))) {
            if (row.kind == "group") {
                const bool groupMatches = matches(row);
                ScriptGroup group{scriptEntryOf(row), {}};
                for (const auto& member : storage_.getAll<MapScriptRow>(
                         sql::Query(sql::eq("group_id", row.id)).orderBy("position"))) {
                    if (matches(member)) {
                        group.scripts.push_back(scriptEntryOf(member));
                    }
                }
                // A group stays if it matches itself or if a member does. Members are still tested
                // one by one, so a group that matches alone appears with an empty list, and a
                // matching script keeps its group visible around it.
                if (groupMatches || !group.scripts.empty()) {
                    player.items.emplace_back(std::move(group));
                }
            } else if (matches(row)) {
                player.items.emplace_back(scriptEntryOf(row));
            }
        }
        tree.players.push_back(std::move(player));
    }
    return tree;
}

// Serves scripts and groups alike, since both are rows of the same table. Nothing is returned when
// no row has the id.
std::optional<ScriptDetail> StoreScriptReader::scriptDetail(std::int64_t id) const {
    auto row = storage_.get<MapScriptRow>(id);
    if (!row) {
        return std::nullopt;
    }
    ScriptDetail d;
    d.id = row->id;
    d.player_id = row->player_id;
    d.group_id = row->group_id;
    d.kind = row->kind;
    d.name = std::move(row->name);
    d.label = std::move(row->label);
    d.comment = std::move(row->comment);
    d.condition_comment = std::move(row->condition_comment);
    d.action_comment = std::move(row->action_comment);
    d.active = row->active;
    d.one_shot = row->one_shot;
    d.easy = row->easy;
    d.normal = row->normal;
    d.hard = row->hard;
    d.subroutine = row->subroutine;
    d.delay_seconds = row->delay_seconds;
    d.problem = std::move(row->problem);
    for (auto& h : storage_.getAll<MapScriptHintRow>(sql::Query(sql::eq("script_id", id)).orderBy("id"))) {
        d.hints.push_back({std::move(h.topic), std::move(h.text), std::move(h.source)});
    }
    // Any kind other than "script" is treated as a group, whose content is only the id, name and
    // label of its members, in position order.
    if (d.kind == "script") {
        d.content = ScriptSections{conditionBlocks(id), scriptLines(id, "then"), scriptLines(id, "else")};
    } else {
        GroupMembers members;
        for (auto& m :
             storage_.getAll<MapScriptRow>(sql::Query(sql::eq("group_id", id)).orderBy("position"))) {
            members.scripts.push_back({m.id, std::move(m.name), std::move(m.label)});
        }
        d.content = std::move(members);
    }
    return d;
}

}  // namespace qor_editor::agent
