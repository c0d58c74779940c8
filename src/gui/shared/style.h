#pragma once

namespace gui {

// Makes the application's style one that gives every group box title the room its text takes when drawn
// (at some font sizes the style measures the title by its glyphs' outline and cuts off its last character),
// and that puts less room beside each tab's caption and makes room for a caption's second line, so that the
// tab bar needs no scroll buttons.
// Once per application; later calls do nothing.
void useFittingStyle();

} // namespace gui
