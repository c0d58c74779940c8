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

// How an element's widget holds its value.
enum class Kind {
    Index,       // a combo's current index, -1 when it has none
    IndexOrZero, // a combo's current index, 0 when it has none
    DriveType,   // as IndexOrZero; a 0 is the list's first type, which is not what every controller selects
    Bridge,      // the serial bridge box: 1 checked, 0 not; loading also opens or closes the box
    BridgePort,  // the port combo's index while the bridge box is checked, else 0
    Text,        // a line edit's text
    Connection,  // the TIPI radio pair: "0" this computer, "1" the named host, empty for neither
};

// The loader sets the elements step by step in this order, each step's elements in file order. Setting a
// widget runs its change handler, and the handlers refill the lists that later steps index.
enum class Step {
    System,     // the system change refills or empties the slot, joystick, mouse and cartridge lists
    CartMode,   // the mode opens the cartridge fields that it uses and empties all four
    Console,    // boot ROM, joystick and mouse, on the lists that the system filled
    Bridge,     // checking the box fills the port list that COMPORT indexes
    Slots,      // each card's handler; the slot-8 controller rebuilds the drive type lists
    Fields,     // the names, once the cards have opened their rows and the mode has emptied the cartridges
    DriveTypes, // on the lists that the slot-8 controller built
    Connection, // the radio buttons, after the slot handlers have set them
};

// One row of the favorite's table. Numbered rows hold "%1" in their names, filled with number.
struct Element {
    const char *tag;
    const char *widget; // the form's object name of the widget; null for the TIPI radio pair
    Kind kind;
    Step step;
    const char *field = nullptr; // the form's name for a text element's field
    int number = -1;

    QString tagName() const { return name(tag); }
    QString widgetName() const { return name(widget); }
    QString fieldName() const { return name(field); }

private:
    QString name(const char *pattern) const {
        const QString text = QString::fromLatin1(pattern);
        return number < 0 ? text : text.arg(number);
    }
};

// The one table of the favorite: calls fn(element, member) for the 40 elements in file order. The file's
// writer and reader, the form's writer (widgets to values) and its loader (values to widgets) all walk it.
template <class Values, class Fn> void forEachRow(Values &v, Fn &&fn) {
    using K = Kind;
    using S = Step;
    fn(Element{"ROM", "comborom", K::Index, S::System}, v.rom);
    fn(Element{"BOOTBIOS", "combobiosv", K::Index, S::Console}, v.bootbios);
    fn(Element{"JOY", "combojoy", K::Index, S::Console}, v.joy);
    fn(Element{"MOUSE", "combomouse", K::Index, S::Console}, v.mouse);
    fn(Element{"SBE", "checkboxsb", K::Bridge, S::Bridge}, v.sbe);
    fn(Element{"COMPORT", "combosb", K::BridgePort, S::Bridge}, v.comport);
    for (int n = 2; n <= 8; ++n)
        fn(Element{"SLOT%1", "comboslot%1", K::Index, S::Slots, nullptr, n}, v.slot[n]);
    fn(Element{"CARTCONFIG", "combocart", K::IndexOrZero, S::CartMode}, v.cartconfig);
    for (int n = 1; n <= 4; ++n)
        fn(Element{"CART%1", "lineEditcart%1", K::Text, S::Fields, "Cartridge %1", n}, v.cart[n]);
    for (int n = 1; n <= 4; ++n)
        fn(Element{"DSK%1IMAGE", "lineEditdsk%1", K::Text, S::Fields, "DSK%1 image file", n}, v.dskImage[n]);
    for (int n = 1; n <= 4; ++n)
        fn(Element{"DSK%1TYPE", "combodsk%1", K::DriveType, S::DriveTypes, nullptr, n}, v.dskType[n]);
    for (int n = 1; n <= 3; ++n)
        fn(Element{"HD%1IMAGE", "lineEdithd%1", K::Text, S::Fields, "HFDC HD%1", n}, v.hdImage[n]);
    for (int n = 1; n <= 2; ++n)
        fn(Element{"IDEHD%1IMAGE", "lineEditidehd%1", K::Text, S::Fields, "IDE %1", n}, v.ideImage[n]);
    for (int n = 0; n <= 6; ++n)
        fn(Element{"SCSID%1", "lineEditscsi%1", K::Text, S::Fields, "SCSI ID %1", n}, v.scsi[n]);
    fn(Element{"TIPIEMU", nullptr, K::Connection, S::Connection, "TIPI connection"}, v.tipiemu);
    fn(Element{"TIPIHOST", "lineEdittipihost", K::Text, S::Fields, "TIPI host"}, v.tipihost);
}

// Calls fn(tag, member) for the 40 elements in file order.
template <class Values, class Fn> void forEachElement(Values &v, Fn &&fn) {
    forEachRow(v, [&](const Element &e, auto &member) { fn(e.tagName(), member); });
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

// Why a typed favorite name cannot be a favorite's file: it would leave the favorites folder, is no valid file
// name on Windows, or is only the extension. Empty for a good name.
QString favoriteNameProblem(const QString &name);
bool isValidFavoriteName(const QString &name);

// The file name of a typed name: the name as typed + ".xml" ("My Parsec" gives "My Parsec.xml"); a typed ".xml"
// of any case is taken off first. The quick-load names of F1 to F12 are always "fav1.xml" to "fav12.xml", as
// the keys load them ("FAV3" gives "fav3.xml").
QString favoriteFileName(const QString &name);

// Where a favorite file lives: program folder + "/favorites/" + file name.
QString favoritePath(const QString &programFolder, const QString &fileName);

} // namespace saved
