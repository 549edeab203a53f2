#!/usr/bin/env python3
"""Authoring aid: proposes a filled arrow-word grid in the demo puzzle source format.

It lays out clue cells, gives every run of two or more letters a clue cell next to
its first letter, and fills the runs with nouns from the Russian hunspell dictionary.
The output still needs clue texts written by hand ("?" marks them); the content
builder checks the finished file.

  compose.py WIDTH HEIGHT SEED [--pictures КОТ,ДОМ] [--ban FILE] [--prefer FILE] [--max2 N]

--ban names answers already used often enough elsewhere in the demo; --prefer limits the
fill to a list of everyday words; --max2 caps the two-letter runs.
"""
import argparse
import random
import re
import sys

LOWER = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя"
UPPER = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
UP = dict(zip(LOWER, UPPER))
NOUN_FLAGS = set("FGHIJKNO")
# Two-letter nouns the dictionary knows (no "ОР": it is slang; no "РА": a name).
TWO_LETTER = ["УМ", "ЁЖ", "ЯД", "ИЛ", "ЯК", "ОМ", "ДО", "РЕ", "МИ", "ФА", "СИ", "ЛЯ", "ЮГ", "ЯР", "АД", "УЖ", "ЩИ",
              "ПИ", "ГО", "АС", "АР", "УС"]


def load_words(ban):
    words = set(TWO_LETTER)
    with open("/usr/share/hunspell/ru_RU.dic", encoding="utf-8") as f:
        next(f)
        for line in f:
            line = line.strip()
            w, _, flags = line.partition("/")
            if not (3 <= len(w) <= 9) or not all(c in LOWER for c in w):
                continue
            if not NOUN_FLAGS & set(flags):
                continue
            words.add("".join(UP[c] for c in w))
    return sorted(words - ban)


# (dx, dy) of the first letter from the clue cell -> arrow type per direction.
ARROWS = {
    (1, 0): {"h": 1, "v": 4}, (0, 1): {"h": 3, "v": 2},
    (0, -1): {"h": 5}, (-1, 0): {"v": 6},
    (1, 1): {"h": 7, "v": 8}, (-1, 1): {"h": 9, "v": 10},
    (1, -1): {"h": 11, "v": 12}, (-1, -1): {"h": 13, "v": 14},
}
BENT = False
SIDE = {(1, 0): "R", (0, 1): "D", (0, -1): "U", (-1, 0): "L",
        (1, 1): "RD", (-1, 1): "LD", (1, -1): "RU", (-1, -1): "LU"}


def runs(grid, w, h):
    slots = []
    for y in range(h):
        x = 0
        while x < w:
            if grid[y][x] == "L":
                s = x
                while x < w and grid[y][x] == "L":
                    x += 1
                if x - s >= 2:
                    slots.append(("h", s, y, x - s))
            else:
                x += 1
    for x in range(w):
        y = 0
        while y < h:
            if grid[y][x] == "L":
                s = y
                while y < h and grid[y][x] == "L":
                    y += 1
                if y - s >= 2:
                    slots.append(("v", x, s, y - s))
            else:
                y += 1
    return slots


def covered(grid, w, h):
    cov = [[0] * w for _ in range(h)]
    for d, x, y, n in runs(grid, w, h):
        for i in range(n):
            cov[y + (i if d == "v" else 0)][x + (i if d == "h" else 0)] += 1
    return cov


def match(grid, w, h, slots, rng):
    """Maximum matching of runs to clue cells next to their first letter."""
    clues = [(x, y) for y in range(h) for x in range(w) if grid[y][x] == "C"]
    cand = []
    for d, x, y, n in slots:
        c = []
        for (dx, dy), types in ARROWS.items():
            if d in types:
                cx, cy = x - dx, y - dy
                if 0 <= cx < w and 0 <= cy < h and grid[cy][cx] == "C":
                    c.append((cx, cy))
        # Straight arrows first: they read best.
        c.sort(key=lambda p: (0 if BENT else abs(p[0] - x) + abs(p[1] - y), rng.random()))
        cand.append(c)
    owner = {}

    def augment(i, seen):
        for c in cand[i]:
            if c in seen:
                continue
            seen.add(c)
            if c not in owner or augment(owner[c], seen):
                owner[c] = i
                return True
        return False

    unmatched = [i for i in sorted(range(len(slots)), key=lambda i: len(cand[i]))
                 if not augment(i, set())]
    sol = {i: c for c, i in owner.items()}
    spare = [c for c in clues if c not in owner]
    return sol, unmatched, spare


def template(w, h, rng, density, maxlen, max2):
    for _ in range(5000):
        g = [["L"] * w for _ in range(h)]
        for x in range(w):
            g[0][x] = "C" if x % 2 == 0 or rng.random() < 0.5 else "L"
        for y in range(h):
            g[y][0] = "C" if y % 2 == 0 or rng.random() < 0.5 else "L"
        for y in range(1, h):
            for x in range(1, w):
                if rng.random() < density:
                    g[y][x] = "C"
        for _ in range(60):
            cov = covered(g, w, h)
            for y in range(h):
                for x in range(w):
                    if g[y][x] == "L" and cov[y][x] == 0:
                        g[y][x] = "C"
            slots = runs(g, w, h)
            long_ = [s for s in slots if s[3] > maxlen]
            if long_:
                d, x, y, n = rng.choice(long_)
                i = rng.randrange(2, n - 2)
                g[y + (i if d == "v" else 0)][x + (i if d == "h" else 0)] = "C"
                continue
            sol, unmatched, spare = match(g, w, h, slots, rng)
            if not unmatched and not spare:
                if sum(1 for s in slots if s[3] == 2) <= (max2 if max2 >= 0 else max(4, w * h // 12)):
                    return g, slots, sol
                break
            if spare:
                x, y = rng.choice(spare)
                g[y][x] = "L"
            else:
                d, x, y, n = slots[rng.choice(unmatched)]
                i = rng.randrange(1, n)
                g[y + (i if d == "v" else 0)][x + (i if d == "h" else 0)] = "C"
    raise SystemExit("no template")


def fill(w, h, slots, words, rng, fixed, limit):
    by_len = {}
    for wd in words:
        by_len.setdefault(len(wd), []).append(wd)
    cache = {}

    def matching(pattern):
        r = cache.get(pattern)
        if r is None:
            n = len(pattern)
            rx = re.compile(pattern)
            r = [x for x in by_len.get(n, []) if rx.fullmatch(x)]
            cache[pattern] = r
        return r

    slot_cells = []
    for d, x, y, n in slots:
        slot_cells.append([(x + (i if d == "h" else 0), y + (i if d == "v" else 0)) for i in range(n)])
    letters = {}
    assigned = {}
    used = set()
    steps = [0]

    def candidates(i):
        pat = "".join(letters.get(c, ".") for c in slot_cells[i])
        lst = matching(pat)
        allowed = fixed.get(i)
        if allowed is not None:
            return [x for x in lst if x in allowed and x not in used]
        return [x for x in lst if x not in used]

    def solve():
        steps[0] += 1
        if steps[0] > limit:
            return False
        best, bc = None, None
        for i in range(len(slots)):
            if i in assigned:
                continue
            c = candidates(i)
            if best is None or len(c) < len(bc):
                best, bc = i, c
                if not c:
                    return False
        if best is None:
            return True
        rng.shuffle(bc)
        for wd in bc[:12]:
            placed = []
            for c, ch in zip(slot_cells[best], wd):
                if c not in letters:
                    letters[c] = ch
                    placed.append(c)
            assigned[best] = wd
            used.add(wd)
            if solve():
                return True
            used.discard(wd)
            del assigned[best]
            for c in placed:
                del letters[c]
        return False

    if solve():
        return assigned, letters
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("w", type=int)
    ap.add_argument("h", type=int)
    ap.add_argument("seed", type=int)
    ap.add_argument("--pictures", default="")
    ap.add_argument("--ban", default="")
    ap.add_argument("--prefer", default="")
    ap.add_argument("--density", type=float, default=0.3)
    ap.add_argument("--maxlen", type=int, default=7)
    ap.add_argument("--bent", action="store_true")
    ap.add_argument("--max2", type=int, default=-1)
    a = ap.parse_args()
    global BENT
    BENT = a.bent
    ban = set()
    if a.ban:
        ban = set(open(a.ban, encoding="utf-8").read().split())
    words = load_words(ban)
    if a.prefer:
        prefer = set(open(a.prefer, encoding="utf-8").read().split())
        words = sorted((prefer | set(TWO_LETTER)) - ban)
    words = [x for x in words if len(x) >= 3 or x in TWO_LETTER]
    pics = [p for p in a.pictures.split(",") if p]
    rng = random.Random(a.seed)
    for attempt in range(200):
        g, slots, sol = template(a.w, a.h, rng, a.density, a.maxlen, a.max2)
        fixed = {}
        pic_slots = {}
        order = list(range(len(slots)))
        rng.shuffle(order)
        for p in pics:
            for i in order:
                if i not in fixed and slots[i][3] == len(p):
                    fixed[i] = {p}
                    pic_slots[i] = p
                    break
        if len(pic_slots) < len(pics):
            continue
        res = fill(a.w, a.h, slots, words, rng, fixed, 3000)
        if res:
            break
    else:
        raise SystemExit("no fill")
    assigned, letters = res
    label = {}
    for y in range(a.h):
        for x in range(a.w):
            if g[y][x] == "C":
                label[(x, y)] = len(label) + 1
    print("grid")
    for y in range(a.h):
        row = []
        for x in range(a.w):
            row.append(str(label[(x, y)]) if g[y][x] == "C" else letters[(x, y)])
        print(" ".join(t.rjust(2) for t in row))
    print("clues")
    out = []
    for i, (d, x, y, n) in enumerate(slots):
        cx, cy = sol[i]
        side = SIDE[(x - cx, y - cy)]
        text = "@" + pic_slots[i] if i in pic_slots else "?"
        out.append((label[(cx, cy)], f"{label[(cx, cy)]:>2} {side:<2} {d} {assigned[i]} | {text}"))
    for _, line in sorted(out):
        print(line)


if __name__ == "__main__":
    main()
