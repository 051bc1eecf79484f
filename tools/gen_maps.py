#!/usr/bin/env python3
"""Writes the castle's floors (sound/stage.csv, stage2.csv, enemy.csv,
enemy2.csv) from the readable sources tools/maps/floor1.txt and floor2.txt,
after checking every rule the game relies on. See tools/maps/README.md for the
source format."""

import os
import sys

import castle as C

# One character per square; see tools/maps/README.md.
LEGEND = {
    " ": C.VOID, "#": C.WALL, ".": C.FLOOR, "_": C.HIDDEN,
    "v": 4, "<": 5, ">": 6, "^": 7, ",": C.WANDER, "S": C.STAIRS,
    "K": C.TATAMI, "E": C.EXIT, "]": 12, "[": 13,
    "@": C.FLOOR,   # the player's start square
    "+": C.FLOOR,   # floor that the escape walls up
    "=": C.WALL,    # wall that the escape opens
}
FACINGS = {"down": C.DOWN, "left": C.LEFT, "right": C.RIGHT, "up": C.UP}
OUTPUT = {1: ("stage.csv", "enemy.csv"), 2: ("stage2.csv", "enemy2.csv")}


class MapError(Exception):
    pass


def parse_source(path):
    """(grid[y][x] of codes, marks {char: [(x, y)]}, enemies in slot order)."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    try:
        start = lines.index("map:") + 1
        end = lines.index("end", start)
    except ValueError:
        raise MapError(f"{path}: needs a 'map:' line and an 'end' line")
    rows = lines[start:end]
    if len(rows) > C.MAP_SIZE:
        raise MapError(f"{path}: more than {C.MAP_SIZE} rows")
    rows += [""] * (C.MAP_SIZE - len(rows))
    declared = {}
    for line in lines[end + 1:]:
        line = line.split("#", 1)[0].strip()
        if not line or line == "enemies:":
            continue
        parts = line.split()
        if len(parts) != 4 or parts[2] not in FACINGS or parts[3] not in LEGEND:
            raise MapError(f"{path}: bad enemy line '{line}'")
        if parts[0] in LEGEND or parts[0] in declared:
            raise MapError(f"{path}: enemy marker '{parts[0]}' is taken")
        declared[parts[0]] = (int(parts[1]), FACINGS[parts[2]], LEGEND[parts[3]])
    grid, marks, found = [], {}, {}
    for y, row in enumerate(rows):
        if len(row) > C.MAP_SIZE:
            raise MapError(f"{path}: row {y} is longer than {C.MAP_SIZE}")
        codes = []
        for x, ch in enumerate(row.ljust(C.MAP_SIZE)):
            if ch in declared:
                if ch in found:
                    raise MapError(f"{path}: enemy '{ch}' placed twice")
                found[ch] = (x, y)
                codes.append(declared[ch][2])
            elif ch in LEGEND:
                codes.append(LEGEND[ch])
                marks.setdefault(ch, []).append((x, y))
            else:
                raise MapError(f"{path}: unknown character '{ch}' at ({x}, {y})")
        grid.append(codes)
    enemies = []
    for ch, (kind, facing, _under) in declared.items():
        if ch not in found:
            raise MapError(f"{path}: enemy '{ch}' is not on the map")
        x, y = found[ch]
        enemies.append({"x": x, "y": y, "kind": kind, "dir": facing, "mark": ch})
    return grid, marks, enemies


def check_floors(floors, marks, enemies):
    """Raises MapError at the first broken rule; returns the safe route's legs."""
    problems = []

    def need(ok, text):
        if not ok:
            problems.append(text)

    for floor, grid in floors.items():
        for y in range(C.MAP_SIZE):
            for x in range(C.MAP_SIZE):
                code = grid[y][x]
                need(0 <= code <= 13, f"floor {floor}: bad code at ({x}, {y})")
                edge = x in (0, C.MAP_SIZE - 1) or y in (0, C.MAP_SIZE - 1)
                need(not (edge and C.walkable(code)), f"floor {floor}: walkable edge square ({x}, {y})")
                if code == C.TATAMI:
                    need(floor == 2 and (x, y) == C.KING, f"floor {floor}: tatami at ({x}, {y})")
                if code == C.STAIRS:
                    ax, ay = C.stairs_arrival(floor, x, y)
                    for phase_grid in (floors[3 - floor], C.escape_map(floors[2]) if floor == 1 else None):
                        if phase_grid is None:
                            continue
                        arrival = C.code_at(phase_grid, ax, ay)
                        need(C.walkable(arrival) and arrival != C.STAIRS,
                             f"floor {floor}: stairs ({x}, {y}) arrive on ({ax}, {ay}), code {arrival}")
        need(len(enemies[floor]) == C.ENEMY_COUNT[floor],
             f"floor {floor}: {len(enemies[floor])} enemies, want {C.ENEMY_COUNT[floor]}")
    need(marks.get((1, "@")) == [C.PLAYER_START], f"floor 1: '@' must mark {C.PLAYER_START} alone")
    start = floors[1][C.PLAYER_START[1]][C.PLAYER_START[0]]
    need(C.walkable(start) and start != C.STAIRS, "floor 1: start square")
    need(floors[2][C.KING[1]][C.KING[0]] == C.TATAMI, "floor 2: no tatami under the king")
    need(sorted(marks.get((2, "="), [])) == sorted(C.ESCAPE_OPENED), "floor 2: '=' squares")
    need(sorted(marks.get((2, "+"), [])) == sorted(C.ESCAPE_CLOSED), "floor 2: '+' squares")
    need(not marks.get((1, "=")) and not marks.get((1, "+")), "floor 1: '=' or '+' used")

    changed = set(C.ESCAPE_OPENED + C.ESCAPE_CLOSED)
    for floor, grid in floors.items():
        places = set()
        for e in enemies[floor]:
            where = f"floor {floor} enemy '{e['mark']}' at ({e['x']}, {e['y']})"
            code = grid[e["y"]][e["x"]]
            need((e["x"], e["y"]) not in places, where + ": shares a square")
            places.add((e["x"], e["y"]))
            if e["kind"] == C.WANDERER:
                need(code == C.WANDER, where + ": wanderer off code 8")
                need(not (floor == 2 and C.wander_area(grid, e["x"], e["y"]) & changed),
                     where + ": wanders over the escape's squares")
                continue
            need(C.walkable(code) and code not in (C.STAIRS, C.TATAMI, C.EXIT), where + ": bad square")
            if e["kind"] == C.ARROW_FOLLOWER:
                problems.extend(where + ": " + p for p in circuit_problems(grid, e, changed if floor == 2 else set()))
    if problems:
        raise MapError("\n".join(problems))


def circuit_problems(grid, enemy, avoid):
    """An arrow follower must walk a closed circuit and never stand against a wall."""
    x, y, facing = enemy["x"], enemy["y"], enemy["dir"]
    first = (x, y, facing)
    for _turn in range(4 * C.MAP_SIZE * C.MAP_SIZE):
        code = C.code_at(grid, x, y)
        x2, y2, facing2, stepped = C.arrow_follower_turn(grid, x, y, facing)
        turned = code in C.ARROWS and C.ARROWS[code] != facing
        if not stepped and not turned:
            return [f"stands against a wall at ({x}, {y})"]
        x, y, facing = x2, y2, facing2
        if (x, y) in avoid:
            return [f"walks over the escape's square ({x}, {y})"]
        if (x, y, facing) == first:
            return []
    return ["never comes back to its start"]


def csv_bytes(rows):
    return b"".join((",".join(str(v) for v in row) + "\r\n").encode("shift_jis") for row in rows)


def write_floor(out_dir, floor, grid, enemies):
    stage_name, enemy_name = OUTPUT[floor]
    with open(os.path.join(out_dir, stage_name), "wb") as f:
        f.write(csv_bytes(grid))
    rows = [["x", "y", "kind", "dir"]] + [[e["x"], e["y"], e["kind"], e["dir"]] for e in enemies]
    with open(os.path.join(out_dir, enemy_name), "wb") as f:
        f.write(csv_bytes(rows))


def main():
    root = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "data", "sound")
    floors, enemies, marks = {}, {}, {}
    try:
        for floor in (1, 2):
            grid, floor_marks, floor_enemies = parse_source(os.path.join(root, "maps", f"floor{floor}.txt"))
            floors[floor], enemies[floor] = grid, floor_enemies
            marks.update({(floor, ch): sq for ch, sq in floor_marks.items()})
        check_floors(floors, marks, enemies)
        legs = C.safe_escape_route(floors, enemies)
        if legs is None:
            raise MapError("no route through the castle escapes every guard's eye")
    except MapError as error:
        print(f"gen_maps: {error}", file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    for floor in (1, 2):
        write_floor(out_dir, floor, floors[floor], enemies[floor])
    for floor, phase, first, turns, last in legs:
        print(f"gen_maps: floor {floor} {'escape' if phase else 'in'}: {first} -> {last} unseen in {turns} turns")
    return 0


if __name__ == "__main__":
    sys.exit(main())
