#pragma once

class QButtonGroup;
class QObject;
class QRadioButton;

namespace gui {

// Two radio buttons made an exclusive pair for the user, with a group of their own: pairs in one parent
// must not be linked to each other.
QButtonGroup *makePair(QRadioButton *first, QRadioButton *second, QObject *parent);

// Unchecks both buttons of an exclusive pair; the exclusivity is lifted only while clearing.
void clearPair(QButtonGroup *pair);

// Code-driven check state of one button of a pair. Checking unchecks the partner, as a click would;
// unchecking leaves the partner as it is. Neither fires the clicked signal.
void setRadioChecked(QRadioButton *button, bool checked);

} // namespace gui
