#!/usr/bin/env bash
# Opens CSV files in LibreOffice Calc as a lab PC set to Russian does
# (semicolon separator, UTF-8, import language Russian) and tells, column by
# column, what the spreadsheet made of each: numbers, date-times or text.
# Fails when a column whose every filled field is a number (or a date-time)
# in the spreadsheet form's own spelling (2,5; 17.12.2026 09:05:03,250)
# came out as text in any row.
#
# Not part of the test run: it needs LibreOffice, which the program does
# not. Usage: check-spreadsheet.sh FILE.csv...
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: check-spreadsheet.sh FILE.csv..." >&2; exit 2; }
command -v soffice >/dev/null || { echo "check-spreadsheet.sh: soffice (LibreOffice) is not installed" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Field separator 59 (;), text delimiter 34 ("), character set 76 (UTF-8),
# from line 1, default column types, language 1049 (Russian).
filter='CSV:59,34,76,1,,1049'
status=0
for file in "$@"; do
  mkdir -p "$work/in" "$work/out"
  cp -- "$file" "$work/in/sheet.csv"
  if ! soffice --headless "-env:UserInstallation=file://$work/profile" --infilter="$filter" \
      --convert-to fods --outdir "$work/out" "$work/in/sheet.csv" >"$work/soffice.log" 2>&1 ||
      [ ! -s "$work/out/sheet.fods" ]; then
    echo "$file: LibreOffice did not convert it:"; cat "$work/soffice.log"; status=1; continue
  fi
  python3 - "$file" "$work/out/sheet.fods" <<'PY' || status=1
import csv, re, sys
import xml.etree.ElementTree as ET

source, fods = sys.argv[1], sys.argv[2]
with open(source, encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f, delimiter=";"))
header, data = rows[0], rows[1:]
number = re.compile(r"^-?[0-9]+(,[0-9]+)?$")
moment = re.compile(r"^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d,\d{3}$")

ns = {"table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
      "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0"}
TABLE, OFFICE = "{%s}" % ns["table"], "{%s}" % ns["office"]
sheet_rows = []
for row in ET.parse(fods).getroot().iter(TABLE + "table-row"):
    repeat = int(row.get(TABLE + "number-rows-repeated", "1"))
    cells = []
    for cell in row:
        if cell.tag not in (TABLE + "table-cell", TABLE + "covered-table-cell"):
            continue
        kind = cell.get(OFFICE + "value-type", "")
        cells += [kind] * int(cell.get(TABLE + "number-columns-repeated", "1"))
    # The empty rows after the data come as one row repeated a million times.
    sheet_rows += [cells] * min(repeat, len(data) + 1)
sheet_rows = sheet_rows[1:len(data) + 1]

failed = False
print(f"{source}: {len(data)} rows")
for c, name in enumerate(header):
    fields = [r[c] if c < len(r) else "" for r in data]
    kinds = [r[c] if c < len(r) else "" for r in sheet_rows]
    filled = [k for f, k in zip(fields, kinds) if f != ""]
    counts = {k: filled.count(k) for k in sorted(set(filled))}
    want = None
    if fields and all(f == "" or number.match(f) for f in fields) and any(fields):
        want = "float"
    elif fields and all(f == "" or moment.match(f) for f in fields) and any(fields):
        want = "date"
    verdict = ""
    if want:
        bad = sum(1 for k in filled if k != want)
        verdict = f"  expected {want}: " + ("ok" if bad == 0 else f"FAIL ({bad} cells not {want})")
        failed |= bad > 0
    shown = ", ".join(f"{k or 'empty'} {n}" for k, n in counts.items()) or "all empty"
    print(f"  {name:<22} {shown}{verdict}")
sys.exit(1 if failed else 0)
PY
  rm -rf "$work/in" "$work/out"
done
exit $status
