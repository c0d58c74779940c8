/*
 * Turns two kinds of MAME XML, the machine listing and a software list, into a RomCatalog that can
 * be searched by set name, file size and checksums. Both parsers build one RomSet per element,
 * pass it to add(), which fills the lookup tables, and end in readToEnd(), which drops the whole
 * catalog if the XML was broken. tiCatalog() joins the two: it asks the Lister for the machines,
 * then merges in the first cartridge list it can read. Failures come back as nullopt with a
 * message in *error.
 */
#include "roms/catalog.h"

#include "host/files.h"
#include "machine/catalogue.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace roms {

namespace {

// Only the stem of the file looked for: the prefix in the set names comes from the list's own name
// attribute.
const QString cartridgeList = QStringLiteral("ti99_cart");

RomEntry romEntry(const QXmlStreamAttributes &a) {
    RomEntry rom;
    rom.name = a.value(QLatin1String("name")).toString();
    // Software lists write sizes as "0x2000", -listxml in decimal.
    rom.size = a.value(QLatin1String("size")).toString().toLongLong(nullptr, 0);
    // A missing crc reads as 0, which is why the test below asks for the attribute and not for the
    // value.
    rom.crc = a.value(QLatin1String("crc")).toUInt(nullptr, 16);
    rom.sha1 = QByteArray::fromHex(a.value(QLatin1String("sha1")).toLatin1());
    rom.merge = a.value(QLatin1String("merge")).toString();
    const QStringRef status = a.value(QLatin1String("status"));
    // Without a CRC the entry is NoDump, even if its status says baddump.
    if (status == QLatin1String("nodump") || !a.hasAttribute(QLatin1String("crc")))
        rom.status = RomEntry::Status::NoDump;
    else if (status == QLatin1String("baddump"))
        rom.status = RomEntry::Status::BadDump;
    return rom;
}

QString readerError(const QXmlStreamReader &xml, const QString &what) {
    return QStringLiteral("%1 could not be read at line %2: %3")
        .arg(what, QString::number(xml.lineNumber()), xml.errorString());
}

// Reads up to the document's element; false with *error when it is not `root`.
bool openRoot(QXmlStreamReader &xml, QLatin1String root, const QString &what, QString *error) {
    if (xml.readNextStartElement() && xml.name() == root)
        return true;
    *error = xml.hasError() ? readerError(xml, what) : QStringLiteral("%1 has no <%2> element.").arg(what, root);
    return false;
}

// The catalog read, unless the text broke off or is no XML.
std::optional<RomCatalog> readToEnd(const QXmlStreamReader &xml, RomCatalog &&catalog, const QString &what,
                                    QString *error) {
    // The parsers' loops end in the same way at the closing root tag and at an XML error; only
    // hasError() tells them apart.
    if (!xml.hasError())
        return std::move(catalog);
    *error = readerError(xml, what);
    return std::nullopt;
}

} // namespace

// The tables refer to sets and ROMs by index, so they stay right while m_sets grows, but not if
// its elements were removed or reordered.
void RomCatalog::add(RomSet set) {
    const int index = m_sets.size();
    for (int i = 0; i < set.roms.size(); ++i) {
        const RomEntry &rom = set.roms.at(i);
        // Skipped entries stay in the set but enter neither table, so matches() cannot return
        // them.
        if (!rom.needed() || rom.sha1.isEmpty())
            continue;
        m_byHash[rom.sha1].append({index, i});
        ++m_sizes[rom.size];
    }
    // For a repeated name find() gives the later set, while the ROMs of both can still be found by
    // hash.
    m_index.insert(set.name, index);
    m_sets.append(std::move(set));
}

// A set already here wins over one of the same name in `other`.
void RomCatalog::merge(const RomCatalog &other) {
    for (const RomSet &set : other.m_sets)
        if (!m_index.contains(set.name))
            add(set);
}

// The pointer leads into m_sets, so a later add() or merge() can leave it dangling.
const RomSet *RomCatalog::find(const QString &name) const {
    const auto it = m_index.constFind(name);
    return it == m_index.constEnd() ? nullptr : &m_sets.at(*it);
}

// One dump can belong to several sets, so all of them are returned. An empty sha1 finds nothing,
// since add() stores no entry under it.
QVector<RomRef> RomCatalog::matches(qint64 size, quint32 crc, const QByteArray &sha1) const {
    QVector<RomRef> found;
    for (const RomRef &ref : m_byHash.value(sha1))
        if (rom(ref).size == size && rom(ref).crc == crc)
            found << ref;
    return found;
}

QString softwareSetName(const QString &list, const QString &entry) {
    return list + QLatin1Char('/') + entry;
}

QStringList romPathParts(const QString &set, const QString &rom) {
    // "ti99_cart/parsec" with "a.bin" gives "ti99_cart", "parsec" and "a.bin". Only the set name
    // is split; the ROM name is checked as one part.
    QStringList parts = set.split(QLatin1Char('/'));
    parts << rom;
    return std::all_of(parts.begin(), parts.end(), host::isSafePathPart) ? parts : QStringList();
}

std::optional<RomCatalog> parseListXml(const QByteArray &data, QString *error) {
    RomCatalog catalog;
    QXmlStreamReader xml(data);
    const QString what = QStringLiteral("MAME's listing");
    if (!openRoot(xml, QLatin1String("mame"), what, error))
        return std::nullopt;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("machine")) {
            // Without the skip the next call would step into this element's children and treat
            // them as children of the root.
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = xml.attributes();
        RomSet set;
        set.name = a.value(QLatin1String("name")).toString();
        set.parent = a.value(QLatin1String("romof")).toString();
        set.isDevice = a.value(QLatin1String("isdevice")) == QLatin1String("yes");
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("description"))
                set.description = xml.readElementText();
            else if (xml.name() == QLatin1String("rom")) {
                set.roms << romEntry(xml.attributes());
                // Moves to the closing tag. Otherwise the next readNextStartElement() would meet
                // that tag, return false and end the machine after its first ROM.
                xml.skipCurrentElement();
            } else if (xml.name() == QLatin1String("device_ref")) {
                set.deviceRefs << xml.attributes().value(QLatin1String("name")).toString();
                xml.skipCurrentElement();
            } else
                xml.skipCurrentElement();
        }
        catalog.add(std::move(set));
    }
    return readToEnd(xml, std::move(catalog), what, error);
}

std::optional<RomCatalog> parseSoftwareList(const QByteArray &data, QString *error) {
    RomCatalog catalog;
    QXmlStreamReader xml(data);
    const QString what = QStringLiteral("The software list");
    if (!openRoot(xml, QLatin1String("softwarelist"), what, error))
        return std::nullopt;
    // Read now, because the attributes are gone once the reader moves on.
    const QString list = xml.attributes().value(QLatin1String("name")).toString();
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("software")) {
            xml.skipCurrentElement();
            continue;
        }
        RomSet set;
        set.name = softwareSetName(list, xml.attributes().value(QLatin1String("name")).toString());
        const QString parent = xml.attributes().value(QLatin1String("cloneof")).toString();
        if (!parent.isEmpty())
            set.parent = softwareSetName(list, parent);
        // <software> holds <description>, <part> -> <dataarea> -> <rom>: every ROM at any depth is the entry's.
        int depth = 1;
        // depth counts the open elements, <software> included: <part> makes it 2 and <dataarea> 3,
        // and the closing tags bring it back to 0. atEnd() is also true after an XML error, so
        // text that breaks off ends the loop.
        while (depth > 0 && !xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement) {
                // readElementText() consumes the closing tag, as skipCurrentElement() does below,
                // so neither branch changes depth.
                if (xml.name() == QLatin1String("description") && depth == 1) {
                    set.description = xml.readElementText();
                } else if (xml.name() == QLatin1String("rom")) {
                    // A <rom> without a name continues the one before it (a "continue" or "fill" load).
                    if (xml.attributes().hasAttribute(QLatin1String("name")))
                        set.roms << romEntry(xml.attributes());
                    xml.skipCurrentElement();
                } else {
                    ++depth;
                }
            }
        }
        catalog.add(std::move(set));
    }
    return readToEnd(xml, std::move(catalog), what, error);
}

QStringList tiSystems() {
    QStringList names;
    // The Geneve's value carries its boot ROM after the machine's name.
    for (const machine::System &system : machine::systems()) {
        // Keeps the text before the first space, so values that differ only after it ask for the
        // machine once.
        const QString name = system.srom.section(QLatin1Char(' '), 0, 0);
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

std::optional<RomCatalog> tiCatalog(const Lister &lister, const QStringList &hashPath, QString *error) {
    const std::optional<QByteArray> listing = lister(QStringList{QStringLiteral("-listxml")} + tiSystems(), error);
    if (!listing)
        return std::nullopt;
    std::optional<RomCatalog> catalog = parseListXml(*listing, error);
    if (!catalog)
        return std::nullopt;
    for (const QString &folder : hashPath) {
        const QString path = folder + QLatin1Char('/') + cartridgeList + QStringLiteral(".xml");
        QString listError;
        // Only a regular file, and none larger than a list grows: MAME's own is 1.5 MB.
        const std::optional<QByteArray> text = host::readRegularFile(path, qint64(256) << 20, &listError);
        // A folder without a readable list is passed over and its message dropped. If no folder
        // has one, the result holds the machines alone and is no failure.
        if (!text)
            continue;
        const std::optional<RomCatalog> carts = parseSoftwareList(*text, &listError);
        // A list that was read but does not parse fails the whole call; later folders are not
        // tried.
        if (!carts) {
            *error = QStringLiteral("%1: %2").arg(path, listError);
            return std::nullopt;
        }
        catalog->merge(*carts);
        break;
    }
    return catalog;
}

} // namespace roms
