#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace saved {

// The 40 values of a favorite file, one member per element. Numbered members are arrays indexed by their
// own number (slot[2] is SLOT2, scsi[0] is SCSID0). Number is the type of an index or flag element, Text
// the type of a file name or TIPI element.
template <class Number, class Text> struct FavoriteValues {
    Number rom{}, bootbios{}, joy{}, mouse{};
    Number sbe{}, comport{};
    std::array<Number, 9> slot{}; // [2] .. [8]
    Number cartconfig{};
    std::array<Text, 5> cart{};      // [1] .. [4]
    std::array<Text, 5> dskImage{};  // [1] .. [4]
    std::array<Number, 5> dskType{}; // [1] .. [4]
    std::array<Text, 4> hdImage{};   // [1] .. [3]
    std::array<Text, 3> ideImage{};  // [1] .. [2]
    std::array<Text, 7> scsi{};      // [0] .. [6]
    Text tipiemu{};                  // "0", "1" or empty
    Text tipihost{};
};

// What the writer stores. Default-constructed, it is the empty template: every number 0, every text empty.
using Favorite = FavoriteValues<int, QString>;

// What the reader found: a member is empty when its element is missing or, for a number, when the
// element does not hold a whole number.
using StoredFavorite = FavoriteValues<std::optional<int>, std::optional<QString>>;

// Calls fn(tag, member) for the 40 elements in file order.
template <class Values, class Fn> void forEachElement(Values &v, Fn &&fn) {
    fn(QStringLiteral("ROM"), v.rom);
    fn(QStringLiteral("BOOTBIOS"), v.bootbios);
    fn(QStringLiteral("JOY"), v.joy);
    fn(QStringLiteral("MOUSE"), v.mouse);
    fn(QStringLiteral("SBE"), v.sbe);
    fn(QStringLiteral("COMPORT"), v.comport);
    for (int n = 2; n <= 8; ++n)
        fn(QStringLiteral("SLOT%1").arg(n), v.slot[n]);
    fn(QStringLiteral("CARTCONFIG"), v.cartconfig);
    for (int n = 1; n <= 4; ++n)
        fn(QStringLiteral("CART%1").arg(n), v.cart[n]);
    for (int n = 1; n <= 4; ++n)
        fn(QStringLiteral("DSK%1IMAGE").arg(n), v.dskImage[n]);
    for (int n = 1; n <= 4; ++n)
        fn(QStringLiteral("DSK%1TYPE").arg(n), v.dskType[n]);
    for (int n = 1; n <= 3; ++n)
        fn(QStringLiteral("HD%1IMAGE").arg(n), v.hdImage[n]);
    for (int n = 1; n <= 2; ++n)
        fn(QStringLiteral("IDEHD%1IMAGE").arg(n), v.ideImage[n]);
    for (int n = 0; n <= 6; ++n)
        fn(QStringLiteral("SCSID%1").arg(n), v.scsi[n]);
    fn(QStringLiteral("TIPIEMU"), v.tipiemu);
    fn(QStringLiteral("TIPIHOST"), v.tipihost);
}

// The favorite file, byte for byte: root line, 40 element lines indented by two blanks, closing root line,
// each ended by the platform's line end; texts with "&", "<" and ">" escaped.
QByteArray favoriteFileText(const Favorite &favorite);

// Larger files are not favorites; the reader refuses them rather than reading them whole.
constexpr qint64 kMaxFavoriteFileSize = 1024 * 1024;

// Longer texts are no file names, and a form field would cut them; the reader skips them and the writer
// refuses them.
constexpr int kMaxFavoriteText = 4096;

// Why a text element cannot hold this text so that it reads back equal ("holds U+0001, which ...", "is
// longer than 4096 characters"), or empty when it can.
QString unstorableText(const QString &text);

// The tag of the first text element, in file order, that cannot be stored so that it reads back equal, or
// empty when there is none; *reason then says why (as unstorableText()). Exactly when this is empty, the
// reader gives back from favoriteFileText() every value of the favorite, with nothing skipped.
QString unstorableElement(const Favorite &favorite, QString *reason = nullptr);

// The form's name for the field of a text element: "Cartridge 1" for CART1, "SCSI ID 0" for SCSID0.
QString elementFieldName(const QString &tag);

// An element that the reader or the loader found but did not use, and why ("is not a whole number").
struct SkippedElement {
    QString tag, reason;
};

// The warning after a load that skipped elements: one line for each, in file order.
QString skippedElementsText(const QString &path, const QList<SkippedElement> &skipped);

// Reads a favorite file's content. Elements are looked up among the root's direct children; the first of
// a tag counts; the root's name is not examined. False with "line N: reason" when not well-formed XML.
// An index or flag element that holds no whole number, and a text element longer than kMaxFavoriteText,
// leave their member empty and are added to *skipped.
bool parseFavorite(const QByteArray &data, StoredFavorite *favorite, QString *error,
                   QList<SkippedElement> *skipped = nullptr);

// Reads the file at path; false with the reason when it cannot be read, is too large or is not well-formed.
bool readFavoriteFile(const QString &path, StoredFavorite *favorite, QString *error,
                      QList<SkippedElement> *skipped = nullptr);

// A typed favorite name that would leave the favorites folder or is no valid file name on Windows.
bool isValidFavoriteName(const QString &name);

// The file name of a typed name: the name in lower case + ".xml" ("Fav3" gives "fav3.xml").
QString favoriteFileName(const QString &name);

// Where a favorite file lives: program folder + "/favorites/" + file name.
QString favoritePath(const QString &programFolder, const QString &fileName);

} // namespace saved
