#pragma once

#include "gui/form_parts.h"

#include <QString>

namespace gui {

// The HD Tools tab: new hard disk images and conversions with chdman, run as a job.
class HdToolsTab : public FormTab {
    Q_OBJECT

public:
    explicit HdToolsTab(FormParts &parts);

    void _getchdtype(const QString &text);
    void _cfghd(const QString &text);
    void _createhd(bool checked);
    void _butchdsrc(bool checked);
    void _chdconvert(bool checked);
    void _clearchdsrc(bool checked);
    void _clearchdtgt(bool checked);

private:
    void connectHdtools();
};

} // namespace gui
