#pragma once

#include <string>

namespace qor_editor {

// The program a test play starts for a game app: the app itself when it is
// an executable regular file; for an app folder, Contents/MacOS/run.sh when
// that is executable, else the executable its Contents/Info.plist names.
// Empty when there is none (an empty app included).
std::string programForApp(const std::string& app);

}  // namespace qor_editor
