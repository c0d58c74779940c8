#include "gui/shared/form_places.h"

#include "ui_brambix.h"
#include "ui_settings_page.h"

#include <QLabel>
#include <QTabWidget>

namespace gui {

namespace {

// A caption as the user reads it: "&&" is a shown ampersand, a single "&" only marks the shortcut key.
QString shownText(const QString &text) {
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            shown += text.at(i);
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            shown += text.at(++i);
    }
    return shown;
}

} // namespace

QString tabTitleOf(QWidget *widget) {
    // A tab's page sits in the tab widget's own stack.
    for (QWidget *page = widget; page; page = page->parentWidget()) {
        QWidget *stack = page->parentWidget();
        auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
        if (tabs && tabs->indexOf(page) >= 0)
            return shownText(tabs->tabText(tabs->indexOf(page)));
    }
    return QString();
}

namespace {

QString withPlaceToSet(const QString &text, const QString &caption, const QString &tab, const QString &orElse) {
    QString field = shownText(caption).trimmed();
    if (field.endsWith(QLatin1Char(':')))
        field.chop(1);
    QString place = QStringLiteral(" Set it in \"%1\" on the %2 tab").arg(field, tab);
    if (!orElse.isEmpty())
        place += QStringLiteral(", or ") + orElse;
    return text + place + QLatin1Char('.');
}

// The caption of a Settings field, from its page, or from the page's form while the page is not made.
QString settingsCaption(const Ui::Main *ui, const QString &name) {
    if (const auto *made = ui->tabSettings->findChild<QLabel *>(name))
        return made->text();
    QWidget page;
    Ui::SettingsPage form;
    form.setupUi(&page);
    return page.findChild<QLabel *>(name)->text();
}

} // namespace

QString withPlaceToSet(const QString &text, QLabel *caption, const QString &orElse) {
    return withPlaceToSet(text, caption->text(), tabTitleOf(caption), orElse);
}

QString withPlaceToSetEmulator(const Ui::Main *ui, const QString &text) {
    return withPlaceToSet(text, settingsCaption(ui, QStringLiteral("label_lineEditmexec")), settingsTabTitle(ui),
                          QStringLiteral("install MAME on the %1 tab").arg(tabTitleOf(ui->tabInstall)));
}

QString withPlaceToSetDiskFolder(const Ui::Main *ui, const QString &text) {
    return withPlaceToSet(text, settingsCaption(ui, QStringLiteral("label_lineEditdiskdir")), settingsTabTitle(ui),
                          QString());
}

QString settingsTabTitle(const Ui::Main *ui) {
    return tabTitleOf(ui->tabSettings);
}

} // namespace gui
