/*
 * Publishes the built-in function table to a store twice and compares the rows, read in id order,
 * with the table entry at the same index.
 */
#include "core/triggers/trigger_publisher.h"

#include <gtest/gtest.h>

#include "core/store/rows.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace qor_editor;

TEST(TriggerPublisher, WritesTheCatalogueInIdOrder) {
    // dir is declared before store and so is destroyed after it; the database file lies inside
    // dir.
    qor_test::TempDir dir;
    Storage store = makeStorage((dir / "store.sqlite").string());
    openStore(store);
    const qsl::FunctionTable& table = qsl::builtInFunctionTable();
    TriggerPublisher publisher(store, table);
    publisher.publishFunctions();
    publisher.publishFunctions();  // a rewrite, not an append

    auto rows = store.getAll<TriggerFunctionRow>(sql::Query().orderBy("id"));
    ASSERT_EQ(rows.size(), table.functions().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const qsl::FunctionEntry& function = table.functions()[i];
        const TriggerFunctionRow& row = rows[i];
        EXPECT_EQ(row.function_id, function.name);
        EXPECT_EQ(row.name, function.title);
        EXPECT_EQ(row.hint, function.summary);
        // A value function is stored as "call", and only such rows carry a return type.
        EXPECT_EQ(row.kind, function.kind == qsl::FunctionKind::event    ? "event"
                            : function.kind == qsl::FunctionKind::value ? "call"
                                                                         : "action")
            << row.function_id;
        EXPECT_EQ(row.return_type.empty(), function.kind != qsl::FunctionKind::value) << row.function_id;
        // The types are stored without spaces. A function without parameters has an empty list,
        // and its default text is the name with empty brackets.
        EXPECT_EQ(row.parameter_types.find(' '), std::string::npos) << row.function_id;
        if (function.parameters.empty()) {
            EXPECT_EQ(row.parameter_types, "") << row.function_id;
            EXPECT_EQ(row.default_text, std::string(function.name) + "()") << row.function_id;
        }
        // The joined form has a single accepted spelling, zero_hour first; an empty text passes
        // too.
        EXPECT_TRUE(row.games == "zero_hour" || row.games == "generals" || row.games == "zero_hour,generals" ||
                    row.games.empty())
            << row.function_id;
    }
}

}  // namespace
