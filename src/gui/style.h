#pragma once

namespace gui {

// Makes the application's style one that gives every group box title the room its text takes when drawn:
// at some font sizes the style measures the title by its glyphs' outline and cuts off its last character.
// Once per application; later calls do nothing.
void useFittingStyle();

} // namespace gui
