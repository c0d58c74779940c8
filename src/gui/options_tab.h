#pragma once

#include "gui/form_parts.h"

#include <QString>

namespace gui {

// The Options tab: keyboard, window, UI key, printing and the serial bridge.
class OptionsTab : public FormTab {
    Q_OBJECT

public:
    explicit OptionsTab(FormParts &parts);

    void _pullcheckboxprint();
    void _getserial_ports(int state);
    void _pullkbtype(bool checked);
    void _pullscrmode(bool checked);

private:
    void connectOptions();
};

} // namespace gui
