/*
 * Pairs two radio buttons and unchecks them from code by lifting the group's exclusivity for a
 * moment.
 */
#include "gui/shared/radio_pair.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>

namespace gui {

QButtonGroup *makePair(QRadioButton *first, QRadioButton *second, QObject *parent) {
    auto *group = new QButtonGroup(parent);
    group->addButton(first);
    group->addButton(second);
    return group;
}

void clearPair(QButtonGroup *pair) {
    const bool exclusive = pair->exclusive();
    // An exclusive group refuses to uncheck its checked button, so without this one of the two
    // would stay checked.
    pair->setExclusive(false);
    for (QAbstractButton *button : pair->buttons())
        button->setChecked(false);
    pair->setExclusive(exclusive);
}

void setRadioChecked(QRadioButton *button, bool checked) {
    QButtonGroup *pair = button->group();
    if (checked || !pair) {
        button->setChecked(checked);
        return;
    }
    const bool exclusive = pair->exclusive();
    pair->setExclusive(false);
    button->setChecked(false);
    // Puts back the value read before, so a group that was not exclusive stays so.
    pair->setExclusive(exclusive);
}

} // namespace gui
