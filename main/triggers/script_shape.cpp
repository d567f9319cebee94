/*
 * Shapes a map's scripts into the rows, counts and texts that a screen prints. A search runs in
 * one direction: the typed text becomes a query, the query picks node indices, and those indices
 * give both the found count and the player, group and script tree. The functions keep no state,
 * and the indices they return are positions in the vectors of the data passed in, so they hold
 * only while those vectors stay unchanged. The remaining functions turn one player, node, hint or
 * script line into captions, tags or runs of text.
 */
#include "main/triggers/script_shape.h"

#include <algorithm>
#include <set>

namespace qor_app::scripts {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString num(std::int64_t v) { return QString::number(static_cast<qlonglong>(v)); }

// A tab is a control character to Unicode, not a space separator, so it needs its own test. Line
// breaks fail both tests and stay in the text.
bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

}  // namespace

QString identifier(const Selection& s) {
    return (s.kind == Selection::Player ? QStringLiteral("scripts.player.")
                                        : QStringLiteral("scripts.node.")) +
           num(s.id);
}

QString searchQuery(const QString& search) {
    // For "  Foo Bar\t" begin stops at 2 and end at 9, which gives "foo bar". A text of blanks
    // alone ends with begin equal to end, and the empty result makes shownNodes filter nothing.
    qsizetype begin = 0;
    qsizetype end = search.size();
    while (begin < end && isBlank(search.at(begin))) ++begin;
    while (end > begin && isBlank(search.at(end - 1))) --end;
    return search.mid(begin, end - begin).toLower();
}

// The comparison is case-sensitive and folds nothing itself: the query is expected from
// searchQuery, already in lower case, and a capital in searchText would not match it.
std::vector<std::size_t> shownNodes(const MapScripts& scripts, const QString& query) {
    std::vector<std::size_t> shown;
    const auto& nodes = scripts.nodes;
    if (query.isEmpty()) {
        shown.resize(nodes.size());
        for (std::size_t i = 0; i < nodes.size(); ++i) shown[i] = i;
        return shown;
    }
    // Canonically equivalent spellings compare equal.
    const QString needle = query.normalized(QString::NormalizationForm_C);
    std::vector<bool> matched(nodes.size(), false);
    // The groups of matching nodes are collected in a full pass first, so a group is found whether
    // it is stored before or after its scripts.
    std::set<std::int64_t> groups;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const QString hay = q(nodes[i].searchText).normalized(QString::NormalizationForm_C);
        if (hay.contains(needle)) {
            matched[i] = true;
            groups.insert(nodes[i].groupId);
        }
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // A group that matches by itself is shown without bringing in its scripts; those appear
        // only if they match too.
        if (matched[i] || (nodes[i].isGroup() && groups.count(nodes[i].id))) shown.push_back(i);
    }
    return shown;
}

std::int64_t foundCount(const MapScripts& scripts, const std::vector<std::size_t>& shown) {
    return std::count_if(shown.begin(), shown.end(),
                         [&](std::size_t i) { return !scripts.nodes[i].isGroup(); });
}

// Players keep their stored order and nodes the order of `shown`. Under a player there are two
// levels: nodes with groupId 0, then the nodes that name one of those as their group.
std::vector<TreeEntry> buildTree(const MapScripts& scripts, const std::vector<std::size_t>& shown,
                                 bool queryEmpty) {
    std::vector<TreeEntry> tree;
    const auto& nodes = scripts.nodes;
    for (std::size_t p = 0; p < scripts.players.size(); ++p) {
        const std::int64_t playerId = scripts.players[p].id;
        std::vector<std::size_t> own;
        for (std::size_t i : shown)
            if (nodes[i].playerId == playerId) own.push_back(i);
        // During a search a player without shown nodes is left out; with no query it stays as a
        // row that does not open.
        if (own.empty() && !queryEmpty) continue;
        TreeEntry player{{Selection::Player, playerId}, p, !own.empty(), {}};
        for (std::size_t i : own) {
            // A node inside a group is skipped here because the inner loop adds it under its
            // group; otherwise it would appear twice.
            if (nodes[i].groupId != 0) continue;
            TreeEntry top{{Selection::Node, nodes[i].id}, i, false, {}};
            for (std::size_t c : own) {
                if (nodes[c].groupId == nodes[i].id)
                    top.children.push_back({{Selection::Node, nodes[c].id}, c, false, {}});
            }
            // Only a group with children to show opens.
            if (!nodes[i].isGroup()) top.children.clear();
            top.disclosure = !top.children.empty();
            player.children.push_back(std::move(top));
        }
        tree.push_back(std::move(player));
    }
    return tree;
}

// An empty name decides first, so a nameless player gets the dashed circle even when it is human.
QString playerIcon(const ScriptPlayer& p) {
    if (p.name.empty()) return QStringLiteral("circle.dashed");
    return p.human ? QStringLiteral("person.fill") : QStringLiteral("person");
}

QString playerCaption(const ScriptPlayer& p) {
    QStringList pieces;
    if (!p.faction.empty()) pieces << q(p.faction);
    pieces << (p.scriptCount == 0 ? QStringLiteral("no scripts")
                                  : QStringLiteral("scripts: ") + num(p.scriptCount));
    // Zero scripts are spelled out but zero groups are left out. Three scripts and one group give
    // "scripts: 3 · groups: 1", after the faction if there is one.
    if (p.groupCount != 0) pieces << QStringLiteral("groups: ") + num(p.groupCount);
    return pieces.join(QStringLiteral(" \u00B7 "));
}

QString roleCaption(const std::string& role) {
    if (role == "neutral") return QStringLiteral("neutral");
    if (role == "civilian") return QStringLiteral("map rules");
    if (role == "skirmish") return QStringLiteral("AI template");
    if (role == "unused") return QStringLiteral("not used in MP");
    return {};
}

QString nodeName(const ScriptNode& n) {
    return n.name.empty() ? QStringLiteral("(no name)") : q(n.name);
}

std::vector<TagText> rowTags(const ScriptNode& n) {
    std::vector<TagText> tags;
    if (n.subroutine) tags.push_back({"S", "Subroutine: runs only when called"});
    if (n.isGroup()) return tags;
    if (n.oneShot) tags.push_back({"D", "Deactivate upon success"});
    // A tag appears only when some difficulty is off: easy and hard without normal give "EH",
    // while all three give no tag.
    if (!(n.easy && n.normal && n.hard)) {
        QString t;
        if (n.easy) t += u'E';
        if (n.normal) t += u'N';
        if (n.hard) t += u'H';
        tags.push_back({t, "Runs only at these difficulties"});
    }
    // A delay below one second gets no tag; it is the case that intervalText words as every frame.
    if (n.delaySeconds >= 1)
        tags.push_back({num(n.delaySeconds) + u's',
                        "Evaluated every " + num(n.delaySeconds) + " seconds"});
    return tags;
}

QString problemBadgeHelp() {
    return QStringLiteral(
        "Conditions or actions shown as the file stores them: without a template, with other "
        "parameters than it, or parts that could not be read");
}

QString scriptCountText(std::int64_t scripts, std::int64_t groups) {
    // Both counts must be zero for the short text: no scripts but two groups still give "scripts:
    // 0, groups: 2".
    if (scripts == 0 && groups == 0) return QStringLiteral("No scripts");
    QString t = QStringLiteral("scripts: ") + num(scripts);
    if (groups != 0) t += QStringLiteral(", groups: ") + num(groups);
    return t;
}

QString summaryLine(const MapScripts& scripts) {
    if (scripts.isEmpty()) return QStringLiteral("Select a player to see what the game does with it.");
    std::int64_t groups = 0;
    for (const auto& n : scripts.nodes) groups += n.isGroup() ? 1 : 0;
    // Every node is either a group or a script, so ten nodes with three groups leave seven
    // scripts. The player figure below comes from each player's own scriptCount instead of the
    // nodes.
    const std::int64_t nonGroups = static_cast<std::int64_t>(scripts.nodes.size()) - groups;
    const std::int64_t withScripts = std::count_if(
        scripts.players.begin(), scripts.players.end(), [](const ScriptPlayer& p) { return p.scriptCount > 0; });
    return "scripts: " + num(nonGroups) + ", groups: " + num(groups) + ", " + "players with scripts: " +
           num(withScripts) + " of " + num(static_cast<std::int64_t>(scripts.players.size())) + ". " +
           "Select a player, a group or a script.";
}

std::vector<std::pair<QString, QString>> playerFacts(const ScriptPlayer& p) {
    QString faction = QStringLiteral("\u2014");
    if (!p.faction.empty()) {
        faction = q(p.faction);
        // The side is added only behind a known faction; without one the dash stands alone.
        if (!p.factionSide.empty()) faction += " (side " + q(p.factionSide) + ")";
    }
    return {
        {"Name in the file", p.name.empty() ? QStringLiteral("\"\"") : q(p.name)},
        {"Display name", q(p.displayName)},
        {"Faction", faction},
        {"Human", p.human ? QStringLiteral("yes") : QStringLiteral("no")},
        {"Scripts", scriptCountText(p.scriptCount, p.groupCount)},
    };
}

// Leaves out hints without text and those that emptyMapHints collects, so no hint comes out of
// both.
std::vector<ScriptHint> keptHints(const std::vector<ScriptHint>& hints) {
    std::vector<ScriptHint> kept;
    for (const auto& h : hints)
        if (!h.isEmptyMap() && !h.text.empty()) kept.push_back(h);
    return kept;
}

std::vector<ScriptHint> emptyMapHints(const MapScripts& scripts) {
    std::vector<ScriptHint> out;
    for (const auto& h : scripts.hints)
        if (h.isEmptyMap()) out.push_back(h);
    return out;
}

QString hintTooltip(const ScriptHint& h) {
    return h.source.empty() ? QString() : QStringLiteral("In the game's code: ") + q(h.source);
}

// Returns positions in scripts.nodes, not ids. A groupId of 0 would give the nodes outside any
// group.
std::vector<std::size_t> groupScripts(const MapScripts& scripts, std::int64_t groupId) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < scripts.nodes.size(); ++i)
        if (scripts.nodes[i].groupId == groupId) out.push_back(i);
    return out;
}

QString intervalText(std::int64_t delaySeconds) {
    if (delaySeconds < 1) return QStringLiteral("Evaluate every frame");
    return "Evaluate every " + num(delaySeconds) + " s";
}

std::vector<TagText> detailFlags(const ScriptNode& n) {
    std::vector<TagText> tags;
    tags.push_back({n.active ? QStringLiteral("Active") : QStringLiteral("Inactive"), {}});
    if (n.subroutine) tags.push_back({"Subroutine", {}});
    if (n.oneShot) tags.push_back({"Deactivate upon success", {}});
    // Unlike rowTags, the details state every difficulty, on or off.
    auto mark = [](bool on) { return on ? QStringLiteral("\u2713") : QStringLiteral("\u2013"); };
    tags.push_back({"Easy " + mark(n.easy) + "  Normal " + mark(n.normal) + "  Hard " + mark(n.hard), {}});
    tags.push_back({intervalText(n.delaySeconds), {}});
    return tags;
}

std::vector<OrBlock> orBlocks(const ScriptDetail& detail) {
    std::set<std::int64_t> clauses;
    for (const auto& l : detail.lines)
        if (l.section == "if") clauses.insert(l.clause);
    std::vector<OrBlock> blocks;
    for (std::int64_t c : clauses) {
        OrBlock b{c, {}};
        for (std::size_t i = 0; i < detail.lines.size(); ++i)
            if (detail.lines[i].section == "if" && detail.lines[i].clause == c) b.lines.push_back(i);
        blocks.push_back(std::move(b));
    }
    return blocks;
}

std::vector<std::size_t> sectionLines(const ScriptDetail& detail, const std::string& section) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < detail.lines.size(); ++i)
        if (detail.lines[i].section == section) out.push_back(i);
    return out;
}

bool hasElse(const ScriptDetail& detail) { return !sectionLines(detail, "else").empty(); }

QString lineNames(const ScriptLine& line) {
    if (line.templateName.empty()) return q(line.internalName);
    return q(line.templateName) + QStringLiteral("  \u00B7  ") + q(line.internalName);
}

bool noteIsWarning(const ScriptLine& line) {
    // Any other status counts as a warning, including an empty or unfamiliar one.
    return line.status != "known" && line.status != "matched_by_name";
}

std::vector<SentenceRun> sentence(const ScriptLine& line, const QString& highlight) {
    std::vector<SentenceRun> runs;
    for (const auto& part : line.parts) {
        SentenceRun run{q(part.text), part.value, false};
        // The highlight must already be in lower case, since only the part's text is lowered here.
        // The empty test matters because every string contains the empty one. A hit marks the
        // whole part, and a match that spans two parts is not found.
        run.highlighted = !highlight.isEmpty() && run.text.toLower().contains(highlight);
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace qor_app::scripts
