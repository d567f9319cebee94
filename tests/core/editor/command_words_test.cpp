/*
 * Checks that the command word table, the parser and the README agree with one another. The table
 * from commandWords() is walked entry by entry and each word is handed to parse(), while a scan of
 * the sources under core finds words the table lacks. The generated Markdown reference is then
 * counted row by row against the table and compared with the text held in README.md. The tests
 * share no state, but the scan and the README check read the source tree at QOR_SOURCE_DIR.
 */
#include "core/terrain/command_words.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "core/editor/commands/command_parser.h"
#include "fixtures/api_reference.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_editor::commands;

// The word is parsed without arguments, so an error about missing ones still counts as known; only
// kUnknownCommand means no parser took it.
bool parserKnows(const std::string& word) {
    const ParseResult parsed = parse(word);
    const Error* error = std::get_if<Error>(&parsed);
    return error == nullptr || error->code != kUnknownCommand;
}

std::set<std::string> tableWords() {
    std::set<std::string> words;
    for (const CommandWordHelp& entry : commandWords()) {
        words.emplace(entry.word);
    }
    return words;
}

// Every quoted text of the core's sources that is written like a command word.
std::set<std::string> wordLiteralsOfTheCore() {
    // Needs at least one dot between the quotes: "map.undo" matches, "paint" does not. Group 1 is
    // the text without its quotes.
    static const std::regex literal(R"re("([a-z_]+(\.[a-z_]+)+)")re");
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(QOR_SOURCE_DIR) / "core")) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        const std::string text = qor_test::readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it) {
            found.insert((*it)[1].str());
        }
    }
    return found;
}

TEST(CommandWords, EachWordOfTheTableIsOnceThereAndReachesItsParser) {
    std::set<std::string> seen;
    for (const CommandWordHelp& entry : commandWords()) {
        const std::string word(entry.word);
        EXPECT_TRUE(seen.insert(word).second) << word << " is in the table twice";
        EXPECT_TRUE(parserKnows(word)) << word << " is in the table, but the parser does not know it";
        EXPECT_FALSE(entry.answers.empty()) << word << " says nothing of what it does";
    }
}

TEST(CommandWords, AWordIsTakenAloneExactlyWhenItsArgumentsMayAllBeLeftOut) {
    for (const CommandWordHelp& entry : commandWords()) {
        // The first character decides for the whole text, which holds as long as no required
        // argument follows an optional one.
        const bool allOptional = entry.arguments.empty() || entry.arguments.front() == '[';
        const ParseResult alone = parse(entry.word);
        const Error* error = std::get_if<Error>(&alone);
        EXPECT_EQ(error == nullptr, allOptional)
            << entry.word << " " << entry.arguments << ": " << (error ? error->code + " " + error->message : "taken");
    }
}

TEST(CommandWords, EveryWordTheParserTakesIsInTheTable) {
    const std::set<std::string> table = tableWords();
    const std::set<std::string> literals = wordLiteralsOfTheCore();
    // The parsers write their words as literals: the scan must see the table's.
    for (const std::string& word : table) {
        EXPECT_TRUE(literals.count(word)) << word << " is not written in the core's sources";
    }
    for (const std::string& literal : literals) {
        // The scan also finds dotted texts that are no commands, such as a quoted file name, so
        // the parser sorts them out first.
        if (parserKnows(literal)) {
            EXPECT_TRUE(table.count(literal)) << "the parser takes " << literal << ", the table lacks it";
        }
    }
}

// Splits a Markdown table row at its unescaped separators.
std::size_t cellsOf(const std::string& row) {
    std::size_t bars = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\\') {
            // Steps over the escaped character, so "\|" inside a cell is not counted.
            ++i;
        } else if (row[i] == '|') {
            ++bars;
        }
    }
    // A row has one bar more than cells: "| a | b |" has 3 bars and gives 2. With no bar this
    // would wrap around; the caller passes only lines that start with one.
    return bars - 1;
}

TEST(CommandWords, TheReferenceHasARowOfWholeCellsPerRouteAndWord) {
    const std::string reference = qor_test::apiReferenceMarkdown();
    std::istringstream lines(reference);
    std::string line;
    std::size_t routes = 0;
    std::size_t words = 0;
    // Rows count as routes until the command words heading moves the pointer, so the routes must
    // come first in the reference.
    std::size_t* rows = &routes;
    std::size_t cells = 4;
    while (std::getline(lines, line)) {
        if (line == "### Command words") {
            rows = &words;
            cells = 3;
        }
        if (line.empty() || line[0] != '|' || line.starts_with("|---") || line.starts_with("| method") ||
            line.starts_with("| word")) {
            continue;
        }
        EXPECT_EQ(cellsOf(line), cells) << line;
        ++*rows;
    }
    // The route count is written out here, so adding or removing a route's row means changing it;
    // the word count follows the table.
    EXPECT_EQ(routes, 27u);
    EXPECT_EQ(words, commandWords().size());
}

TEST(CommandWords, TheReadmeHoldsTheReferenceTheTablesMake) {
    const std::string readme = qor_test::readFile(std::filesystem::path(QOR_SOURCE_DIR) / "README.md");
    const auto held = qor_test::apiReferenceIn(readme);
    ASSERT_TRUE(held) << "README.md has no marker lines around the reference";
    EXPECT_EQ(*held, qor_test::apiReferenceMarkdown())
        << "README.md's reference differs from the tables: run build/tests/qor-api-reference README.md";
}

}  // namespace
