#pragma once

#include "gui/shared/form_parts.h"

#include <QString>

#include <memory>

namespace Ui {
class HardDisksPage;
}

namespace gui {

// The Hard Disks tab: the HFDC, IDE and SCSI rows, opened by the cards that hold them.
class HardDisksTab : public FormTab {
    Q_OBJECT

public:
    explicit HardDisksTab(FormParts &parts);
    ~HardDisksTab() override;

    // The tab's widgets, made the first time the tab is shown or a caller needs them, and set to the form's state.
    Ui::HardDisksPage &page();

    void _buthd1(bool checked);
    void _buthd2(bool checked);
    void _buthd3(bool checked);
    void _butidehd1(bool checked);
    void _butidehd2(bool checked);
    void _scsi0(bool checked);
    void _scsi1(bool checked);
    void _scsi2(bool checked);
    void _scsi3(bool checked);
    void _scsi4(bool checked);
    void _scsi5(bool checked);
    void _scsi6(bool checked);
    void _clearh1(bool checked);
    void _clearh2(bool checked);
    void _clearh3(bool checked);
    void _clearideh1(bool checked);
    void _clearideh2(bool checked);
    void _clearscsi0(bool checked);
    void _clearscsi1(bool checked);
    void _clearscsi2(bool checked);
    void _clearscsi3(bool checked);
    void _clearscsi4(bool checked);
    void _clearscsi5(bool checked);
    void _clearscsi6(bool checked);

signals:
    void pageBuilt(QWidget *page); // its widgets made and wired; the window names them and orders Tab

private:
    void connectHardDisks();
    void chooseHardDisk(QLineEdit *field, const QString &title);

    void findRows();

    std::unique_ptr<Ui::HardDisksPage> m_page;
    // The rows of the page, indexed by their own digit (m_scsiEdit[0] is lineEditscsi0); null until it is made.
    std::array<QLineEdit *, 4> m_hdEdit{};
    std::array<QPushButton *, 4> m_hdChoose{}, m_hdClear{};
    std::array<QLineEdit *, 3> m_ideEdit{};
    std::array<QPushButton *, 3> m_ideChoose{}, m_ideClear{};
    std::array<QLineEdit *, 7> m_scsiEdit{};
    std::array<QPushButton *, 7> m_scsiChoose{}, m_scsiClear{};
};

} // namespace gui
