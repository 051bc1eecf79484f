"""The castle's rules as the map generator checks them: square codes, the
enemies' turns, what they see, the stairs and the escape's map changes.

Kept apart from the file writing so that the checks read like the game. The
game's fixed facts come from its headers (game_facts.py)."""

import game_facts as G

# The game's own values, read from its headers.
MAP_SIZE = G.int_constant("stage.h", "kMapSize")
VOID, FLOOR, WALL, HIDDEN, WANDER, STAIRS, TATAMI, EXIT = (
    G.int_constant("stage.h", name) for name in (
        "kSquareVoid", "kSquareFloor", "kSquareWall", "kSquareHidden",
        "kSquareWander", "kSquareStairs", "kSquareTatami", "kSquareExit"))
DOWN, LEFT, RIGHT, UP = (G.int_constant("characters.h", name) for name in (
    "kFacingDown", "kFacingLeft", "kFacingRight", "kFacingUp"))
ARROWS = {  # arrow code -> facing
    G.int_constant("stage.h", "kSquareArrowDown"): DOWN,
    G.int_constant("stage.h", "kSquareArrowLeft"): LEFT,
    G.int_constant("stage.h", "kSquareArrowRight"): RIGHT,
    G.int_constant("stage.h", "kSquareArrowUp"): UP,
}
STEP = {DOWN: (0, 1), LEFT: (-1, 0), RIGHT: (1, 0), UP: (0, -1)}
CLOCKWISE = {DOWN: LEFT, LEFT: UP, UP: RIGHT, RIGHT: DOWN}
COUNTER_CLOCKWISE = {DOWN: RIGHT, RIGHT: UP, UP: LEFT, LEFT: DOWN}
STILL, TURN_CW, TURN_CCW, ARROW_FOLLOWER, WANDERER = (
    G.int_constant("characters.h", name) for name in (
        "kEnemyStill", "kEnemyClockwise", "kEnemyCounterClockwise", "kEnemyArrowFollower",
        "kEnemyWanderer"))

PLAYER_START = (G.int_constant("characters.h", "kPlayerStartX"),
                G.int_constant("characters.h", "kPlayerStartY"))
KING = (G.int_constant("characters.h", "kKingX"), G.int_constant("characters.h", "kKingY"))
LOWER_FLOOR = G.int_constant("stage.h", "kLowerFloor")
# On floor 2 after the kill: these open ...
ESCAPE_OPENED = G.square_list("stage_scene.h", "kEscapeOpenedSquares")
# ... and these close.
ESCAPE_CLOSED = G.square_list("stage_scene.h", "kEscapeWalledSquares")
UPSTAIRS_SHIFT = (G.int_constant("stage_scene.h", "kUpstairsShiftX"),
                  G.int_constant("stage_scene.h", "kUpstairsShiftY"))
DOWNSTAIRS_SHIFT = (0, G.int_constant("stage_scene.h", "kDownstairsShiftY"))
ENEMY_COUNT = {1: 24, 2: 34}


def code_at(grid, x, y):
    """grid[y][x], void outside the map."""
    if 0 <= x < MAP_SIZE and 0 <= y < MAP_SIZE:
        return grid[y][x]
    return VOID


def walkable(code):
    return code not in (VOID, WALL)


def stairs_arrival(floor, x, y):
    dx, dy = UPSTAIRS_SHIFT if floor == LOWER_FLOOR else DOWNSTAIRS_SHIFT
    return x + dx, y + dy


def escape_map(grid):
    """Floor 2 as it stands once the king is dead."""
    changed = [row[:] for row in grid]
    for x, y in ESCAPE_OPENED:
        changed[y][x] = FLOOR
    for x, y in ESCAPE_CLOSED:
        changed[y][x] = WALL
    return changed


def sight(x, y, facing):
    """The enemy's own square and the three in front of it."""
    squares = [(x, y)]
    if facing == DOWN:
        squares += [(x - 1, y + 1), (x, y + 1), (x + 1, y + 1)]
    elif facing == LEFT:
        squares += [(x - 1, y - 1), (x - 1, y), (x - 1, y + 1)]
    elif facing == RIGHT:
        squares += [(x + 1, y - 1), (x + 1, y), (x + 1, y + 1)]
    elif facing == UP:
        squares += [(x - 1, y - 1), (x, y - 1), (x + 1, y - 1)]
    return squares


def arrow_follower_turn(grid, x, y, facing):
    """One turn of an arrow follower: (x, y, facing, stepped)."""
    code = code_at(grid, x, y)
    if code in ARROWS and ARROWS[code] != facing:
        return x, y, ARROWS[code], False
    dx, dy = STEP[facing]
    if walkable(code_at(grid, x + dx, y + dy)):
        return x + dx, y + dy, facing, True
    return x, y, facing, False


def wander_area(grid, x, y):
    """Every code-8 square a wanderer starting on (x, y) could ever reach."""
    area, todo = {(x, y)}, [(x, y)]
    while todo:
        cx, cy = todo.pop()
        for dx, dy in STEP.values():
            n = (cx + dx, cy + dy)
            if n not in area and code_at(grid, *n) == WANDER:
                area.add(n)
                todo.append(n)
    return area


def neighbourhood(squares):
    """The squares and their eight neighbours: all a wanderer there may see."""
    out = set()
    for x, y in squares:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                out.add((x + dx, y + dy))
    return out


class Watch:
    """What the enemies of one floor see, turn by turn from the floor's load.

    Deterministic kinds are simulated; a wanderer is counted as seeing every
    square next to any square it could reach, at every turn."""

    def __init__(self, grid, enemies):
        self.grid = grid
        self.movers = [[e["x"], e["y"], e["kind"], e["dir"]] for e in enemies
                       if e["kind"] != WANDERER]
        self.always = set()
        for e in enemies:
            if e["kind"] == WANDERER:
                self.always |= neighbourhood(wander_area(grid, e["x"], e["y"]))
        self.turns = [self._seen()]

    def _seen(self):
        seen = set(self.always)
        for x, y, _kind, facing in self.movers:
            seen.update(sight(x, y, facing))
        return seen

    def _turn(self):
        for mover in self.movers:
            x, y, kind, facing = mover
            if kind == TURN_CW:
                mover[3] = CLOCKWISE[facing]
            elif kind == TURN_CCW:
                mover[3] = COUNTER_CLOCKWISE[facing]
            elif kind == ARROW_FOLLOWER:
                mover[0], mover[1], mover[3], _ = arrow_follower_turn(self.grid, x, y, facing)

    def seen_at(self, turn):
        while len(self.turns) <= turn:
            self._turn()
            self.turns.append(self._seen())
        return self.turns[turn]


def neighbours(square):
    x, y = square
    return [(x + dx, y + dy) for dx, dy in STEP.values()]


def safe_escape_route(floors, enemies, max_turns=1500):
    """Searches the whole mission without a single sighting.

    Each arrival on a floor starts a search over (square, turn) with that
    floor's enemies fresh from their list; stairs lead to a new arrival, the
    tatami switches to the escape with the changed map. Returns the list of
    legs (floor, phase, first square, turns taken, last square) or None."""
    start = (1, 0, PLAYER_START)
    came_from = {start: None}
    todo = [start]
    while todo:
        node = todo.pop(0)
        floor, phase, square = node
        result = _search_floor(floors, enemies, floor, phase, square, max_turns)
        if result["exit"] is not None:
            legs = [(floor, result["exit_phase"], square, result["exit"][0], result["exit"][1])]
            while came_from[node] is not None:
                node, turn, last = came_from[node]
                legs.append((node[0], node[1], node[2], turn, last))
            return list(reversed(legs))
        for (phase_after, stairs), turn in result["stairs"].items():
            arrival = stairs_arrival(floor, *stairs)
            nxt = (3 - floor, phase_after, arrival)
            if nxt not in came_from:
                came_from[nxt] = (node, turn, stairs)
                todo.append(nxt)
    return None


def _search_floor(floors, enemies, floor, phase, square, max_turns):
    grids = {0: floors[floor], 1: escape_map(floors[floor]) if floor == 2 else floors[floor]}
    watch = Watch(floors[floor], enemies[floor])
    found = {"stairs": {}, "exit": None, "exit_phase": None}
    if square in watch.seen_at(0) or not walkable(code_at(grids[phase], *square)):
        return found
    reach = {0: set(), 1: set()}
    reach[phase].add(square)
    for turn in range(1, max_turns + 1):
        seen = watch.seen_at(turn)
        nxt = {0: set(), 1: set()}
        for ph in (0, 1):
            grid = grids[ph]
            for sq in reach[ph]:
                for target in [sq] + neighbours(sq):
                    code = code_at(grid, *target)
                    if not walkable(code):
                        continue
                    if code == STAIRS and target != sq:
                        # The floor changes before the enemies look again.
                        found["stairs"].setdefault((ph, target), turn)
                        continue
                    if target in seen:
                        continue
                    if ph == 0 and code == TATAMI:
                        nxt[1].add(target)
                    elif ph == 1 and code == EXIT:
                        found["exit"] = (turn, target)
                        found["exit_phase"] = ph
                        return found
                    else:
                        nxt[ph].add(target)
        reach = nxt
    return found
