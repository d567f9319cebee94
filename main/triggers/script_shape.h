#pragma once

// The Scripts screen's data shaping: the search query, the filtered nodes, the
// player/group/script tree and every text the rows and details print. QtCore
// only, so it is tested without widgets.

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "main/shell/store/map_scripts.h"

namespace qor_app::scripts {

// One tree row: a player or a node (group or script).
struct Selection {
    enum Kind { Player = 0, Node = 1 };
    Kind kind = Player;
    std::int64_t id = 0;

    bool operator==(const Selection&) const = default;
};

inline std::size_t qHash(const Selection& s, std::size_t seed = 0) {
    return ::qHash(static_cast<qint64>(s.kind) * 0x9E3779B97F4A7C15LL ^ s.id, seed);
}

// The accessibility identifier of a tree row.
QString identifier(const Selection& s);

// The search field's text trimmed of space separators and tabs (not line
// breaks) at both ends, then lower-cased.
QString searchQuery(const QString& search);

// Indices into scripts.nodes that the tree may show, in store order: the
// matching nodes and the groups that hold a matching script.
std::vector<std::size_t> shownNodes(const MapScripts& scripts, const QString& query);
// The "scripts found" count: shown nodes that are not groups.
std::int64_t foundCount(const MapScripts& scripts, const std::vector<std::size_t>& shown);

struct TreeEntry {
    Selection selection;
    std::size_t index = 0;   // into players or nodes, by the selection's kind
    bool disclosure = false; // has children to open
    std::vector<TreeEntry> children;
};

std::vector<TreeEntry> buildTree(const MapScripts& scripts, const std::vector<std::size_t>& shown,
                                 bool queryEmpty);

// A disclosure row is open during a search whatever the user chose.
inline bool isOpen(const Selection& key, const QString& query, const QSet<Selection>& expanded) {
    return !query.isEmpty() || expanded.contains(key);
}

struct TagText {
    QString text;
    QString help;

    bool operator==(const TagText&) const = default;
};

// Rows and badges.
QString playerIcon(const ScriptPlayer& p);  // "person.fill", "person", "circle.dashed"
QString playerCaption(const ScriptPlayer& p);
QString roleCaption(const std::string& role);  // "" for no badge
QString nodeName(const ScriptNode& n);
std::vector<TagText> rowTags(const ScriptNode& n);
QString problemBadgeHelp();

// Details and summary.
QString scriptCountText(std::int64_t scripts, std::int64_t groups);
QString summaryLine(const MapScripts& scripts);
std::vector<std::pair<QString, QString>> playerFacts(const ScriptPlayer& p);
std::vector<ScriptHint> keptHints(const std::vector<ScriptHint>& hints);
std::vector<ScriptHint> emptyMapHints(const MapScripts& scripts);
QString hintTooltip(const ScriptHint& h);
std::vector<std::size_t> groupScripts(const MapScripts& scripts, std::int64_t groupId);

// Script detail.
std::vector<TagText> detailFlags(const ScriptNode& n);
QString intervalText(std::int64_t delaySeconds);

struct OrBlock {
    std::int64_t clause = 0;
    std::vector<std::size_t> lines;  // into detail.lines
};
std::vector<OrBlock> orBlocks(const ScriptDetail& detail);
std::vector<std::size_t> sectionLines(const ScriptDetail& detail, const std::string& section);
bool hasElse(const ScriptDetail& detail);
QString lineNames(const ScriptLine& line);
bool noteIsWarning(const ScriptLine& line);

struct SentenceRun {
    QString text;
    bool value = false;
    bool highlighted = false;

    bool operator==(const SentenceRun&) const = default;
};
// The sentence built from the line's parts; the stored text is not used.
std::vector<SentenceRun> sentence(const ScriptLine& line, const QString& highlight);

}  // namespace qor_app::scripts
