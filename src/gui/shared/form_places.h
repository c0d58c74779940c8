#pragma once

// Where on the form the user acts, in the words the form shows: a field by the caption beside it and the tab it
// is on, both read from the widgets, so a message names what the user sees.

#include <QString>

class QLabel;
class QWidget;

namespace Ui {
class Main;
}

namespace gui {

// The title of the tab that holds `widget` ("Cartridges & Floppies"); empty when it is on none.
QString tabTitleOf(QWidget *widget);

// `text` followed by where to set the field of this caption: `… Set it in "Disk folder" on the Settings tab.`,
// with `orElse` as a second way (", or …") when given.
QString withPlaceToSet(const QString &text, QLabel *caption, const QString &orElse = QString());

// `text` about a missing emulator executable, followed by where to set one or install MAME.
QString withPlaceToSetEmulator(const Ui::Main *ui, const QString &text);

// `text` about a missing disk folder, followed by where to set it.
QString withPlaceToSetDiskFolder(const Ui::Main *ui, const QString &text);

// The title of the tab the settings are set on.
QString settingsTabTitle(const Ui::Main *ui);

} // namespace gui
