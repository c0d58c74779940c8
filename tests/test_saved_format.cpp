// The favorite file: the writer's exact bytes, the reader's lookup rules and its robustness, the names.
#include "host/files.h"
#include "host/settings.h"
#include "host/settings_store.h"
#include "saved/favorite_file.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <type_traits>

using saved::Favorite;
using saved::StoredFavorite;

// Checks the favorite file's writer, reader and naming rules through round trips. Most tests fill
// a Favorite, turn it into bytes with favoriteFileText, parse those back into a StoredFavorite and
// compare both sides as lists of "TAG=value" lines built by the describe overloads. The parser
// also gets hand-written XML with an expected outcome per row, and texts that XML cannot hold must
// be refused by element name before writing. One test follows a settings store through write,
// load, put and a failed load, where the order of the steps matters because each builds on the
// state and signal count left by the one before.
Q_DECLARE_METATYPE(Favorite)

namespace {

// The empty template, with LF for line ends.
const QByteArray kTemplate = "<BRAMBIXFAV>\n"
                             "  <ROM>0</ROM>\n"
                             "  <BOOTBIOS>0</BOOTBIOS>\n"
                             "  <JOY>0</JOY>\n"
                             "  <MOUSE>0</MOUSE>\n"
                             "  <SBE>0</SBE>\n"
                             "  <COMPORT>0</COMPORT>\n"
                             "  <SLOT2>0</SLOT2>\n"
                             "  <SLOT3>0</SLOT3>\n"
                             "  <SLOT4>0</SLOT4>\n"
                             "  <SLOT5>0</SLOT5>\n"
                             "  <SLOT6>0</SLOT6>\n"
                             "  <SLOT7>0</SLOT7>\n"
                             "  <SLOT8>0</SLOT8>\n"
                             "  <CARTCONFIG>0</CARTCONFIG>\n"
                             "  <CART1></CART1>\n"
                             "  <CART2></CART2>\n"
                             "  <CART3></CART3>\n"
                             "  <CART4></CART4>\n"
                             "  <DSK1IMAGE></DSK1IMAGE>\n"
                             "  <DSK2IMAGE></DSK2IMAGE>\n"
                             "  <DSK3IMAGE></DSK3IMAGE>\n"
                             "  <DSK4IMAGE></DSK4IMAGE>\n"
                             "  <DSK1TYPE>0</DSK1TYPE>\n"
                             "  <DSK2TYPE>0</DSK2TYPE>\n"
                             "  <DSK3TYPE>0</DSK3TYPE>\n"
                             "  <DSK4TYPE>0</DSK4TYPE>\n"
                             "  <HD1IMAGE></HD1IMAGE>\n"
                             "  <HD2IMAGE></HD2IMAGE>\n"
                             "  <HD3IMAGE></HD3IMAGE>\n"
                             "  <IDEHD1IMAGE></IDEHD1IMAGE>\n"
                             "  <IDEHD2IMAGE></IDEHD2IMAGE>\n"
                             "  <SCSID0></SCSID0>\n"
                             "  <SCSID1></SCSID1>\n"
                             "  <SCSID2></SCSID2>\n"
                             "  <SCSID3></SCSID3>\n"
                             "  <SCSID4></SCSID4>\n"
                             "  <SCSID5></SCSID5>\n"
                             "  <SCSID6></SCSID6>\n"
                             "  <TIPIEMU></TIPIEMU>\n"
                             "  <TIPIHOST></TIPIHOST>\n"
                             "</BRAMBIXFAV>\n";

// Expects bare LF in its argument: where the platform's line end is CR LF, an input that already
// held CR LF would come out as CR CR LF. The array is taken by value, so the shared template
// constant stays as it is.
QByteArray withPlatformLineEnds(QByteArray lf) {
    return lf.replace("\n", host::lineEnd());
}

// Every member different, so that a member written under another tag shows.
Favorite distinctFavorite() {
    // The array indexes match the digit in the tag, which is why the loops start at different
    // numbers: slot[2] goes to SLOT2, cart[1] to CART1 and scsi[0] to SCSID0. Changing a value
    // here also means changing the literal text in filledFileBytes.
    Favorite f;
    f.rom = 12;
    f.bootbios = 2;
    // A negative number, so that the sign is written and read back too.
    f.joy = -1;
    f.mouse = 0;
    f.sbe = 1;
    f.comport = 3;
    for (int n = 2; n <= 8; ++n)
        f.slot[n] = n + 10;
    f.cartconfig = 1;
    for (int n = 1; n <= 4; ++n) {
        f.cart[n] = QStringLiteral("cart%1.rpk").arg(n);
        f.dskImage[n] = QStringLiteral("disk %1.dsk").arg(n);
        // Gives DSK1TYPE to DSK4TYPE the values 0 to 3, so the image and type loops cannot be
        // mixed up unnoticed.
        f.dskType[n] = n - 1;
    }
    for (int n = 1; n <= 3; ++n)
        f.hdImage[n] = QStringLiteral("/hd/hfdc%1.hd").arg(n);
    for (int n = 1; n <= 2; ++n)
        f.ideImage[n] = QStringLiteral("/hd/ide%1.hd").arg(n);
    for (int n = 0; n <= 6; ++n)
        f.scsi[n] = QStringLiteral("/hd/scsi%1.hd").arg(n);
    f.tipiemu = QStringLiteral("1");
    f.tipihost = QStringLiteral("tipi.local");
    return f;
}

// For data that must parse. QVERIFY cannot be used in a function that returns a value, because it
// leaves with a plain return, so a refusal ends the whole test program through qFatal with the
// parser's message. Rows that expect a refusal call parseFavorite themselves.
StoredFavorite parsed(const QByteArray &data, QList<saved::SkippedElement> *skipped = nullptr) {
    StoredFavorite f;
    QString error;
    if (!saved::parseFavorite(data, &f, &error, skipped))
        qFatal("not parsed: %s", qPrintable(error));
    return f;
}

// Each member of a stored favorite as "TAG=value", "TAG absent" when the reader found none, or "TAG skipped:
// reason" when the reader found it and could not use it.
QStringList describe(StoredFavorite f, const QList<saved::SkippedElement> &skipped = {}) {
    // The lambda is generic because forEachElement hands it members of different types, whole
    // numbers and texts. Each stored member can be empty, so it is tested before it is
    // dereferenced.
    QStringList out;
    saved::forEachElement(f, [&](const QString &tag, const auto &member) {
        // A skipped element is looked up before the member is tested, since a skipped one normally
        // has no value and would otherwise be told as absent. If it has a value all the same,
        // "(but read)" is added, so the comparison with the expected text fails.
        const auto it =
            std::find_if(skipped.begin(), skipped.end(), [&](const saved::SkippedElement &s) { return s.tag == tag; });
        if (it != skipped.end())
            out << tag + QStringLiteral(" skipped: ") + it->reason + (member ? QStringLiteral(" (but read)") : "");
        else if (!member)
            out << tag + QStringLiteral(" absent");
        else
            out << tag + QLatin1Char('=') + QVariant(*member).toString();
    });
    return out;
}

// The favorite with one text element set to text, the others as in the template.
Favorite withText(const QString &tag, const QString &text) {
    // A tag that belongs to a number element, or to none, changes nothing and gives the default
    // favorite.
    Favorite f;
    saved::forEachElement(f, [&](const QString &t, auto &member) {
        // The type test must be made at compile time: the lambda is also instantiated for the
        // number members, where assigning a QString would not compile.
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, QString>) {
            if (t == tag)
                member = text;
        }
    });
    return f;
}

// The tags of the text elements, in file order.
QStringList textTags() {
    // Only the type of each member decides, so a default favorite is enough. Taking the tags from
    // forEachElement means that a text element added there is covered by the tests that loop over
    // this list.
    QStringList tags;
    Favorite f;
    saved::forEachElement(f, [&](const QString &tag, const auto &member) {
        if constexpr (std::is_same_v<std::decay_t<decltype(member)>, QString>)
            tags << tag;
    });
    return tags;
}

// Code points above U+FFFF become two QChars: U+1F4BE gives the surrogate pair U+D83D U+DCBE.
// Lengths measured with size() therefore count such a character twice.
QString ucs4(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

// Uses the same "TAG=value" form as the overload for stored favorites. The two lists are thus
// equal only when the reader found each element with the written value; an absent or skipped one
// gives a different line.
QStringList describe(Favorite f) {
    QStringList out;
    saved::forEachElement(f, [&](const QString &tag, const auto &member) {
        out << tag + QLatin1Char('=') + QVariant(member).toString();
    });
    return out;
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data is not a test
// itself but fills the table for the slot of the same name, which then runs once per row and gets
// its columns with QFETCH.
class TestSavedFormat : public QObject {
    Q_OBJECT

private slots:
    void templateBytes();
    void filledFileBytes();
    void textsAreEscaped_data();
    void textsAreEscaped();
    void writtenFileReadsBack_data();
    void writtenFileReadsBack();
    void textsReadBackOrAreRefused_data();
    void textsReadBackOrAreRefused();
    void randomTextsReadBackOrAreRefused();
    void settingsStoreTellsWhatIsInForce();
    void fieldNamesAndSkippedText();
    void readerRules_data();
    void readerRules();
    void hostileFilesAreRefusedOrRead_data();
    void hostileFilesAreRefusedOrRead();
    void fileReading();
    void favoriteNames_data();
    void favoriteNames();
};

// A default Favorite has to write the template exactly, so this also fixes the defaults: 0 for the
// numbers and empty for the texts. A new member or a changed default needs a change in kTemplate.
void TestSavedFormat::templateBytes() {
    QCOMPARE(saved::favoriteFileText(Favorite()), withPlatformLineEnds(kTemplate));
}

void TestSavedFormat::filledFileBytes() {
    const QByteArray text = saved::favoriteFileText(distinctFavorite());
    // Splitting at LF works for both line ends, because CR LF holds exactly one LF; a CR would
    // merely stay at the end of each piece.
    const QList<QByteArray> lines = text.split('\n');
    // The 42 lines are 40 elements plus the opening and the closing root tag.
    QCOMPARE(lines.size(), 43); // 42 lines and the empty rest after the last line end
    QVERIFY(lines.last().isEmpty());
    // Where the line end is CR LF, this catches a line that ends in a bare LF, which the count of
    // split pieces above cannot see.
    QCOMPARE(text.count(host::lineEnd()), 42);
    const QByteArray expected = "<BRAMBIXFAV>\n"
                                "  <ROM>12</ROM>\n"
                                "  <BOOTBIOS>2</BOOTBIOS>\n"
                                "  <JOY>-1</JOY>\n"
                                "  <MOUSE>0</MOUSE>\n"
                                "  <SBE>1</SBE>\n"
                                "  <COMPORT>3</COMPORT>\n"
                                "  <SLOT2>12</SLOT2>\n"
                                "  <SLOT3>13</SLOT3>\n"
                                "  <SLOT4>14</SLOT4>\n"
                                "  <SLOT5>15</SLOT5>\n"
                                "  <SLOT6>16</SLOT6>\n"
                                "  <SLOT7>17</SLOT7>\n"
                                "  <SLOT8>18</SLOT8>\n"
                                "  <CARTCONFIG>1</CARTCONFIG>\n"
                                "  <CART1>cart1.rpk</CART1>\n"
                                "  <CART2>cart2.rpk</CART2>\n"
                                "  <CART3>cart3.rpk</CART3>\n"
                                "  <CART4>cart4.rpk</CART4>\n"
                                "  <DSK1IMAGE>disk 1.dsk</DSK1IMAGE>\n"
                                "  <DSK2IMAGE>disk 2.dsk</DSK2IMAGE>\n"
                                "  <DSK3IMAGE>disk 3.dsk</DSK3IMAGE>\n"
                                "  <DSK4IMAGE>disk 4.dsk</DSK4IMAGE>\n"
                                "  <DSK1TYPE>0</DSK1TYPE>\n"
                                "  <DSK2TYPE>1</DSK2TYPE>\n"
                                "  <DSK3TYPE>2</DSK3TYPE>\n"
                                "  <DSK4TYPE>3</DSK4TYPE>\n"
                                "  <HD1IMAGE>/hd/hfdc1.hd</HD1IMAGE>\n"
                                "  <HD2IMAGE>/hd/hfdc2.hd</HD2IMAGE>\n"
                                "  <HD3IMAGE>/hd/hfdc3.hd</HD3IMAGE>\n"
                                "  <IDEHD1IMAGE>/hd/ide1.hd</IDEHD1IMAGE>\n"
                                "  <IDEHD2IMAGE>/hd/ide2.hd</IDEHD2IMAGE>\n"
                                "  <SCSID0>/hd/scsi0.hd</SCSID0>\n"
                                "  <SCSID1>/hd/scsi1.hd</SCSID1>\n"
                                "  <SCSID2>/hd/scsi2.hd</SCSID2>\n"
                                "  <SCSID3>/hd/scsi3.hd</SCSID3>\n"
                                "  <SCSID4>/hd/scsi4.hd</SCSID4>\n"
                                "  <SCSID5>/hd/scsi5.hd</SCSID5>\n"
                                "  <SCSID6>/hd/scsi6.hd</SCSID6>\n"
                                "  <TIPIEMU>1</TIPIEMU>\n"
                                "  <TIPIHOST>tipi.local</TIPIHOST>\n"
                                "</BRAMBIXFAV>\n";
    // The exact comparison fixes the order of the elements and the indentation as well, which
    // reading back could not show because the reader accepts any order.
    QCOMPARE(text, withPlatformLineEnds(expected));
}

void TestSavedFormat::textsAreEscaped_data() {
    // The name goes into the first cartridge; the line is the complete output expected for that
    // element, without the platform's line end.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("ampersand") << "Tom & Jerry.rpk" << QByteArray("  <CART1>Tom &amp; Jerry.rpk</CART1>");
    QTest::newRow("angle brackets") << "<a>b.rpk" << QByteArray("  <CART1>&lt;a&gt;b.rpk</CART1>");
    // Without this second escape, a name that really is the five characters "&amp;" would read
    // back as a single "&".
    QTest::newRow("an escape is escaped again") << "&amp;" << QByteArray("  <CART1>&amp;amp;</CART1>");
    // In XML, quotes need escaping only inside attribute values, and these names are element text.
    QTest::newRow("quotes and apostrophes as they are")
        << R"(it's "x".rpk)" << QByteArray(R"(  <CART1>it's "x".rpk</CART1>)");
    QTest::newRow("blanks kept") << "  two  blanks  " << QByteArray("  <CART1>  two  blanks  </CART1>");
    QTest::newRow("non-ASCII as UTF-8") << "Übung–Ω.rpk" << QString("  <CART1>Übung–Ω.rpk</CART1>").toUtf8();
    // A reader turns a bare carriage return into a line feed; tab and line feed in element text stay.
    QTest::newRow("carriage return as a reference") << "a\rb" << QByteArray("  <CART1>a&#13;b</CART1>");
    // Only the carriage return becomes a reference. The line feed after it stays raw, so the
    // element spans two lines in the file.
    QTest::newRow("CR LF") << "a\r\nb" << QByteArray("  <CART1>a&#13;\nb</CART1>");
    QTest::newRow("tab and line feed as they are") << "\ta\nb\n" << QByteArray("  <CART1>\ta\nb\n</CART1>");
}

void TestSavedFormat::textsAreEscaped() {
    QFETCH(QString, name);
    QFETCH(QByteArray, line);
    Favorite f;
    f.cart[1] = name;
    const QByteArray text = saved::favoriteFileText(f);
    // The platform's line end is added to the expected line, so the match also proves that nothing
    // follows the closing tag. The whole file goes into the failure message.
    QVERIFY2(text.contains(line + host::lineEnd()), text.constData());
    // The dereference relies on the element being present, which the check above has just shown.
    QCOMPARE(*parsed(text).cart[1], name);
}

void TestSavedFormat::writtenFileReadsBack_data() {
    QTest::addColumn<Favorite>("favorite");
    QTest::newRow("template") << Favorite();
    QTest::newRow("every element different") << distinctFavorite();
    Favorite hostile = distinctFavorite();
    // Written raw, this text would close its own element early and leave a stray closing tag
    // behind, so the file would no longer parse.
    hostile.tipihost = QStringLiteral("</TIPIHOST><ROM>1</ROM>");
    // Written raw, the comment in this text would vanish on reading, and "]]>" is not allowed in
    // plain element text. The "&lt;" inside must come back as four characters and not as "<".
    hostile.scsi[6] = QStringLiteral("]]><!-- &lt; -->");
    QTest::newRow("texts that look like markup") << hostile;
}

void TestSavedFormat::writtenFileReadsBack() {
    QFETCH(Favorite, favorite);
    const QByteArray text = saved::favoriteFileText(favorite);
    QCOMPARE(describe(parsed(text)), describe(favorite));
    // The reader takes either line end, whichever platform wrote the file.
    QByteArray crlf = text;
    // CR LF is first brought down to LF, because otherwise a file already written with CR LF would
    // get CR CR LF. The carriage returns that belong to a text are written as references and are
    // not touched by this.
    crlf.replace("\r\n", "\n").replace("\n", "\r\n");
    QCOMPARE(describe(parsed(crlf)), describe(favorite));
}

void TestSavedFormat::textsReadBackOrAreRefused_data() {
    // Holds the text to store. Together with the next column it gives the expected result: an
    // empty character means storable, unless the text is longer than the limit.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("character"); // the first one no XML file can hold, empty when none

    QTest::newRow("plain") << "/disks/a b.dsk"
                           << "";
    QTest::newRow("carriage returns") << "a\rb\r"
                                      << "";
    QTest::newRow("CR LF") << "a\r\nb"
                           << "";
    QTest::newRow("line ends and blanks only") << " \r\n \n\t "
                                               << "";
    // XML 1.0 permits U+007F to U+009F in a document, unlike most controls below U+0020, so these
    // must pass unchanged.
    QTest::newRow("DEL and C1 controls") << QString("\x7f") + QChar(0x80) + QChar(0x85) + QChar(0x9f) << "";
    // XML 1.0 excludes only U+FFFE and U+FFFF among the non-characters. U+FDD0 and U+1FFFE lie
    // inside its allowed ranges, so a check that refused all Unicode non-characters would be too
    // strict.
    QTest::newRow("non-characters XML allows") << QString(QChar(0xFDD0)) + QChar(0xFFFD) + ucs4(0x1FFFE) << "";
    QTest::newRow("beyond the BMP") << ucs4(0x1F4BE) + "x" + ucs4(0x10FFFF) << "";
    // The limit itself is still allowed; the row with one character more is the first that is too
    // long.
    QTest::newRow("at the length limit") << QString(saved::kMaxFavoriteText, 'a') << "";
    // The nul is added as a QChar because a C string literal would end at it and the text would be
    // just "a".
    QTest::newRow("nul") << QString("a") + QChar(0) << "U+0000";
    // The octal escape is needed here: it ends after three digits, whereas "\x01b" would take the
    // b as another hex digit and give U+001B.
    QTest::newRow("U+0001") << "a\001b"
                            << "U+0001";
    QTest::newRow("backspace") << "\b"
                               << "U+0008";
    QTest::newRow("vertical tab") << "a\vb"
                                  << "U+000B";
    QTest::newRow("form feed") << "\f"
                               << "U+000C";
    QTest::newRow("escape") << "\x1b[0m"
                            << "U+001B";
    QTest::newRow("U+001F") << "\x1f"
                            << "U+001F";
    QTest::newRow("U+FFFE") << QString(QChar(0xFFFE)) << "U+FFFE";
    QTest::newRow("U+FFFF") << "x" + QString(QChar(0xFFFF)) << "U+FFFF";
    QTest::newRow("lone high surrogate") << "a" + QString(QChar(0xD800)) + "b"
                                         << "U+D800";
    QTest::newRow("high surrogate at the end") << "a" + QString(QChar(0xD83D)) << "U+D83D";
    QTest::newRow("lone low surrogate") << QString(QChar(0xDC00)) + "b"
                                        << "U+DC00";
    // Both halves are present but in the wrong order, so neither forms a character. The low one
    // comes first and is the one named.
    QTest::newRow("surrogates the wrong way round") << QString(QChar(0xDE00)) + QChar(0xD83D) << "U+DE00";
    QTest::newRow("first one named") << "ok\x02\x01"
                                     << "U+0002";
    QTest::newRow("beyond the length limit") << QString(saved::kMaxFavoriteText + 1, 'a') << "";
    // Tells the two checks apart. The favorite is refused for its length, 4097 characters, while
    // the settings, which have no limit, are refused for the U+0001 that this column names.
    QTest::newRow("beyond the limit, with a control") << QString(saved::kMaxFavoriteText, 'a') + "\x01"
                                                      << "U+0001";
}

// Every text element, and every settings value, either reads back equal or is refused by name.
void TestSavedFormat::textsReadBackOrAreRefused() {
    QFETCH(QString, text);
    QFETCH(QString, character);
    const bool tooLong = text.size() > saved::kMaxFavoriteText;
    // The length reason comes before the character reason, so a text with both faults is told as
    // too long. An empty reason means that the text can be stored.
    const QString reason =
        tooLong ? QStringLiteral("is longer than 4096 characters")
        : character.isEmpty()
            ? QString()
            : QStringLiteral("holds the character %1, which a favorite file cannot store").arg(character);
    QCOMPARE(saved::unstorableText(text), reason);

    // Puts the text into one text element at a time, so an element left out of the check, the
    // writer or the reader shows under its own tag.
    for (const QString &tag : textTags()) {
        const Favorite f = withText(tag, text);
        QString why;
        QCOMPARE(saved::unstorableElement(f, &why), reason.isEmpty() ? QString() : tag);
        QCOMPARE(why, reason);
        // A refused text is not written at all, since the writer's output for it is not covered by
        // any promise here.
        if (!reason.isEmpty())
            continue;
        QList<saved::SkippedElement> skipped;
        // Passing the skipped list on makes a dropped element appear with its reason, which tells
        // more on failure than "absent".
        QCOMPARE(describe(parsed(saved::favoriteFileText(f), &skipped), skipped), describe(f));
    }

    // The settings file shares the encoding; its values have no length limit.
    host::Settings settings;
    // One settings value stands for the others here. It is refused by its field label and not by a
    // tag, and the second result is the bare character, such as "U+0001", not a sentence.
    settings.mexec = text;
    QString found;
    QCOMPARE(host::unstorableSetting(settings, &found), character.isEmpty() ? QString() : "Emulator executable");
    QCOMPARE(found, character);
    if (character.isEmpty()) {
        host::Settings back;
        QString error;
        QVERIFY2(host::parseSettings(host::settingsFileText(settings), &back, &error), qPrintable(error));
        QCOMPARE(back.mexec, text);
    }
}

// The one store of the settings: a write leaves what is in force alone, a load and a put tell the change, a
// file that cannot be read puts nothing in force, a failed write leaves the old file.
void TestSavedFormat::settingsStoreTellsWhatIsInForce() {
    QTemporaryDir folder;
    host::SettingsStore store;
    // The spy has to exist before the first call on the store. From here the count goes 0 after
    // the write, 1 after the load, 2 after the put and 3 after the failed load.
    QSignalSpy told(&store, &host::SettingsStore::changed);
    host::Settings mine;
    mine.mexec = "/opt/my mame/mame";
    mine.uikey = "HOME";
    // The settings are now on disk only; the checks below show no signal and still the empty
    // default in the store.
    QVERIFY(store.write(folder.path(), mine).ok());
    QCOMPARE(told.count(), 0);
    QCOMPARE(store.current().mexec, QString());

    QString error;
    QVERIFY2(store.load(folder.path(), &error), qPrintable(error));
    QCOMPARE(told.count(), 1);
    QCOMPARE(store.current().mexec, mine.mexec);

    // A write that cannot be made: the old file and what is in force stay.
    const QByteArray before = [&] {
        QFile file(host::settingsFilePath(folder.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    host::Settings other = mine;
    other.mexec = "/nowhere/mame";
    // Fails because the folder does not exist, so there is nowhere to create the file.
    QVERIFY(!store.write(folder.path() + "/missing/folder", other).ok());
    host::Settings unstorable = other;
    // The copy also carries the other executable path. If the refusal came only after writing had
    // begun, the bytes of the old file would differ in the comparison below.
    unstorable.diskdir = "\x01"; // a character the file cannot give back
    QVERIFY(!store.write(folder.path(), unstorable).ok());
    QFile file(host::settingsFilePath(folder.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    QCOMPARE(store.current().mexec, mine.mexec);

    // Puts settings in force without a load, and tells of it once like a load does.
    store.put(other);
    QCOMPARE(told.count(), 2);
    QCOMPARE(store.current().mexec, other.mexec);

    // Not well-formed: nothing is in force, and the reason names the line.
    QFile broken(host::settingsFilePath(folder.path()));
    // The broken text is written directly with QFile because the store itself would produce only a
    // complete document. Both the root and the inner element lack their closing tag.
    QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("<BRAMBIX>\n  <MEXEC>/opt/mame\n");
    // QFile buffers its output, so closing is what makes the text visible to the load that
    // follows.
    broken.close();
    QVERIFY(!store.load(folder.path(), &error));
    QVERIFY2(error.contains("line"), qPrintable(error));
    // A failed load is a change too: the store drops the settings that were in force, goes back to
    // the defaults and tells it, so a listener does not keep showing old values.
    QCOMPARE(told.count(), 3);
    QCOMPARE(store.current().mexec, QString());
}

// Random texts of pieces that XML holds as they are, as references or not at all: the writer's file reads
// back equal, or the first element that cannot read back is named.
void TestSavedFormat::randomTextsReadBackOrAreRefused() {
    // The fixed seed gives the same texts on each run, so a failure can be repeated. Adding or
    // removing a draw shifts everything after it.
    QRandomGenerator random(20261218);
    const QStringList good = {"a",
                              "Z",
                              "0",
                              " ",
                              "/",
                              "&",
                              "<",
                              ">",
                              "]]>",
                              "&amp;",
                              "&#13;",
                              "\"",
                              "'",
                              "\t",
                              "\n",
                              "\r",
                              "\r\n",
                              "Ü",
                              "€",
                              "\x7f",
                              QString(QChar(0x85)),
                              QString(QChar(0xA0)),
                              QString(QChar(0xFDD0)),
                              QString(QChar(0xFFFD)),
                              ucs4(0x1F4BE),
                              ucs4(0x10FFFF)};
    // Lone surrogates come with a neighbour, so that two of them never make a pair.
    const QStringList bad = {QString(QChar(0)),
                             "\x01",
                             "\x08",
                             "\x0b",
                             "\x1b",
                             "\x1f",
                             QString(QChar(0xFFFE)),
                             QString(QChar(0xFFFF)),
                             QString(QChar(0xD800)) + "x",
                             "x" + QString(QChar(0xDFFF))};
    // The upper bound of bounded() is exclusive, so the index stays inside the list. The list must
    // not be empty.
    const auto pick = [&](const QStringList &from) { return from[random.bounded(from.size())]; };

    int texts = 0, refused = 0;
    for (int round = 0; round < 250; ++round) {
        Favorite f;
        QString firstBad;
        saved::forEachElement(f, [&](const QString &tag, auto &member) {
            if constexpr (std::is_same_v<std::decay_t<decltype(member)>, QString>) {
                ++texts;
                // Gives 0 to 11 pieces, so some elements stay empty and some hold neighbours that
                // affect each other, such as "\r" followed by "\n".
                const int pieces = random.bounded(12);
                for (int i = 0; i < pieces; ++i)
                    member += pick(good);
                // Of 100 values, 0 and 1 insert a bad piece and 2 appends a long run, so about 3
                // in 100 texts are candidates for refusal. The insertion may split a surrogate
                // pair; the text is then still unstorable.
                const int kind = random.bounded(100);
                if (kind < 2) // a bad piece somewhere
                    member.insert(random.bounded(member.size() + 1), pick(bad));
                else if (kind < 3)
                    member += QString(saved::kMaxFavoriteText + 1 - random.bounded(2), 'x');
                // Only the first bad tag is kept, as unstorableElement names just one. The size is
                // measured and not assumed: the run is 4096 or 4097 long, so it stays within the
                // limit only when it has 4096 characters and the text before it was empty.
                if (firstBad.isEmpty() && (kind < 2 || member.size() > saved::kMaxFavoriteText))
                    firstBad = tag;
            } else {
                // Turning the 32 random bits into an int also gives negative numbers, so signs and
                // large values take part in the round trip.
                member = int(random.generate());
            }
        });
        QCOMPARE(saved::unstorableElement(f), firstBad);
        if (!firstBad.isEmpty()) {
            ++refused;
            continue;
        }
        QByteArray text = saved::favoriteFileText(f);
        // The first pass reads the file as written here, the second reads it with CR LF. A raw
        // line feed inside a text becomes CR LF as well, which XML reads back as one line feed,
        // while a real carriage return is a reference and survives both passes.
        for (int lineEnds = 0; lineEnds < 2; ++lineEnds) {
            QList<saved::SkippedElement> skipped;
            QCOMPARE(describe(parsed(text, &skipped), skipped), describe(f));
            // Written on the other platform: a line end in a text is then CR LF as well.
            text.replace("\r\n", "\n").replace("\n", "\r\n");
        }
    }
    // 250 rounds with 22 text elements give 5500 texts, so this fails if forEachElement stops
    // visiting some of them.
    QVERIFY(texts > 5000);
    // With about 3 bad texts in 100 and 22 texts per round, roughly half of the 250 rounds should
    // be refused, around 120. The wide bounds catch a change to the generator that leaves one
    // branch nearly untested.
    QVERIFY(refused > 50 && refused < 200); // both ways taken often
}

void TestSavedFormat::fieldNamesAndSkippedText() {
    QCOMPARE(saved::elementFieldName("CART1"), QStringLiteral("Cartridge 1"));
    QCOMPARE(saved::elementFieldName("DSK4IMAGE"), QStringLiteral("DSK4 image file"));
    QCOMPARE(saved::elementFieldName("HD3IMAGE"), QStringLiteral("HFDC HD3"));
    QCOMPARE(saved::elementFieldName("IDEHD2IMAGE"), QStringLiteral("IDE 2"));
    QCOMPARE(saved::elementFieldName("SCSID0"), QStringLiteral("SCSI ID 0"));
    QCOMPARE(saved::elementFieldName("TIPIHOST"), QStringLiteral("TIPI host"));
    // The name is shown to the user, so a text element whose name is just its tag fails here. The
    // number elements are not checked.
    for (const QString &tag : textTags())
        QVERIFY2(saved::elementFieldName(tag) != tag, qPrintable(tag));

    // Told in file order, whichever step found them.
    const QString text = saved::skippedElementsText(
        "/p/favorites/f.xml",
        {{"DSK2TYPE", "holds 7, which is not an item of its list"}, {"ROM", "is empty"}, {"CART1", "is long"}});
    // The list was passed as DSK2TYPE, ROM, CART1 and comes out in the order of the file. The
    // lines are joined without a line end after the last.
    QCOMPARE(text, QStringLiteral("The favorite file /p/favorites/f.xml was loaded without these elements:\n"
                                  "ROM is empty\n"
                                  "CART1 is long\n"
                                  "DSK2TYPE holds 7, which is not an item of its list"));
}

void TestSavedFormat::readerRules_data() {
    // Each row is a small document with the tag to look at and the line that describe must give
    // for it. The column also accepts "TAG skipped: reason", used for elements that are found but
    // cannot be used.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("found"); // "TAG=value" or "TAG absent"

    QTest::newRow("root name not examined") << QByteArray("<OTHER><ROM>3</ROM></OTHER>") << "ROM"
                                            << "ROM=3";
    QTest::newRow("order of children not examined")
        << QByteArray("<BRAMBIXFAV><TIPIHOST>h</TIPIHOST><ROM>3</ROM></BRAMBIXFAV>") << "ROM"
        << "ROM=3";
    QTest::newRow("first of a duplicated element counts")
        << QByteArray("<BRAMBIXFAV><ROM>3</ROM><ROM>5</ROM></BRAMBIXFAV>") << "ROM"
        << "ROM=3";
    QTest::newRow("duplicated text element") << QByteArray("<R><CART1>a</CART1><CART1>b</CART1></R>") << "CART1"
                                             << "CART1=a";
    // Only direct children of the root count, so a tag of the same name deeper down neither sets
    // the value nor hides a later one.
    QTest::newRow("grandchild is not looked at") << QByteArray("<R><X><ROM>3</ROM></X></R>") << "ROM"
                                                 << "ROM absent";
    QTest::newRow("missing element") << QByteArray("<BRAMBIXFAV></BRAMBIXFAV>") << "SLOT8"
                                     << "SLOT8 absent";
    QTest::newRow("tags are case-sensitive") << QByteArray("<R><rom>3</rom></R>") << "ROM"
                                             << "ROM absent";
    // An empty text is a value and differs from a missing element, which is told as absent. For a
    // number element the same emptiness is a reason to skip it.
    QTest::newRow("empty text element") << QByteArray("<R><CART1></CART1></R>") << "CART1"
                                        << "CART1=";
    QTest::newRow("self-closing text element") << QByteArray("<R><CART1/></R>") << "CART1"
                                               << "CART1=";
    QTest::newRow("escapes and character references")
        << QByteArray("<R><CART1>a &amp; b &lt;c&gt; &#x20AC;</CART1></R>") << "CART1"
        << "CART1=a & b <c> €";
    QTest::newRow("empty index element") << QByteArray("<R><ROM></ROM></R>") << "ROM"
                                         << "ROM skipped: is empty";
    QTest::newRow("blanks only in an index element") << QByteArray("<R><ROM> \n </ROM></R>") << "ROM"
                                                     << "ROM skipped: is empty";
    QTest::newRow("word in an index element") << QByteArray("<R><SLOT3>three</SLOT3></R>") << "SLOT3"
                                              << "SLOT3 skipped: is not a whole number";
    QTest::newRow("fraction") << QByteArray("<R><JOY>1.5</JOY></R>") << "JOY"
                              << "JOY skipped: is not a whole number";
    QTest::newRow("word in a flag element") << QByteArray("<R><SBE>on</SBE></R>") << "SBE"
                                            << "SBE skipped: is not a whole number";
    // Too large even for 64 bits, yet it has to be told as out of range and not as something that
    // is no number.
    QTest::newRow("number beyond int") << QByteArray("<R><ROM>99999999999999999999</ROM></R>") << "ROM"
                                       << "ROM skipped: is out of range";
    // One below the smallest 32-bit int, -2147483648.
    QTest::newRow("negative number beyond int") << QByteArray("<R><SLOT2>-2147483649</SLOT2></R>") << "SLOT2"
                                                << "SLOT2 skipped: is out of range";
    const QByteArray limit(saved::kMaxFavoriteText, 'a');
    QTest::newRow("text at the length limit") << "<R><CART1>" + limit + "</CART1></R>"
                                              << "CART1"
                                              << "CART1=" + QString(limit);
    // The length is that of the decoded text: "&amp;" counts as one character, which makes 4096 +
    // 1 = 4097. Counting the raw bytes would give the same verdict here but a wrong one for texts
    // with many escapes near the limit.
    QTest::newRow("text beyond the length limit") << "<R><DSK1IMAGE>" + limit + "&amp;</DSK1IMAGE></R>"
                                                  << "DSK1IMAGE"
                                                  << "DSK1IMAGE skipped: is longer than 4096 characters";
    // References are exempt from XML's line end rule, so the carriage return stays. The next row
    // has the same characters raw, and there they become line feeds.
    QTest::newRow("carriage return by reference") << QByteArray("<R><CART1>a&#13;&#10;b&#9;</CART1></R>") << "CART1"
                                                  << "CART1=a\r\nb\t";
    QTest::newRow("bare carriage return reads as a line feed")
        << QByteArray("<R><CART1>a\r\nb\rc</CART1></R>") << "CART1"
        << "CART1=a\nb\nc";
    QTest::newRow("largest int") << QByteArray("<R><ROM>2147483647</ROM></R>") << "ROM"
                                 << "ROM=2147483647";
    QTest::newRow("no current item") << QByteArray("<R><JOY>-1</JOY></R>") << "JOY"
                                     << "JOY=-1";
    QTest::newRow("blanks around a number") << QByteArray("<R><MOUSE> 4 </MOUSE></R>") << "MOUSE"
                                            << "MOUSE=4";
    QTest::newRow("XML declaration accepted") << QByteArray("<?xml version=\"1.0\"?>\n<R><ROM>1</ROM></R>") << "ROM"
                                              << "ROM=1";
    // The entity expands to nothing and the text on both sides is joined, "x" and "y" to "xy". The
    // file named by the entity must not show up in the value.
    QTest::newRow("external entity not resolved")
        << QByteArray("<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><R><CART1>x&e;y</CART1></R>") << "CART1"
        << "CART1=xy";
    // The wanted element comes after 100000 nested ones, so the reader has to get through them
    // without running out of stack and still know that it is back at the level of the root's
    // children.
    QByteArray deep =
        "<R>" + QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000) + "<ROM>2</ROM></R>";
    QTest::newRow("deep nesting before an element") << deep << "ROM"
                                                    << "ROM=2";
}

void TestSavedFormat::readerRules() {
    QFETCH(QByteArray, data);
    QFETCH(QString, tag);
    QFETCH(QString, found);
    QList<saved::SkippedElement> skipped;
    // Each row must be well-formed, since parsed ends the program on a refusal. Elements that
    // cannot be used only land in the skipped list.
    const StoredFavorite f = parsed(data, &skipped);
    const QStringList all = describe(f, skipped);
    QVERIFY(skipped.size() <= 1); // only ever the element of the row
    // The tag is matched together with the character or word that follows it, so one tag cannot
    // match another that merely begins the same way. The complete line, with its value or reason,
    // is compared afterwards.
    const auto it = std::find_if(all.begin(), all.end(), [&](const QString &s) {
        return s.startsWith(tag + QLatin1Char('=')) || s == tag + QStringLiteral(" absent") ||
               s.startsWith(tag + QStringLiteral(" skipped: "));
    });
    QVERIFY(it != all.end());
    QCOMPARE(*it, found);
}

void TestSavedFormat::hostileFilesAreRefusedOrRead_data() {
    QTest::addColumn<QByteArray>("data");
    // The line at which the parser must report the error, counted from 1.
    QTest::addColumn<int>("errorLine"); // 0: well-formed

    const QByteArray good = withPlatformLineEnds(kTemplate);
    QTest::newRow("empty file") << QByteArray() << 1;
    // The expected line is worked out from the cut: as many line feeds as lie before it, plus one.
    // It stays right when the template grows.
    const QByteArray half = good.left(good.size() / 2);
    QTest::newRow("truncated in the middle") << half << half.count('\n') + 1;
    QTest::newRow("closing root missing") << good.left(good.lastIndexOf("</BRAMBIXFAV>")) << 42;
    QTest::newRow("mismatched tags") << QByteArray("<R>\n<ROM>1</JOY>\n</R>") << 2;
    QTest::newRow("plain text") << QByteArray("fav1") << 1;
    QTest::newRow("two roots") << QByteArray("<R></R>\n<R></R>") << 2;
    QTest::newRow("undeclared entity") << QByteArray("<R><CART1>&nope;</CART1></R>") << 1;
    // The length is given because the data begins with a nul byte, at which a plain C string would
    // end. The six bytes are the three escapes and "<R>".
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<R>", 6) << 1;
    QByteArray bomb = "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    // Each entity from b to i refers ten times to the one before it. With 10 characters in a, b
    // has 100 and i has 1,000,000,000, so a reader that expanded it fully would need gigabytes.
    for (char c = 'b'; c <= 'i'; ++c)
        bomb +=
            QByteArray("<!ENTITY ") + c + " \"" + QByteArray("&").append(char(c - 1)).append(';').repeated(10) + "\">";
    bomb += "]><R><CART1>&i;</CART1></R>";
    QTest::newRow("entity expansion bomb") << bomb << 1;
    QTest::newRow("deep nesting, well-formed")
        << "<R>" + QByteArray("<a>").repeated(200000) + QByteArray("</a>").repeated(200000) + "</R>" << 0;
    QTest::newRow("deep nesting, never closed") << "<R>" + QByteArray("<a>").repeated(200000) << 1;
}

void TestSavedFormat::hostileFilesAreRefusedOrRead() {
    QFETCH(QByteArray, data);
    QFETCH(int, errorLine);
    StoredFavorite f;
    // A marker value that tells whether the parser touched its output. A failure has to leave it,
    // and a success has to replace the whole favorite.
    f.rom = 7; // left alone on failure
    QString error;
    const bool ok = saved::parseFavorite(data, &f, &error);
    QCOMPARE(ok, errorLine == 0);
    if (ok) {
        // The well-formed row has no ROM element, so the earlier 7 must be gone. A parser that
        // only filled in what it found would leave it.
        QVERIFY(!f.rom);
        return;
    }
    QCOMPARE(*f.rom, 7);
    QVERIFY2(error.startsWith(QStringLiteral("line %1: ").arg(errorLine)), qPrintable(error));
}

void TestSavedFormat::fileReading() {
    QTemporaryDir dir;
    StoredFavorite f;
    QString error;
    QVERIFY(!saved::readFavoriteFile(dir.filePath("missing.xml"), &f, &error));
    QVERIFY(!error.isEmpty());

    QString why;
    // The blanks alone reach the size limit and the two tags add 7 bytes. The content is
    // well-formed, so only the size can be the reason for the refusal.
    QVERIFY(host::writeWholeFile(dir.filePath("big.xml"), "<R>" + QByteArray(saved::kMaxFavoriteFileSize, ' ') + "</R>",
                                 &why));
    QVERIFY(!saved::readFavoriteFile(dir.filePath("big.xml"), &f, &error));
    QVERIFY2(error.contains("larger"), qPrintable(error));

    Favorite written = distinctFavorite();
    QVERIFY(host::writeWholeFile(dir.filePath("fav1.xml"), saved::favoriteFileText(written), &why));
    QVERIFY(saved::readFavoriteFile(dir.filePath("fav1.xml"), &f, &error));
    // The same StoredFavorite served the two failed reads above, and must now hold exactly what
    // was written.
    QCOMPARE(describe(f), describe(written));
}

void TestSavedFormat::favoriteNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("fileName");
    // The names Fav1 to Fav12 belong to the function keys and are written in lower case whatever
    // was typed, so that "Fav3" and "fav3" give one file where file names are case-sensitive.
    QTest::newRow("a quick-load name as the keys load it") << "Fav3" << true << "fav3.xml";
    QTest::newRow("the last quick-load name") << "FAV12.xml" << true << "fav12.xml";
    // Outside 1 to 12 the name is an ordinary one and keeps its case.
    QTest::newRow("no quick-load name past F12") << "Fav13" << true << "Fav13.xml";
    QTest::newRow("typed extension taken off") << "fav1.xml" << true << "fav1.xml";
    QTest::newRow("typed extension of any case, the case kept") << "My Parsec.XmL" << true << "My Parsec.xml";
    // One extension is taken off and one put back: "a.xml.xml" becomes "a.xml" and then
    // "a.xml.xml" again. Taking off both would turn it into a different favorite.
    QTest::newRow("only one extension taken off") << "a.xml.xml" << true << "a.xml.xml";
    QTest::newRow("extension inside the name") << "x.xmlish" << true << "x.xmlish.xml";
    QTest::newRow("blanks, ampersand, non-ASCII") << "My Geneve & Ü" << true << "My Geneve & Ü.xml";
    QTest::newRow("leading dot") << ".hidden" << true << ".hidden.xml";
    // Path separators, the colon, wildcards and the other characters that Windows forbids in file
    // names are refused on each platform. The names "." and ".." mean folders, and ".XML" has
    // nothing left once its extension is taken off.
    for (const char *bad : {"../x", "a/b", "a\\b", "c:x", "a*", "a?", "a\"b", "a<b", "a>b", "a|b", ".", "..", ".XML"})
        QTest::newRow(bad) << bad << false << QString();
}

void TestSavedFormat::favoriteNames() {
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QString, fileName);
    QCOMPARE(saved::isValidFavoriteName(typed), valid);
    // The file name is asked for only when the name is valid; for the other rows the test expects
    // nothing of it.
    if (valid)
        QCOMPARE(saved::favoriteFileName(typed), fileName);
}

// Runs the tests without an application object, so a test added here cannot rely on an event loop
// or on widgets. The generated moc file has to be included because the class with Q_OBJECT is
// defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TestSavedFormat)
#include "test_saved_format.moc"
