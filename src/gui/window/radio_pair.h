#pragma once

class QButtonGroup;
class QRadioButton;

namespace gui {

// Unchecks both buttons of an exclusive pair; the exclusivity is lifted only while clearing.
void clearPair(QButtonGroup *pair);

// Code-driven check state of one button of a pair. Checking unchecks the partner, as a click would;
// unchecking leaves the partner as it is. Neither fires the clicked signal.
void setRadioChecked(QRadioButton *button, bool checked);

} // namespace gui
