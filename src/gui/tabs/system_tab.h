#pragma once

#include "gui/shared/form_parts.h"
#include "machine/catalogue.h"

#include <QString>

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QPushButton;
class QShortcut;

namespace Ui {
class SystemPage;
}

namespace gui {

// The System tab: the system and its boot ROM, the expansion box's slots, the TIPI connection and the Hexbus
// units; a change here sets up the rows of the other tabs it decides.
class SystemTab : public FormTab {
    Q_OBJECT

public:
    // Its widgets set up in their tab page, before the form's state is bound to them; wired by connectPage().
    explicit SystemTab(FormParts &parts);
    ~SystemTab() override;
    void connectPage();
    Ui::SystemPage &page() { return *m_page; }

    void _pullcomboromText(const QString &text);
    void _pullcombobiosText(const QString &text);
    void _slot3logic(const QString &text);
    void _slot4logic(const QString &text);
    void _slot5logic(const QString &text);
    void _slot6logic(const QString &text);
    void _slot7logic(const QString &text);
    void _slot8logic(const QString &text);
    void _pullcheckboxhbfloppy(int state);
    void _pullcheckboxhbrs232(int state);
    void _rpiemu();
    void _pulltipihost(const QString &text);
    void _pullkbtype(bool checked);
    // Asks what the installed MAME offers the chosen system away from the window; the slot lists follow when
    // MAME has answered.
    void learnOffers();
    // A question that learns the offers too is out: an answer to an earlier learnOffers() is not applied.
    void offersOvertaken() { ++m_offersAsked; }
    // The offers MAME gave: the slot lists show the cards it lacks disabled.
    void applyOffers(const machine::EmulatorOffers &offers);
    // After the form's rules changed it: what the change means beyond the form, said and asked.
    void formChanged(const form::FormState &before, const form::FormState &after, const form::Rules::Ran &ran);

    // Puts back the form as it was before the user's last change of system, while nothing else changed since.
    void undoSystemChange();

signals:
    void offersApplied(); // the command may have changed without a change of the form
    // The system or its floppy units changed: which files the cartridge port, or the floppy drives, take is
    // to be learnt anew.
    void cartridgeKindsWanted();
    void floppyKindsWanted();

private:
    void connectMachine();
    void markOfferedCards(); // the slot items of cards this MAME lacks disabled, with the reason

    void offerUndo(std::optional<form::FormState> form);

    // The form before the user's last change of system, while that change is the form's latest.
    std::optional<form::FormState> m_undo;
    std::array<QComboBox *, 9> m_slot{}; // comboslot2 .. comboslot8 by their digit
    bool m_switching = false;
    quint64 m_offersAsked = 0; // the latest question for the offers; an older answer is not applied
    QPushButton *m_undoButton = nullptr;
    QShortcut *m_undoKey = nullptr;
    std::unique_ptr<Ui::SystemPage> m_page;
};

} // namespace gui
