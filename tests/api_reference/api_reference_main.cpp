// Prints the README's reference of the agent's routes and command words, or,
// given the README's path, writes it there between its marker lines.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "fixtures/api_reference.h"
#include "fixtures/temp_dir.h"

int main(int argc, char** argv) {
    const std::string reference = qor_test::apiReferenceMarkdown();
    if (argc == 1) {
        std::cout << reference;
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: qor-api-reference [README.md]\n");
        return 2;
    }
    std::string text;
    try {
        text = qor_test::readFile(argv[1]);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "qor-api-reference: %s\n", failure.what());
        return 1;
    }
    const auto updated = qor_test::withApiReference(text, reference);
    if (!updated) {
        std::fprintf(stderr, "qor-api-reference: %s has no marker lines for the reference\n", argv[1]);
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << *updated;
    if (!out.flush()) {
        std::fprintf(stderr, "qor-api-reference: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
