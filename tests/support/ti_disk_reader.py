#!/usr/bin/env python3
"""A TI disk sector dump read on its own, for the tests to hold the program's writer against.

  ti_disk_reader.py list IMAGE [DIR]      prints the volume and its files as JSON; with DIR, each file's data
                                          sectors, in chain order, into DIR/<index entry number> as well
  ti_disk_reader.py dump IMAGE NAME OUT   writes one file's data sectors to OUT

The listing holds "problems": whatever on the disk does not add up (the bitmap, the index's order, sectors used
twice), so that a test asks for none.
"""
import json
import sys

SECTOR = 256


def word(data, at):
    return data[at] << 8 | data[at + 1]


def read(image):
    vib = image[0:SECTOR]
    problems = []
    if vib[13:16] != b"DSK":
        raise SystemExit("no volume block")
    total = word(vib, 10)
    # The bitmap's 1600 bits are units of 1, 2, 4... sectors: as few as let it cover the disk.
    au = 1
    while -(-total // au) > 1600:
        au *= 2
    units = -(-total // au)
    if len(image) != total * SECTOR:
        problems.append("image holds %d sectors, volume says %d" % (len(image) // SECTOR, total))

    def unit_used(u):
        return (vib[0x38 + u // 8] >> (u % 8)) & 1

    owner = {}

    def claim(sector, who):
        if sector in owner:
            problems.append("sector %d is both %s's and %s's" % (sector, owner[sector], who))
        owner[sector] = who
        if not unit_used(sector // au):
            problems.append("sector %d of %s is free in the bitmap" % (sector, who))

    claim(0, "volume")
    claim(1, "index")
    files = []
    index = image[SECTOR:2 * SECTOR]
    names = []
    for i in range(127):
        fdr_sector = word(index, 2 * i)
        if fdr_sector == 0:
            break
        fdr = image[fdr_sector * SECTOR:(fdr_sector + 1) * SECTOR]
        name = fdr[0:10].decode("latin-1").rstrip(" ")
        flags = fdr[12]
        sectors = word(fdr, 14)
        entry = {
            "name": name,
            "flags": flags,
            "recordsPerSector": fdr[13],
            "sectors": sectors,
            "eof": fdr[16],
            "recordLength": fdr[17],
            "records": fdr[18] | fdr[19] << 8,
            "fdr": fdr_sector,
        }
        if flags & 1:
            entry["type"] = "PROGRAM"
        else:
            entry["type"] = ("INT" if flags & 2 else "DIS") + "/" + ("VAR" if flags & 0x80 else "FIX")
        claim(fdr_sector, name)
        runs = []
        done = 0
        for c in range(76):
            b0, b1, b2 = fdr[28 + 3 * c:31 + 3 * c]
            start_unit = b0 | (b1 & 0x0F) << 8
            highest = b1 >> 4 | b2 << 4
            if start_unit == 0 and highest == 0:
                break
            count = highest + 1 - done
            start = start_unit * au
            runs.append([start, count])
            for s in range(start, start + count):
                claim(s, name)
            # The rest of the cluster's last unit is the file's too.
            for s in range(start + count, -(-(start + count) // au) * au):
                claim(s, name)
            done = highest + 1
        if done != sectors:
            problems.append("%s: chain holds %d of %d sectors" % (name, done, sectors))
        entry["runs"] = runs
        files.append(entry)
        names.append(name)
    if names != sorted(names):
        problems.append("index out of order: %s" % names)
    if len(set(names)) != len(names):
        problems.append("a name twice in the index")
    used = 0
    for u in range(min(units, 1600)):
        if unit_used(u):
            used += au
            # A unit marked used that nothing holds is lost to every later file.
            if not any(u * au + k in owner for k in range(au)):
                problems.append("unit %d is marked used but nothing holds it" % u)
    used = min(used, total)
    return {
        "volume": vib[0:10].decode("latin-1").rstrip(" "),
        "totalSectors": total,
        "allocationUnit": au,
        "usedSectors": used,
        "freeSectors": total - used,
        "files": files,
        "problems": problems,
    }, image


def main():
    if len(sys.argv) in (3, 4) and sys.argv[1] == "list":
        with open(sys.argv[2], "rb") as f:
            listing, image = read(f.read())
        if len(sys.argv) == 4:
            for i, entry in enumerate(listing["files"]):
                with open("%s/%d" % (sys.argv[3], i), "wb") as out:
                    out.write(b"".join(image[s * SECTOR:(s + n) * SECTOR] for s, n in entry["runs"]))
        print(json.dumps(listing, indent=1))
        return
    if len(sys.argv) == 5 and sys.argv[1] == "dump":
        with open(sys.argv[2], "rb") as f:
            listing, image = read(f.read())
        for entry in listing["files"]:
            if entry["name"] == sys.argv[3]:
                data = b"".join(image[s * SECTOR:(s + n) * SECTOR] for s, n in entry["runs"])
                with open(sys.argv[4], "wb") as out:
                    out.write(data)
                return
        raise SystemExit("no file " + sys.argv[3])
    raise SystemExit(__doc__)


if __name__ == "__main__":
    main()
