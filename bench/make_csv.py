#!/usr/bin/python3
"""Write a deterministic CSV of N rows x 10 mixed columns for the benchmarks.

Usage: make_csv.py PATH [ROWS]   (ROWS defaults to 1000000)
"""
import datetime
import random
import sys

FIRST = ["Amélie", "Björn", "Chloé", "Dmitri", "Élodie", "François", "Göran", "Hélène",
         "Ignacio", "Jürgen", "Kateřina", "Léa", "Małgorzata", "Núria", "Øystein", "Pál",
         "Quentin", "Renée", "Søren", "Tomás", "Ulrike", "Vérane", "Wojciech", "Zoë"]
LAST = ["Álvarez", "Brontë", "Čapek", "Dvořák", "Eßer", "Fernández", "García", "Håkansson",
        "Ibáñez", "Jóhannsson", "Kowalczyk", "Löfgren", "Müller", "Novák", "Ørsted", "Pérez",
        "Quiñones", "Røed", "Schröder", "Thérèse", "Úlfsson", "Vázquez", "Wałęsa", "Żukowski"]
CITIES = ["Paris, FR", "Zürich, CH", "São Paulo, BR", "Kraków, PL", "Malmö, SE",
          "Reykjavík, IS", "Brno, CZ", "Sevilla, ES", "Düsseldorf, DE", "Montréal, CA"]
GRADES = ["A", "B", "C", "D", "E", "F"]
STATUS = ["open", "closed", "pending", "on hold"]
NOTES = ['said "call", later', "", "", "paid, in full", "line one\nline two"]


def quote(text):
    if any(c in text for c in ',"\n\r'):
        return '"' + text.replace('"', '""') + '"'
    return text


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    rng = random.Random(20240601)
    start = datetime.date(2015, 1, 1)
    header = ["id", "name", "city", "amount", "date", "quantity", "status", "grade", "note", "ratio"]
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(",".join(header) + "\r\n")
        for i in range(rows):
            first = rng.choice(FIRST)
            last = rng.choice(LAST)
            cells = [
                str(100000 + i),
                f"{first} {last}",
                rng.choice(CITIES),
                f"{rng.uniform(-500, 9999):.2f}",
                (start + datetime.timedelta(days=rng.randrange(3650))).isoformat(),
                str(rng.randrange(1, 500)),
                rng.choice(STATUS),
                rng.choice(GRADES),
                rng.choice(NOTES),
                f"{rng.random():.3f}",
            ]
            out.write(",".join(quote(c) for c in cells) + "\r\n")


if __name__ == "__main__":
    main()
