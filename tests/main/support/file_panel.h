#pragma once

// The app's window-modal file panels, driven as a user does: found once they
// show, a path typed into the name field and Return pressed.

#include <string>

class QFileDialog;

namespace qor_app_test {

// The visible file panel, waiting up to timeoutMs for one; null when none shows.
QFileDialog* waitForFilePanel(int timeoutMs = 5000);
// Activates the panel, types the path into its name field and presses Return.
void chooseInPanel(QFileDialog* panel, const std::string& path);

}  // namespace qor_app_test
