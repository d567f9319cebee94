/*
 * Makes a uniquely named folder and ties its removal to the lifetime of the object returned.
 */
#include "main/shell/private_folder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace qor_app {

std::unique_ptr<PrivateFolder> PrivateFolder::create(std::string_view prefix, std::string& error) {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    // "/var/tmp//" becomes "/var/tmp", while a bare "/" stays.
    while (base.size() > 1 && base.back() == '/') {
        base.pop_back();
    }
    std::string pattern = base + "/" + std::string(prefix) + ".XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable, terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        error = "no private folder in " + base + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<PrivateFolder>(new PrivateFolder(name.data()));
}

PrivateFolder::~PrivateFolder() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace qor_app
