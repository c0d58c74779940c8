#include "gui/tabs/favorites_tab.h"
#include "host/files.h"
#include "launch/builder.h"
#include "machine/catalogue.h"
#include "saved/favorite_file.h"
#include "ui_brambix.h"
#include "ui_favorites_page.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QSignalBlocker>
#include <QStatusBar>

namespace gui {

using gui::Dialogs;

FavoritesTab::FavoritesTab(FormParts &parts) : FormTab(parts) {
    buildWhenShown(parts, m_ui->tabFavorites, this, [this] { page(); });
}

FavoritesTab::~FavoritesTab() = default;

Ui::FavoritesPage &FavoritesTab::page() {
    if (makeOnce(m_page, m_ui->tabFavorites)) {
        m_page->comboloadsystem->addItems(m_items); // before its handler: the items were there all along
        m_page->comboloadsystem->setCurrentIndex(m_current);
        m_items.clear();
        connectSaved();
        emit pageBuilt(m_ui->tabFavorites);
    }
    return *m_page;
}

void FavoritesTab::connectSaved() {
    connect(m_page->comboloadsystem, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &FavoritesTab::_getsystem);
    connect(m_page->buttonsavecfg, &QPushButton::clicked, this, &FavoritesTab::_butsavecfg);
    connect(m_page->buttonresetform, &QPushButton::clicked, this, &FavoritesTab::_butresetform);
}

int FavoritesTab::findItem(const QString &fileName) const {
    return m_page ? m_page->comboloadsystem->findText(fileName) : int(m_items.indexOf(fileName));
}

void FavoritesTab::addItem(const QString &text) {
    if (m_page) {
        m_page->comboloadsystem->addItem(text);
        return;
    }
    m_items << text;
    if (m_current < 0)
        m_current = 0; // as a list's first item becomes its current one
}

int FavoritesTab::currentItem() const {
    return m_page ? m_page->comboloadsystem->currentIndex() : m_current;
}

void FavoritesTab::markItem(int index) {
    if (m_page) {
        const QSignalBlocker quiet(m_page->comboloadsystem);
        m_page->comboloadsystem->setCurrentIndex(index);
    } else if (index >= 0 && index < m_items.size()) {
        m_current = index;
    }
}

void FavoritesTab::tellFavorite(const QString &text, bool note) {
    if (note)
        m_services.dialogs->tell(m_window, Dialogs::Icon::Information, QStringLiteral("Brambix Message"), text);
    else
        m_services.dialogs->tell(m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"), text);
}

void FavoritesTab::quickLoad(int number) {
    const QString fileName = QStringLiteral("fav%1.xml").arg(number);
    const QString path = saved::favoritePath(m_state.bxdir, fileName);
    const bool exists = QFileInfo::exists(path);
    // A file gone since the list was made is still tried through its item, which says why it cannot be read.
    const int item = findItem(fileName);
    if (exists || (item >= 0 && item != currentItem()))
        openFavorite(fileName);
    else
        m_state.myfile = path;
    if (exists)
        return;
    const auto answer = m_services.dialogs->question(
        m_window, QStringLiteral("Favorite File: ") + fileName + QStringLiteral(" does not exist!   "),
        QStringLiteral("Do you want to create the file from template?"), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Yes);
    if (answer != QMessageBox::Yes) {
        m_services.dialogs->tell(m_window, Dialogs::Icon::Information, QStringLiteral("Brambix Message"),
                                 QStringLiteral("Favorite file not created from template!"));
        return;
    }
    if (writeFavorite(path, saved::favoriteFileText(saved::Favorite())))
        m_window->statusBar()->showMessage(
            QStringLiteral("Created %1 from the template").arg(QDir::toNativeSeparators(path)));
}

bool FavoritesTab::writeFavorite(const QString &path, const QByteArray &text) {
    QString error;
    if (host::writeWholeFile(path, text, &error))
        return true;
    m_services.dialogs->tell(
        m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
        host::writeFailureText(m_state.bxdir,
                               QStringLiteral("Could not write the favorite file %1: %2").arg(path, error)));
    return false;
}

void FavoritesTab::_getfavs() {
    addItem(QStringLiteral("Select System"));
    const QDir folder(m_state.bxdir + QStringLiteral("/favorites"));
    if (!folder.exists())
        return;
    // The folder's own order, and ".xml" in exactly this case.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
        if (name.endsWith(QLatin1String(".xml"), Qt::CaseSensitive))
            addItem(name);
    }
}

QString FavoritesTab::sameFavoriteName(const QString &fileName) const {
    const QDir folder(m_state.bxdir + QStringLiteral("/favorites"));
    // The same name first, a name that differs in case only after.
    if (QFileInfo::exists(folder.filePath(fileName)))
        return fileName;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return name;
    return QString();
}

void FavoritesTab::openFavorite(const QString &fileName) {
    m_state.myfile = saved::favoritePath(m_state.bxdir, fileName);
    const int item = findItem(fileName);
    if (item >= 0)
        markItem(item); // the list's own handler would read the file as well
    _loadfav();
}

void FavoritesTab::_getsystem(int index) {
    if (index <= 0)
        return;
    m_state.myfile = saved::favoritePath(m_state.bxdir, m_page->comboloadsystem->itemText(index));
    _loadfav();
}

QByteArray FavoritesTab::favoriteText() const {
    return saved::favoriteFileText(favoriteValues());
}

saved::Favorite FavoritesTab::favoriteValues() const {
    return form::favoriteOf(readForm(m_parts));
}

void FavoritesTab::_butsavecfg(bool) {
    // A text the file cannot give back would make the whole favorite unreadable: refused before anything
    // is asked, and the old file stays.
    const saved::Favorite favorite = favoriteValues();
    QString reason;
    const QString tag = saved::unstorableElement(favorite, &reason);
    if (!tag.isEmpty()) {
        m_services.dialogs->tell(
            m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
            QStringLiteral("The favorite was not saved: the field %1 %2.").arg(saved::elementFieldName(tag), reason));
        return;
    }
    const QString folder = m_state.bxdir;
    const QString label = QStringLiteral("Do NOT include .XML extension!\n"
                                         "\n"
                                         "Use \"fav1\" for the filename to load when Brambix is launched.\n"
                                         "\n"
                                         " Save \"fav#\", where # = 1 - 12 for QUICKLOAD using F1 - F12 keys.\n"
                                         "\n"
                                         "Input Filename:\n");
    // An unusable name is told why and asked again, the typed name kept to be mended.
    QString name;
    for (;;) {
        if (!m_services.dialogs->getText(m_window, QStringLiteral("Save System Configuration"), label, &name) ||
            name.isEmpty())
            return;
        const QString problem = saved::favoriteNameProblem(name);
        if (problem.isEmpty())
            break;
        m_services.dialogs->tell(
            m_window, Dialogs::Icon::Warning, QStringLiteral("Error!"),
            QStringLiteral("The favorite name \"%1\" cannot be used: %2. Type another.").arg(name, problem));
    }
    const QString fileName = saved::favoriteFileName(name);
    const QString path = saved::favoritePath(folder, fileName);
    // Names that differ only in case are one file on Windows and macOS: the favorites folder holds one of them
    // wherever it is copied, and the list shows one item.
    const QString existing = sameFavoriteName(fileName);
    const QString existingPath = existing.isEmpty() ? QString() : saved::favoritePath(folder, existing);
    const QString overwrite = existing.isEmpty() || existing == fileName
                                  ? QStringLiteral("Do you want to overwrite?")
                                  : QStringLiteral("The favorite %1 differs from %2 only in case, and is replaced by "
                                                   "it. Do you want to overwrite?")
                                        .arg(existing, fileName);
    if (!existing.isEmpty() &&
        m_services.dialogs->question(m_window, QStringLiteral("Favorite already exist!   "), overwrite,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (!writeFavorite(path, saved::favoriteFileText(favorite)))
        return;
    if (!existingPath.isEmpty() && existing != fileName)
        QFile::remove(existingPath);

    // Rebuild the list; making the new item current loads the file just written back into the form.
    QComboBox *list = page().comboloadsystem;
    list->clear();
    _getfavs();
    const int item = list->findText(fileName);
    if (item >= 0)
        list->setCurrentIndex(item);
    m_window->statusBar()->showMessage(
        QStringLiteral("Saved favorite %1 to %2").arg(fileName.chopped(4), QDir::toNativeSeparators(path)));
}

void FavoritesTab::_loadfav() {
    const QString path = m_state.myfile;
    saved::StoredFavorite f;
    QString error;
    QList<saved::SkippedElement> skipped;
    if (!saved::readFavoriteFile(path, &f, &error, &skipped)) {
        tellFavorite(QStringLiteral("Could not load the favorite file %1: %2").arg(path, error));
        return;
    }

    // The favorite is put on the form's state, which is rendered once.
    edit([&f, &skipped](form::Rules &r) { r.loadFavorite(f, &skipped); });

    m_window->statusBar()->showMessage(QStringLiteral("Loaded ") + QFileInfo(path).fileName() +
                                       (skipped.isEmpty() ? QString() : QStringLiteral(", some elements skipped")));
    if (!skipped.isEmpty())
        tellFavorite(saved::skippedElementsText(path, skipped));
    // The favorite holds the hardware; a card this MAME lacks stays on the form, out of the command. What it
    // lacks is known once it has answered for the loaded system: after the questions already put.
    askEmulator([this, path]() -> std::function<void()> {
        return [this, path] {
            const QList<launch::LeftOutCard> leftOut = commandPreview().leftOut;
            if (!leftOut.isEmpty())
                tellFavorite(QStringLiteral("%1: %2, so it is left out of the command.")
                                 .arg(QFileInfo(path).fileName(), launch::leftOutText(leftOut, m_parts.offers.version)),
                             true);
        };
    });
}

void FavoritesTab::_butresetform(bool) {
    if (m_services.dialogs->question(m_window, QStringLiteral("Form Reset All Tabs!"),
                                     QStringLiteral("Do you want to reset all form fields?"),
                                     QMessageBox::No | QMessageBox::Yes, QMessageBox::No) != QMessageBox::Yes)
        return;

    markItem(0);
    edit([](form::Rules &r) { r.resetForm(); });
    emit formReset();
    m_window->statusBar()->showMessage(QStringLiteral("Form reset"));
}

} // namespace gui
