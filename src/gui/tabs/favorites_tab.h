#pragma once

#include "gui/shared/form_parts.h"
#include "saved/favorite_file.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class FavoritesPage;
}

namespace gui {

// The Favorites tab: the favorite files, saved from the form and loaded into it, and the quick-load keys.
// Its widgets are made the first time the tab is shown or a caller needs them; until then the tab holds the
// favorites list they would show.
class FavoritesTab : public FormTab {
    Q_OBJECT

public:
    explicit FavoritesTab(FormParts &parts);
    ~FavoritesTab() override;

    Ui::FavoritesPage &page();

    void _butsavecfg(bool checked);
    void _loadfav();
    void _getfavs();
    void _getsystem(int index);
    void _butresetform(bool checked);
    void quickLoad(int number);                                      // F1 to F12: fav1.xml to fav12.xml
    QByteArray favoriteText() const;                                 // the favorite file of the form as it is
    bool writeFavorite(const QString &path, const QByteArray &text); // false after telling the user why
    saved::Favorite favoriteValues() const;                          // what favoriteText() writes
    void openFavorite(const QString &fileName);                      // its list item made current, the file read once
    int findItem(const QString &fileName) const;                     // in the favorites list, -1 when not there

signals:
    void pageBuilt(QWidget *page); // its widgets made and wired; the window names them and orders Tab
    void formReset();              // "Reset Form" answered Yes: every tab's fields emptied, HD Tools' too

private:
    // The favorites list, its page's or held until the page is made; marking an item loads nothing.
    void addItem(const QString &text);
    int currentItem() const;
    void markItem(int index);

    void connectSaved();
    // A warning about a favorite file (or with `note` an information).
    void tellFavorite(const QString &text, bool note = false);
    // The favorite file of this name, or of one that differs from it only in case; empty when there is none.
    QString sameFavoriteName(const QString &fileName) const;

    std::unique_ptr<Ui::FavoritesPage> m_page;
    QStringList m_items; // the list while the page is not made
    int m_current = -1;
};

} // namespace gui
