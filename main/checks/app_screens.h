#pragma once

// Fills the window with every screen, panel and sheet as the program shows
// them; the program and the tests of the whole window share it.

namespace qor_app {

class ContentView;
class EditorModel;

void installScreens(EditorModel& model, ContentView& window);

}  // namespace qor_app
