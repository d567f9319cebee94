#pragma once

namespace qor_editor {

// What a take-back made of the step a stroke held open when the refused run
// began: none was open; it stays open (the run was no edit of the map); or
// it ended there as one undo step of what the store took.
enum class OpenStepTakenBack { none, kept, ended };

}  // namespace qor_editor
