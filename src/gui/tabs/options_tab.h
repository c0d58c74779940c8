#pragma once

#include "gui/shared/form_parts.h"

#include <QString>

#include <memory>

namespace Ui {
class OptionsPage;
}

namespace gui {

// The Options tab: the UI key, the window mode, printing, the serial bridge, and the logs and TIImageTool.
// Its widgets are made the first time the tab is shown or a caller needs them; until then the form's state
// holds what they would show.
class OptionsTab : public FormTab {
    Q_OBJECT

public:
    explicit OptionsTab(FormParts &parts);
    ~OptionsTab() override;

    Ui::OptionsPage &page();
    // The tab's part of the form's state as its form opens (options_page.ui), while the page is not made.
    static void asItsFormOpens(form::FormState &state);

    void _pullcheckboxprint();
    void _getserial_ports(int state);
    void _pullscrmode(bool checked);
    // Without an RS232 card the print job and the serial bridge have no port: both boxes cleared and closed.
    void closeRs232Options();

signals:
    void pageBuilt(QWidget *page); // its widgets made and wired; the window names them and orders Tab
    void logsAsked();              // buttonexplogs
    void imageToolAsked();         // buttonlaunchtit

private:
    void connectOptions();

    std::unique_ptr<Ui::OptionsPage> m_page;
};

} // namespace gui
