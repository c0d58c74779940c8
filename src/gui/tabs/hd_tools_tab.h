#pragma once

#include "gui/shared/form_parts.h"

#include <QString>

#include <memory>

namespace Ui {
class HdToolsPage;
}

namespace gui {

// The HD Tools tab: new hard disk images and conversions with chdman, run as a job.
class HdToolsTab : public FormTab {
    Q_OBJECT

public:
    explicit HdToolsTab(FormParts &parts);
    ~HdToolsTab() override;

    // The tab's widgets, made the first time the tab is shown or a caller needs them: the window starts without.
    Ui::HdToolsPage &page();
    // The Favorites tab's reset of the whole form: both groups back to their first items and empty fields, which
    // a page not made yet shows already.
    void resetPage();

    void _getchdtype(const QString &text);
    void _cfghd(const QString &text);
    void _createhd(bool checked);
    void _butchdsrc(bool checked);
    void _chdconvert(bool checked);
    void _clearchdsrc(bool checked);
    void _clearchdtgt(bool checked);

signals:
    void pageBuilt(QWidget *page); // its widgets made and wired; the window names them and orders Tab

private:
    void connectHdtools();
    std::unique_ptr<Ui::HdToolsPage> m_page;
};

} // namespace gui
