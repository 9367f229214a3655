#!/usr/bin/python3
"""Files whose unusual values come late, and the judge of what the program
made of them, read with other programs' readers (csv, json, openpyxl, xlrd).

  late_values.py make FOLDER    writes the inputs into FOLDER
  late_values.py judge FOLDER   prints, as JSON, per output the number of
                                values that did not come back and the first
"""
import csv
import datetime
import json
import os
import random
import sys
from concurrent.futures import ProcessPoolExecutor

ROWS = 100000
XLS_ROWS = 60000  # an .xls sheet holds 65,536 rows
LEADING = 1000    # rows whose dates all have a day of at most 12
LATE_COUNTS = {30000: "007", 30001: "0012345", 30002: "12345678901234567890", 30003: "4111111111111111111",
               30004: "-0042"}
LATE_FLAGS = {40000: "2", 40001: "-1", 40002: "7", 40003: "yes"}
LATE_TIMES = [datetime.time(14, 30), datetime.time(14, 30, 45), datetime.time(14, 30, 45, 250000)]
COLUMNS = ["id", "group", "when", "count", "flag", "sparse", "amount"]
SERIAL_START = datetime.datetime(1899, 12, 30)


def month_first(day):
    return "%d/%d/%d" % (day.month, day.day, day.year)


def late_rows(rows):
    """The rows of late.csv: month-first dates whose day is at most 12 at
    first, counts and flags with late oddities, a date column whose late
    cells are often empty or text, and a typical number column."""
    rng = random.Random(73)
    for r in range(rows):
        if r < LEADING:
            when = datetime.date(2024, rng.randint(1, 12), rng.randint(1, 12))
        else:
            when = datetime.date(2023, 1, 1) + datetime.timedelta(days=rng.randrange(1000))
        count = LATE_COUNTS.get(r, str(rng.randint(1, 99999)))
        flag = LATE_FLAGS.get(r, rng.choice(["true", "false", "TRUE", "False"]))
        sparse = (datetime.date(2020, 1, 1) + datetime.timedelta(days=rng.randrange(2000))).isoformat()
        if r >= LEADING and r % 3 == 0:
            sparse = ""
        elif r >= LEADING and r % 997 == 0:
            sparse = "n/a"
        amount = "%.2f" % rng.uniform(-500, 9999)
        yield [str(r + 1), "g%d" % (r % 20), month_first(when), count, flag, sparse, amount]


def typical_rows(rows):
    """Columns that look the same from the first row to the last."""
    rng = random.Random(74)
    for r in range(rows):
        day = datetime.date(2023, 1, 1) + datetime.timedelta(days=rng.randrange(1000))
        yield [str(r + 1), "g%d" % (r % 20), month_first(day), str(rng.randint(1, 99999)),
               rng.choice(["true", "false"]), day.isoformat(), "%.2f" % rng.uniform(-500, 9999)]


def write_csv(path, rows):
    with open(path, "w", newline="", encoding="utf-8") as out:
        writer = csv.writer(out, lineterminator="\n")
        writer.writerow(COLUMNS)
        writer.writerows(rows)


def workbook_columns(rows):
    """Dates at midnight whose late cells have a time, one precision a column,
    and a column of times whose late cells are dates alone."""
    base = datetime.datetime(2024, 3, 5)
    for r in range(rows):
        day = base + datetime.timedelta(days=r % 500)
        late = r == rows - 10
        cells = [day.replace(hour=t.hour, minute=t.minute, second=t.second, microsecond=t.microsecond)
                 if late else day for t in LATE_TIMES]
        cells.append(day.replace(hour=9, minute=15) if r < LEADING else day)
        yield cells


def write_xlsx(folder):
    import openpyxl
    book = openpyxl.Workbook(write_only=True)
    sheet = book.create_sheet("Data")
    sheet.append(["minutes", "seconds", "milliseconds", "times first"])
    for cells in workbook_columns(ROWS):
        sheet.append(cells)
    book.save(os.path.join(folder, "times.xlsx"))


def write_xls(folder):
    import xlwt
    # xlwt drops the microseconds of a datetime: the serial numbers are written.
    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    style = xlwt.easyxf(num_format_str="yyyy-mm-dd hh:mm:ss.000")
    for c, name in enumerate(["minutes", "seconds", "milliseconds", "times first"]):
        sheet.write(0, c, name)
    for r, cells in enumerate(workbook_columns(XLS_ROWS)):
        for c, value in enumerate(cells):
            sheet.write(r + 1, c, (value - SERIAL_START).total_seconds() / 86400, style)
    book.save(os.path.join(folder, "times.xls"))


def make(folder):
    with ProcessPoolExecutor() as pool:
        done = [pool.submit(write_csv, os.path.join(folder, "late.csv"), list(late_rows(ROWS))),
                pool.submit(write_csv, os.path.join(folder, "late_xls.csv"), list(late_rows(XLS_ROWS))),
                pool.submit(write_csv, os.path.join(folder, "typical.csv"), list(typical_rows(ROWS))),
                pool.submit(write_xlsx, folder), pool.submit(write_xls, folder)]
        for task in done:
            task.result()


# --- the judge ---

def read_csv(path):
    with open(path, newline="", encoding="utf-8") as source:
        rows = list(csv.reader(source))
    return rows[0], rows[1:]


def parse_month_first(text):
    month, day, year = (int(part) for part in text.split("/"))
    return datetime.date(year, month, day)


def significant_digits(text):
    mantissa = text.lower().split("e")[0]
    return "".join(ch for ch in mantissa if ch.isdigit()).strip("0")


def keeps_digits(text):
    """Whether a number cell gives back this text's digits: no zero leads
    another digit, and the number's shortest text has the same digits."""
    digits = text.lstrip("+-")
    if len(digits) > 1 and digits[0] == "0" and digits[1].isdigit():
        return False
    return significant_digits(text) == significant_digits(repr(float(text)))


class Tally:
    def __init__(self):
        self.misses = 0
        self.first = ""

    def check(self, ok, where):
        if not ok:
            self.misses += 1
            if not self.first:
                self.first = where


def typed_cell_matches(name, text, value, is_date_cell):
    """Whether a typed workbook cell holds what the text meant: the value of
    its column's kind, or the text itself."""
    if text == "":
        return value is None or value == ""
    if isinstance(value, str):
        return value == text
    if name == "when":
        return is_date_cell and value.date() == parse_month_first(text)
    if name == "sparse":
        return is_date_cell and value.date() == datetime.date.fromisoformat(text)
    if name == "flag":
        return isinstance(value, bool) and text.lower() in ("true", "false") and value == (text.lower() == "true")
    if name in ("id", "count", "amount"):
        return not isinstance(value, bool) and float(value) == float(text) and keeps_digits(text)
    return False


def judge_workbook(path, source, reader):
    names, rows = read_csv(source)
    tally = Tally()
    for r, (row, cells) in enumerate(zip(rows, reader(path))):
        for name, text, cell in zip(names, row, cells):
            value, is_date_cell = cell
            tally.check(typed_cell_matches(name, text, value, is_date_cell), "%s row %d" % (name, r + 1))
    return tally


def xlsx_cells(path):
    import openpyxl
    book = openpyxl.load_workbook(path, read_only=True)
    sheet = book.worksheets[0]
    for row in sheet.iter_rows(min_row=2, values_only=True):
        yield [(value, isinstance(value, datetime.datetime)) for value in row]


def xls_cells(path):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    for r in range(1, sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_DATE:
                cells.append((xlrd.xldate.xldate_as_datetime(cell.value, book.datemode), True))
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                cells.append((bool(cell.value), False))
            elif cell.ctype == xlrd.XL_CELL_EMPTY:
                cells.append((None, False))
            else:
                cells.append((cell.value, False))
        yield cells


def judge_json(path, source):
    names, rows = read_csv(source)
    with open(path, encoding="utf-8") as data:
        records = json.load(data)
    tally = Tally()
    tally.check(len(records) == len(rows), "record count")
    for r, (row, record) in enumerate(zip(rows, records)):
        for name, text in zip(names, row):
            value = record.get(name, "")
            if isinstance(value, str):
                ok = value == text
            elif isinstance(value, bool):
                ok = text.lower() in ("true", "false") and value == (text.lower() == "true")
            elif value is None:
                ok = text == ""
            else:
                ok = json.dumps(value) == text or (isinstance(value, float) and value == float(text)
                                                   and "." in text)
            tally.check(ok, "%s row %d" % (name, r + 1))
    return tally


def judge_filter(path, source):
    names, rows = read_csv(source)
    when = names.index("when")
    expected = [row for row in rows if parse_month_first(row[when]) >= datetime.date(2024, 6, 1)]
    return judge_rows(path, expected)


def judge_sort(path, source):
    names, rows = read_csv(source)
    when = names.index("when")
    return judge_rows(path, sorted(rows, key=lambda row: parse_month_first(row[when])))


def judge_rows(path, expected):
    _, rows = read_csv(path)
    tally = Tally()
    tally.check(len(rows) == len(expected), "row count %d, not %d" % (len(rows), len(expected)))
    for r, (row, wanted) in enumerate(zip(rows, expected)):
        tally.check(row == wanted, "row %d" % (r + 1))
    return tally


def judge_unique(path, source):
    names, rows = read_csv(source)
    group, when = names.index("group"), names.index("when")
    latest = {}
    for row in rows:
        day = parse_month_first(row[when])
        latest[row[group]] = max(latest.get(row[group], day), day)
    out_names, out_rows = read_csv(path)
    tally = Tally()
    tally.check(len(out_rows) == len(latest), "group count")
    for row in out_rows:
        cells = dict(zip(out_names, row))
        tally.check(parse_month_first(cells["when"]) == latest.get(cells["group"]), cells["group"])
    return tally


def judge_times(path, rows):
    """The CSV read from the workbook: every date to its column's precision."""
    formats = ["%Y-%m-%dT%H:%M", "%Y-%m-%dT%H:%M:%S", "%Y-%m-%dT%H:%M:%S.%f", "%Y-%m-%dT%H:%M"]
    _, written = read_csv(path)
    tally = Tally()
    tally.check(len(written) == rows, "row count")
    for r, (row, cells) in enumerate(zip(written, workbook_columns(rows))):
        for c, (text, value) in enumerate(zip(row, cells)):
            wanted = value.strftime(formats[c])
            if c == 2:
                wanted = wanted[:-3]  # milliseconds
            tally.check(text == wanted, "column %d row %d: %s" % (c + 1, r + 1, text))
    return tally


def judge(folder):
    path = lambda name: os.path.join(folder, name)
    checks = {
        "xlsx": (judge_workbook, path("late.xlsx"), path("late.csv"), xlsx_cells),
        "xls": (judge_workbook, path("late.xls"), path("late_xls.csv"), xls_cells),
        "json": (judge_json, path("late.json"), path("late.csv")),
        "filter": (judge_filter, path("filter.csv"), path("late.csv")),
        "sort": (judge_sort, path("sort.csv"), path("late.csv")),
        "unique": (judge_unique, path("unique.csv"), path("late.csv")),
        "times xlsx": (judge_times, path("times_xlsx.csv"), ROWS),
        "times xls": (judge_times, path("times_xls.csv"), XLS_ROWS),
        "typical xlsx": (judge_workbook, path("typical.xlsx"), path("typical.csv"), xlsx_cells),
        "typical json": (judge_json, path("typical.json"), path("typical.csv")),
    }
    with ProcessPoolExecutor() as pool:
        tasks = {name: pool.submit(*check) for name, check in checks.items()}
        results = {name: task.result() for name, task in tasks.items()}
    print(json.dumps({name: [tally.misses, tally.first] for name, tally in results.items()}))


if __name__ == "__main__":
    {"make": make, "judge": judge}[sys.argv[1]](sys.argv[2])
