#!/usr/bin/env python3
"""Writes the hostile inputs of the reader bounds into a folder: small files (a few MB at most,
a sparse 1.5 GB one) that once made the readers hang or swell. run.py reads each one."""
import math
import os
import struct
import sys
import zipfile
import zlib

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
RNS = 'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"


def write(path, data):
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def workbook(path, sheet_targets, parts, workbook_xml=None, rels_xml=None):
    """An xlsx of the given sheets (name, target) and parts {name: xml}."""
    z = zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=9)
    z.writestr("[Content_Types].xml", '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')
    z.writestr("_rels/.rels", '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
               '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % REL)
    if workbook_xml is None:
        sheets = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (n, i + 1, i + 1) for i, (n, _) in enumerate(sheet_targets))
        workbook_xml = '<?xml version="1.0"?><workbook %s %s><sheets>%s</sheets></workbook>' % (NS, RNS, sheets)
    if rels_xml is None:
        rels = "".join('<Relationship Id="rId%d" Type="%s/worksheet" Target="%s"/>' % (i + 1, REL, t) for i, (_, t) in enumerate(sheet_targets))
        rels_xml = '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s</Relationships>' % rels
    z.writestr("xl/workbook.xml", workbook_xml)
    z.writestr("xl/_rels/workbook.xml.rels", rels_xml)
    for name, xml in parts.items():
        z.writestr(name, xml)
    z.close()


def sheet(rows, columns):
    out = ['<?xml version="1.0"?><worksheet %s><sheetData>' % NS]
    for r in range(1, rows + 1):
        out.append('<row r="%d">' % r)
        out.append("".join("<c><v>%d</v></c>" % (c + r) for c in range(columns)))
        out.append("</row>")
    out.append("</sheetData></worksheet>")
    return "".join(out)


def frame(key, value):
    k = key.encode()
    v = value.encode()
    body = bytes([1, len(k)]) + k + bytes([4]) + struct.pack("<I", len(v)) + v
    length = 4 + len(body) + 4
    head = struct.pack("<I", length) + body
    return head + struct.pack("<I", zlib.crc32(head) & 0xFFFFFFFF)


def pdf(path, objects):
    """A PDF of the given objects, numbered from 1 (the first is the catalogue), with its
    cross-reference table. An object is bytes, or (dictionary, stream data) for a stream."""
    with open(path, "wb") as f:
        f.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for number, body in enumerate(objects, 1):
            offsets.append(f.tell())
            f.write(b"%d 0 obj\n" % number)
            if isinstance(body, tuple):
                dictionary, data = body
                f.write(b"<<%s /Length %d>>\nstream\n" % (dictionary, len(data)))
                f.write(data)
                f.write(b"\nendstream")
            else:
                f.write(body)
            f.write(b"\nendobj\n")
        start = f.tell()
        f.write(b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1))
        f.write(b"".join(b"%010d 00000 n \n" % o for o in offsets))
        f.write(b"trailer\n<</Size %d /Root 1 0 R>>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, start))


FONT = b"<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>"
TEXT = b"BT /F1 10 Tf 72 720 Td (Draft Trim) Tj ET\n"


def one_page_pdf(path, content, dictionary=b"", resources=b"", more=()):
    """A PDF of one page whose content stream is `content` (stored with the filters of
    `dictionary`), with Helvetica as /F1 and the further objects `more` from number 5 on."""
    pdf(path, [b"<</Type /Catalog /Pages 2 0 R>>",
               b"<</Type /Pages /Kids [3 0 R] /Count 1>>",
               b"<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R"
               b" /Resources <</Font <</F1 %d 0 R>> %s>>>>" % (5 + len(more), resources),
               (dictionary, content)] + list(more) + [FONT])


def flate_bomb(path, inflated_mb):
    """One page whose content stream inflates to `inflated_mb` MB of blanks after a line of text."""
    packer = zlib.compressobj(9)
    chunk = b" " * (1 << 20)
    pieces = [packer.compress(TEXT)]
    for _ in range(inflated_mb):
        pieces.append(packer.compress(chunk))
    pieces.append(packer.flush())
    one_page_pdf(path, b"".join(pieces), b"/Filter /FlateDecode")


def pdf_inputs(p):
    # A page tree 1,100 levels deep: each Pages node has one Pages node below it, the last one page.
    depth = 1100
    nodes = []
    for level in range(depth):
        number = 2 + level
        parent = b" /Parent %d 0 R" % (number - 1) if level else b""
        nodes.append(b"<</Type /Pages /Kids [%d 0 R] /Count 1%s>>" % (number + 1, parent))
    page, content, font = 2 + depth, 3 + depth, 4 + depth
    pdf(p("page_tree_1100.pdf"), [b"<</Type /Catalog /Pages 2 0 R>>"] + nodes +
        [b"<</Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R"
         b" /Resources <</Font <</F1 %d 0 R>>>>>>" % (page - 1, content, font),
         (b"", TEXT), FONT])
    # Forms drawing each other: the page draws form 0 ten times, form k draws form k+1 ten times,
    # the tenth draws a word: 10^10 words from a few kB.
    forms = []
    font = 5 + 10
    for k in range(10):
        if k < 9:
            draw = b"".join(b"q 1 0 0 1 %d 0 cm /X Do Q\n" % i for i in range(10))
            resources = b"<</XObject <</X %d 0 R>>>>" % (6 + k)
        else:
            draw, resources = TEXT, b"<</Font <</F1 %d 0 R>>>>" % font
        forms.append((b"/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources %s" % resources, draw))
    one_page_pdf(p("forms_10x10.pdf"), b"".join(b"q /X Do Q\n" for _ in range(10)),
                 resources=b"/XObject <</X 5 0 R>>", more=forms)
    flate_bomb(p("flate_1gb.pdf"), 1024)
    flate_bomb(p("flate_4gb.pdf"), 4096)
    # 4,000,000 runs of one letter each on one page, in one compressed stream.
    runs = zlib.compress(b"BT /F1 1 Tf 10 10 Td\n" + b"(a) Tj\n" * 4000000 + b"ET\n", 9)
    one_page_pdf(p("runs_4m.pdf"), runs, b"/Filter /FlateDecode")


def main(folder):
    os.makedirs(folder, exist_ok=True)
    p = lambda name: os.path.join(folder, name)
    # Survey files.
    write(p("members_300k.klt"), "{" + ",".join('"k%d":0' % i for i in range(300000)) + "}")
    write(p("empty_objects_300k.klt"), "[" + ",".join(["{}"] * 300000) + "]")
    tank = '{"name":"T%d","kind":"ballast","rows":[[0,0],[1,10]]}'
    tanks = ",".join(tank % i for i in range(30000))
    lines = ",".join('{"tank":"T%d","reading":"0.5","density":"1.025"}' % i for i in range(30000))
    write(p("tanks_30k.klt"), '{"tanks":[%s],"tankLines":{"initial":[%s]}}' % (tanks, lines))
    count = (63 * 1024 * 1024 - 20) // 3
    write(p("empty_strings_63mb.klt"), '{"x":[' + ",".join(['""'] * count) + "]}")
    # The same in lists of 100,000, each within the bound of one list.
    lists = ",".join('"l%d":[%s]' % (k, ",".join(['""'] * 100000)) for k in range(count // 100000))
    write(p("empty_strings_63mb_lists.klt"), "{" + lists + "}")
    # Workbooks.
    big = sheet(5000, 256)
    workbook(p("one_part_100_sheets.xlsx"), [("S%d" % i, "worksheets/sheet1.xml") for i in range(100)],
             {"xl/worksheets/sheet1.xml": big})
    nested = '<?xml version="1.0"?><workbook %s %s>' % (NS, RNS) + "<a>" * 15000000
    workbook(p("nested_workbook.xlsx"), [], {}, workbook_xml=nested)
    nested_rels = '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + "<a>" * 15000000
    workbook(p("nested_rels.xlsx"), [("S", "worksheets/sheet1.xml")], {"xl/worksheets/sheet1.xml": sheet(2, 2)}, rels_xml=nested_rels)
    # At the bound of cells over all sheets: four sheets of 5,000 x 200 numbers.
    full = sheet(5000, 200)
    workbook(p("cells_4m.xlsx"), [("S%d" % i, "worksheets/s%d.xml" % i) for i in range(4)],
             {"xl/worksheets/s%d.xml" % i: full for i in range(4)})
    # At the bounds of a survey file: 1,000,000 texts of 60 characters, 8,000,000 numbers.
    text = '"' + "t" * 58 + '"'
    write(p("texts_1m.klt"), "{" + ",".join('"l%d":[%s]' % (k, ",".join([text] * 100000)) for k in range(10)) + "}")
    write(p("numbers_8m.klt"), "{" + ",".join('"l%d":[%s]' % (k, ",".join(["1.5"] * 100000)) for k in range(80)) + "}")
    small = sheet(1, 1)
    workbook(p("sheets_100k.xlsx"), [("S%d" % i, "worksheets/s%d.xml" % i) for i in range(100000)],
             {"xl/worksheets/s%d.xml" % i: small for i in range(100000)})
    os.symlink("/dev/zero", p("zero.xlsx")) if not os.path.lexists(p("zero.xlsx")) else None
    os.symlink("/dev/zero", p("zero.pdf")) if not os.path.lexists(p("zero.pdf")) else None
    for name in ("fifo.xlsx", "fifo.pdf"):
        if not os.path.exists(p(name)):
            os.mkfifo(p(name))
    for name in ("huge.xlsx", "huge.pdf"):
        with open(p(name), "wb") as f:
            f.truncate(1536 * 1024 * 1024)
    pdf_inputs(p)
    # Models.
    # One convex face of 999,000 corners on a circle.
    corners = 999000
    with open(p("face_999k.obj"), "w") as f:
        for k in range(corners):
            angle = 2 * math.pi * k / corners
            f.write("v %.7f %.7f 0\n" % (math.cos(angle), math.sin(angle)))
        f.write("f " + " ".join(str(k + 1) for k in range(corners)) + "\n")
    os.makedirs(p("mtl16"), exist_ok=True)
    names = []
    for i in range(16):
        name = "m%d.mtl" % i
        names.append(name)
        text = "".join("newmtl m%d_%d\n" % (i, k) for k in range(200000))
        write(os.path.join(p("mtl16"), name), text[: 1024 * 1024 - 1])
    write(os.path.join(p("mtl16"), "model.obj"), "".join("mtllib %s\n" % n for n in names) + "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n")
    # Stores.
    for name, target in (("store_zero", "/dev/zero"), ("store_fifo", None)):
        os.makedirs(p(name), exist_ok=True)
        data = os.path.join(p(name), "surveys.store")
        if not os.path.lexists(data):
            os.symlink(target, data) if target else os.mkfifo(data)
    os.makedirs(p("store_105mb"), exist_ok=True)
    with open(os.path.join(p("store_105mb"), "surveys.store"), "wb") as f:
        written, i = 0, 0
        while written < 105 * 1024 * 1024:
            one = frame("key%d" % i, "v" * 40)
            f.write(one)
            written += len(one)
            i += 1


if __name__ == "__main__":
    main(sys.argv[1])
