#pragma once

#include "gui/form_parts.h"
#include "machine/catalogue.h"

#include <QString>

#include <optional>

class QPushButton;
class QShortcut;

namespace gui {

class MediaTab;

// The System tab: the system and its boot ROM, the expansion box's slots, the TIPI connection and the Hexbus
// units; a change here sets up the rows of the other tabs it decides.
class SystemTab : public FormTab {
    Q_OBJECT

public:
    SystemTab(FormParts &parts, MediaTab &media);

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
    void _rpilogic();
    void _rpiemu();
    void _emutipiset();
    void _pulltipihost(const QString &text);
    void _pullkbtype(bool checked);
    void runSlot8Controller(); // the controller handler of the slot-8 card, if any
    // The controllers of slots 7 and 8: each opens the floppy and hard disk rows its card has.
    void _tifdc();
    void _ccmy();
    void _bwg();
    void _hfdc();
    void _enablehfdc();
    void _ide();
    void _scsi();
    // Slot 7 of the EVPC system emptied: the drives lose their images unless a controller still holds them.
    void _s78clear();
    // Asks what the installed MAME offers the chosen system away from the window; the slot lists follow when
    // MAME has answered.
    void learnOffers();
    // The offers MAME gave: the slot lists show the cards it lacks disabled.
    void applyOffers(const machine::EmulatorOffers &offers);
    // After the form's rules changed it: what the change means beyond the form, said and asked.
    void formChanged(const form::FormState &before, const form::FormState &after, const form::Rules::Ran &ran);

    // Puts back the form as it was before the user's last change of system, while nothing else changed since.
    void undoSystemChange();

signals:
    void offersApplied(); // the command may have changed without a change of the form

private:
    void connectMachine();
    void markOfferedCards(); // the slot items of cards this MAME lacks disabled, with the reason

    void offerUndo(std::optional<form::FormState> form);

    MediaTab &m_media; // asked which files its floppy drives take
    // The form before the user's last change of system, while that change is the form's latest.
    std::optional<form::FormState> m_undo;
    bool m_switching = false;
    QPushButton *m_undoButton = nullptr;
    QShortcut *m_undoKey = nullptr;
};

} // namespace gui
