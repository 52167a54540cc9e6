#!/usr/bin/env python3
# Writes the build's level scenes (content/scenes/level-*.yaml) and shape templates (content/templates/shape-*.yaml)
# from the table below, so the levels share one layout that grows with the board. Run it from anywhere after
# changing the table; the written files are the content (the program never runs this).
#   python3 content/make-levels.py
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# Shapes: block positions in wall units. Every template has five direct children (the ghost's five parts follow
# them); a shape of fewer blocks stacks its spare children on its first block, so the ghost shows it exactly.
SHAPES = {
    "dot": ("a single block", [(0, 0)]),
    "domino": ("two blocks side by side", [(0, 0), (1, 0)]),
    "i3": ("three blocks in a row", [(-1, 0), (0, 0), (1, 0)]),
    "corner": ("three blocks in an L", [(0, 0), (1, 0), (0, 1)]),
    "i4": ("four blocks in a row", [(-1, 0), (0, 0), (1, 0), (2, 0)]),
    "o": ("a square of four blocks", [(0, 0), (1, 0), (0, 1), (1, 1)]),
    "l": ("three blocks upright and a foot to the right", [(0, 1), (0, 0), (0, -1), (1, -1)]),
    "t": ("three blocks in a row and one below the middle", [(-1, 0), (0, 0), (1, 0), (0, -1)]),
    "s": ("two pairs of blocks, the lower one shifted left", [(0, 0), (1, 0), (-1, -1), (0, -1)]),
    "plus": ("a cross of five blocks", [(0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)]),
    "i5": ("five blocks in a row", [(-2, 0), (-1, 0), (0, 0), (1, 0), (2, 0)]),
    "u": ("five blocks in a cup", [(-1, 1), (-1, 0), (0, 0), (1, 0), (1, 1)]),
}
GHOST_PARTS = 5
# Classic levels: how far the markers stand in front of the cells, and where a marker's trigger sits (behind the
# marker, towards the wall): a full-size block (half depth 0.45) must reach past MARKER_TRIGGER - 0.05 to touch it,
# so it touches only at the marker, and a cell (trigger half depth 0.1) is out of its reach until the slide.
MARKER_DEPTH = 2
MARKER_TRIGGER = 0.38
# The cells' triggers in the classic variant, smaller than the cell so a block that comes in a little off the
# cell's centre does not touch the neighbours (the shot stickmen of tic-tac-toe keep the whole cell).
CELL_TRIGGER = 0.7

# The side palettes: every side colour of the standard palette (blue and red) and its colour in the palette safe
# for red-green colour blindness (blue and orange), with the materials that carry it ("" for colours of the UI
# only: the bars, the lose title). The settings screen switches between them; SidePalette recolours the shared
# materials and every UI colour that is one of these. The standard colours must be those of materials.yaml.
PALETTE = [
    (["friendly"], (0.12, 0.42, 1.0), (0.12, 0.42, 1.0)),
    (["streak-friendly"], (0.1, 0.5, 1.0), (0.1, 0.5, 1.0)),
    (["ghost-outline"], (0.45, 0.8, 1.0), (0.45, 0.8, 1.0)),
    (["turret-friendly"], (0.2, 0.5, 1.0), (0.2, 0.5, 1.0)),
    (["laser-friendly"], (0.3, 0.7, 1.0), (0.3, 0.7, 1.0)),
    ([], (0.25, 0.55, 1.0), (0.25, 0.55, 1.0)),
    (["enemy"], (1.0, 0.2, 0.16), (0.95, 0.5, 0.05)),
    (["streak-enemy"], (1.0, 0.3, 0.12), (0.98, 0.52, 0.08)),
    (["enemy-mark"], (1.0, 0.35, 0.3), (1.0, 0.6, 0.15)),
    (["turret-enemy", "laser-enemy"], (1.0, 0.3, 0.25), (0.98, 0.56, 0.1)),
    ([], (1.0, 0.45, 0.4), (1.0, 0.66, 0.3)),
]
FRIENDLY_UI = "[0.25, 0.55, 1.0, 1]"
ENEMY_UI = "[1.0, 0.35, 0.3, 1]"

# The levels in build order. Each brings one new thing, which its start screen's hint line names; the rest of a
# row only tunes the climb. Fields: the board (n, ttt: the tic-tac-toe variant), the enemy marker (method 1 to 5,
# enemy_speed), movement (free), multipliers (count, on_start, else after delay seconds), the shapes both sides
# draw from, the turrets (hp red, friendly_hp blue, both at least 100; tick: seconds between damage ticks;
# friendly_rate / enemy_rate: the tic-tac-toe turrets' seconds between shots), the launch timers (friendly_delay,
# enemy_delay: the first launch; spawn_delay: from a landing to the next launch), and what the level shows:
# tiles (the tiled floor), trigger (stickmen register in the air, through the registration volume), flak (the
# turrets' extra fire: projectiles of the flight types listed). Shapes as long as the board is wide are left out
# of the classic levels: one landing in the middle would fill a line by itself, and the idle player would win.
BASE = dict(ttt=False, method=1, free=False, multipliers=0, on_start=True, delay=3, enemy_speed=1.5, tick=2.0,
            friendly_delay=1, enemy_delay=3, spawn_delay=2.2, tiles=False, trigger=False, flak=[])
SMALL = ["dot", "domino", "corner", "o", "s"]
FOUR = ["domino", "i3", "corner", "o", "l", "t", "s"]
FIVE = ["i3", "i4", "corner", "o", "l", "t", "s", "plus", "u"]
SIX = ["i3", "i4", "i5", "o", "l", "t", "s", "plus", "u"]
TTT = ["dot", "domino", "corner"]


def bite(d):
    """The enemy's strength at d, from 0 (the first level) to 1 (the last): the player's turret grows fragile (fewer
    hit points, faster damage ticks), red's grows tough, red's marker quicker and its shapes' flights shorter."""
    return dict(friendly_hp=round(200 - 100 * d), friendly_tick=round(2.0 - 1.7 * d, 2), hp=round(100 + 300 * d),
                enemy_speed=round(1 + 3 * d, 1), enemy_spawn_z=round(-10 + 7.3 * d, 1),
                friendly_spawn_z=round(-8 - 5 * max(0.0, d - 0.3) / 0.7, 1))


def level(title, hint, **changes):
    row = dict(BASE, title=title, hint=hint)
    row.update(bite(changes.pop("d", 0)))
    row.update(changes)
    return row


LEVELS = [
    level("First wall", "Steer the ghost: a shape paints the cells under it", n=3, shapes=["dot", "domino", "corner"],
          d=0, friendly_tick=3, enemy_delay=4, spawn_delay=2.4, enemy_spawn_z=-12),
    level("Corners", "Fill a row, a column or a diagonal in blue", n=3, shapes=SMALL, d=0.04, enemy_delay=4,
          spawn_delay=2.4),
    level("Fresh paint", "Red now aims at cells it has not painted", n=3, method=2, shapes=SMALL, d=0.08,
          spawn_delay=2.4),
    level("Four by four", "A wider wall: four cells make a line", n=4, method=2, shapes=FOUR, d=0.12),
    level("Double up", "Land on the number: its cell drops that many", n=4, method=2, shapes=FOUR, multipliers=1,
          d=0.16),
    level("Late numbers", "Numbers now come after a while: watch for them", n=4, method=2, shapes=FOUR,
          multipliers=2, on_start=False, delay=6, d=0.2),
    level("Neighbours", "Red now builds beside its own cells: cut its lines", n=4, method=3, shapes=FOUR,
          multipliers=1, d=0.25),
    level("Big board", "Five by five, and shapes of four and five blocks", n=5, method=3, shapes=FIVE,
          multipliers=2, on_start=False, delay=5, d=0.3, spawn_delay=2),
    level("Tiled arena", "New ground: the arena floor is tiled", n=5, method=3, shapes=FIVE, tiles=True,
          multipliers=2, d=0.34, spawn_delay=2),
    level("Jump in", "Stickmen now join the fight as they fall", n=5, method=3, shapes=FIVE, tiles=True,
          trigger=True, multipliers=2, d=0.38, spawn_delay=2),
    level("Tic-tac-toe", "Your turret shoots where the ghost is: three in a row", n=3, ttt=True, method=4,
          shapes=TTT, d=0.3, hp=250, friendly_hp=260, friendly_tick=1.6, tick=1.6, enemy_delay=2, spawn_delay=2, friendly_rate=1.4, enemy_rate=1.8,
          tiles=True, trigger=True),
    level("Knock off", "Shoot a red stickman off the wall to take its cell", n=3, ttt=True, method=4,
          shapes=TTT, d=0.4, hp=260, friendly_hp=240, friendly_tick=1.4, tick=1.6, enemy_delay=2, spawn_delay=2, friendly_rate=1.4, enemy_rate=1.6,
          tiles=True, trigger=True),
    level("Straight shots", "The turrets fire straight shots overhead too", n=5, method=4, shapes=FIVE,
          multipliers=2, d=0.64, friendly_spawn_z=-12, spawn_delay=2, tiles=True, trigger=True, flak=["Single"]),
    # Its red bite is in red's marker and flights, which the versus arena written from this row does not use.
    level("Free hand", "The ghost now moves freely: aim between the cells", n=5, method=4, free=True,
          shapes=FIVE, multipliers=2, d=0.65, enemy_speed=3.3, enemy_spawn_z=-4.8, spawn_delay=2, tiles=True,
          trigger=True, flak=["Single"]),
    level("Homing", "Homing shots join the straight ones", n=5, method=5, free=True, shapes=FIVE,
          multipliers=3, d=0.72, spawn_delay=2, tiles=True, trigger=True, flak=["Single", "Dual"]),
    level("Mixed aims", "Red picks its way of aiming afresh at every paint", n=5, method=5, shapes=FIVE,
          multipliers=3, d=0.8, spawn_delay=2, tiles=True, trigger=True, flak=["Dual"]),
    level("Showdown", "Shots and numbers: take the numbers first", n=3, ttt=True, method=5, shapes=TTT,
          multipliers=2, delay=2, d=0.6, hp=600, friendly_hp=480, friendly_tick=1.0, tick=1.4,
          enemy_delay=1.5, spawn_delay=2, friendly_rate=1.3, enemy_rate=1.25, tiles=True, trigger=True),
    level("Lobbed", "Lobbed shots arc over the arena", n=5, method=5, shapes=FIVE, multipliers=3, d=0.9,
          spawn_delay=1.9, tiles=True, trigger=True, flak=["Catapult"]),
    level("Six by six", "Six by six: longer lines drop more stickmen", n=6, method=5, shapes=SIX,
          multipliers=3, d=0.92, friendly_spawn_z=-14.4, spawn_delay=1.9, tiles=True, trigger=True,
          flak=["Single", "Catapult"]),
    level("Free six", "Six by six with a free ghost", n=6, method=5, free=True, shapes=SIX, multipliers=3,
          d=0.93, spawn_delay=1.9, friendly_spawn_z=-13.7, tiles=True, trigger=True, flak=["Dual", "Catapult"]),
    level("Four in a row", "Tic-tac-toe on four by four", n=4, ttt=True, method=5, shapes=TTT, multipliers=2,
          d=0.8, hp=490, friendly_hp=350, friendly_tick=1, tick=1.4, enemy_delay=1.5,
          spawn_delay=2, friendly_rate=1.3, enemy_rate=1.1, tiles=True,
          trigger=True),
    level("Number rush", "Numbers from the start, and again at once", n=6, method=3, shapes=SIX,
          multipliers=4, delay=1, d=0.95, spawn_delay=1.8, friendly_spawn_z=-13.9, tiles=True, trigger=True, flak=["Single", "Dual"]),
    level("Siege", "Red's turret holds out longer", n=5, method=3, shapes=FIVE, multipliers=3, d=0.96,
          spawn_delay=1.8, tiles=True, trigger=True, flak=["Catapult"]),
    level("Final wall", "The last wall: everything at once", n=6, method=5, free=True, shapes=SIX,
          multipliers=4, d=0.99, spawn_delay=1.8, tiles=True, trigger=True, flak=["Single", "Dual", "Catapult"]),
]


# The versus arenas, two people on one screen (the red marker a second player's ghost), written from the levels
# of these titles after the campaign in the build. Both sides get the same turret, the same waits and the same
# shooting rate: a fair arena.
# (Tic-tac-toe is no arena yet: between bots of equal skill its winner depends on the skill, and some matches
# never end; `scripts/balance --versus --levels N` measures an arena before it joins.)
VERSUS = ["First wall", "Big board", "Free hand"]


def write(path, text):
    with open(os.path.join(HERE, path), "w") as f:
        f.write(text)


def shape_template(name, what, blocks):
    title = "Shape" + name[0].upper() + name[1:]
    out = [f"# The {name} shape: {what}.",
           "# Its blocks are its direct children (a spare child without a mesh stands on the first block, so every",
           "# shape has the ghost's five); on layer 5, which the shot stickmen pass through, with a kinematic body so",
           "# the cells and the markers see it. Generated by content/make-levels.py.",
           f"name: {title}", "layer: 5", "components:",
           "  Rigidbody: { isKinematic: true, useGravity: false }",
           "  Shape: { Speed: 7, StartingScale: [0.3, 0.3, 0.3], ScaleIncreaseSpeed: 1.2 }",
           "children:"]
    for i in range(GHOST_PARTS):
        if i < len(blocks):
            x, y = blocks[i]
            out += [f"  - name: Block {i}", "    layer: 5", f"    position: [{x}, {y}, 0]", "    components:",
                    "      MeshFilter: { mesh: mesh/cube }", "      MeshRenderer: { material: materials/block }",
                    "      BoxCollider: { size: [0.9, 0.9, 0.9] }"]
        else:
            x, y = blocks[0]
            out += [f"  - {{ name: Spare {i}, layer: 5, position: [{x}, {y}, 0] }}"]
    return "\n".join(out) + "\n"


def f(v):
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def vec(*v):
    return "[" + ", ".join(f(x) for x in v) + "]"


# The turrets' overhead extra fire, per flight type: the first launch's delay and the seconds between launches.
FLAK = {"Single": (2.5, 3.1), "Dual": (4, 4.3), "Catapult": (3.2, 3.7)}
FLAK_HEIGHT = 1.2


def flak(a, L, floor_y, aim_at):
    """A turret's children for its extra fire (after its components): launchers high above it, out of the
    projectiles' ground burst (below -0.2), shooting at the opposing turret's flak mark, and its own mark, which
    the other side's shots fly at. All of it goes when the turret falls."""
    if not L["flak"]:
        return
    up = (FLAK_HEIGHT - floor_y) / 0.8  # in the turret's scaled space
    a("    children:")
    a(f"      - {{ name: FlakMark, position: [0, {f(up - 0.6 / 0.8)}, 0] }}")
    for kind in L["flak"]:
        first, every = FLAK[kind]
        a(f"      - name: Flak{kind}")
        a(f"        position: [0, {f(up)}, 0]")
        a("        components:")
        a(f"          ProjectileLauncher: {{ ProjectileTemplate: templates/projectile-{kind.lower()}, Target: "
          f"{aim_at}Turret/FlakMark, FlightType: {kind}, InitialDelay: {f(first)}, LaunchInterval: {f(every)} }}")


def scene(index, L, versus=False):
    """The scene of level L at build index `index`; `versus` writes its two-player arena instead."""
    n = L["n"]
    cx = (n - 1) / 2
    bottom = -(n - 1)
    floor_y = bottom - 2.2
    gap = 1.3 + 0.3 * (n - 3)          # turrets' distance from the board's middle
    fx, ex = cx - gap, cx + gap
    tz = -4.8
    cam = (cx, 1.2, -(10 + 1.5 * n))
    ttt = L["ttt"]
    lines = []
    a = lines.append
    variant = "tic-tac-toe" if ttt else "classic"
    if versus:
        a(f"# Versus arena \"{L['title']}\" (build index {index}): two players, blue against red, the {variant} variant "
          f"on a {n} x {n} wall,")
    else:
        a(f"# Level {index + 1} of the build, \"{L['title']}\": the {variant} variant on a {n} x {n} wall, the enemy "
          f"marker picking by method {L['method']},")
    if L["multipliers"]:
        when = "at the start" if L["on_start"] else f"after {f(L['delay'])} s"
        a(f"# {L['multipliers']} multiplier cell(s) placed {when}, {'free' if L['free'] else 'restricted'} movement. "
          f"Turret hit points: {L.get('friendly_hp', L['hp'])} blue, {L['hp']} red.")
    else:
        a(f"# no multipliers, {'free' if L['free'] else 'restricted'} movement. Turret hit points: {L.get('friendly_hp', L['hp'])} blue, {L['hp']} red.")
    a(f"# Open it with: build/src/wallclash --scene {index}   (generated by content/make-levels.py)")
    a("mainCamera: Main Camera")
    a("entities:")
    a("  - name: Main Camera")
    a(f"    position: {vec(*cam)}")
    a("    rotation: [17, 0, 0]")
    a("    components:")
    # A sky from a pale horizon to a deep blue overhead, with a glow round the sun.
    a("      Camera: { fieldOfView: 46, fitAspect: 0.62, backgroundColor: [0.66, 0.77, 0.88, 1], skyColor: [0.16, 0.34, 0.64, 1] }")
    a("      # A short shake when a turret takes a blow, a stronger one when it falls.")
    a("      CameraShake: { HitAmplitude: 0.06, HitDuration: 0.22, FallAmplitude: 0.32, FallDuration: 0.75, Frequency: 17 }")
    a("      UiManager: { WinScreen: Canvas/WinScreen, LoseScreen: Canvas/LoseScreen, StartScreen: Canvas/StartScreen, "
      "LevelCounter: Canvas/StartScreen/LevelLabel, SettingsScreen: Canvas/SettingsScreen, PauseScreen: Canvas/PauseScreen, "
      "LevelSelectScreen: Canvas/LevelSelectScreen" +
      ("" if versus else ", StarsText: Canvas/WinScreen/Stars, ResultText: Canvas/WinScreen/Result") + " }")
    a("      # The side colours, standard and colour-blind safe (content/make-levels.py, PALETTE).")
    a("      SidePalette:")
    a("        Materials: [" + ", ".join("materials/" + m for ms, _, _ in PALETTE for m in ms) + "]")
    a("        StandardColours: [" + ", ".join(vec(*c, 1) for _, c, _ in PALETTE) + "]")
    a("        ColourBlindColours: [" + ", ".join(vec(*c, 1) for _, _, c in PALETTE) + "]")
    a("      LevelManager:")
    for k, v in [("UI", "Main Camera"), ("FriendlyMaterial", "materials/friendly"), ("EnemyMaterial", "materials/enemy"),
                 ("Ghost", "Ghost"), ("EnemyGhost", "EnemyGhost"), ("ConfettiParticles", "Confetti"),
                 ("Wall", "Wall"), ("CellHolder", "Wall/Cells"), ("CampaignScenes", len(LEVELS)),
                 # The fall and the cheer before the result; the stars: a win, half the turret kept, the time.
                 ("ResultScreenDelay", "1.2"), ("StarHealth", "0.5"),
                 ("StarTime", f(L.get("star_time", 40 if L["ttt"] else 30)))] + \
            ([("Versus", "true")] if versus else []):
        a(f"        {k}: {v}")
    a("      TargetManager:")
    for k, v in [("EnemyCastle", "EnemyTurret"), ("FriendlyCastle", "FriendlyTurret"),
                 ("StickmanSorting", "StickmanSorting"),
                 ("FriendlyAttackingPosition1", "FriendlyAttack1"), ("FriendlyAttackingPosition2", "FriendlyAttack2"),
                 ("EnemyAttackingPosition1", "EnemyAttack1"), ("EnemyAttackingPosition2", "EnemyAttack2"),
                 ("VictoryPos1", "StickmanSorting"), ("VictoryPos2", "StickmanSorting")]:
        a(f"        {k}: {v}")
    air = "-air" if L["trigger"] else ""
    a(f"      StickmanSpawner: {{ FriendlyStickmanPrefab: templates/stickman-friendly{air}, EnemyStickmanPrefab: "
      f"templates/stickman-enemy{air}, SpawnOffset: [0, 0, -1.2] }}")
    a("      PlayerInput: { TwoPlayers: true }" if versus else "      PlayerInput: {}")
    a("      ShapeSpawner:")
    a(f"        InitialFriendlySpawnDelay: {f(L['friendly_delay'])}")
    a(f"        InitialEnemySpawnDelay: {f(L['friendly_delay' if versus else 'enemy_delay'])}")
    a(f"        SpawnDelay: {f(L['spawn_delay'])}")
    a("        FriendlyTurret: FriendlyTurret")
    a("        EnemyTurret: EnemyTurret")
    a("        FriendlyShapeSpawnPoint: FriendlyShapeSpawnPoint")
    a("        EnemyShapeSpawnPoint: EnemyShapeSpawnPoint")
    a("        FriendlyShapeSpawnTimerStatusBar: Canvas/FriendlyBar/Fill")
    a("        EnemyShapeSpawnTimerStatusBar: Canvas/EnemyBar/Fill")
    a("        Shapes: [" + ", ".join("templates/shape-" + s for s in L["shapes"]) + "]")
    a("")
    a("  # A soft key light from above the player's shoulder and a bright sky fill.")
    a("  - name: Sun")
    a("    rotation: [70, 20, 0]")
    a("    components:")
    a("      Light: { intensity: 0.85, ambientSky: [0.5, 0.52, 0.58], ambientGround: [0.28, 0.26, 0.24] }")
    a("")
    a("  # Shown when the player wins: three fountains of confetti over the board, in blue, gold and white, each")
    a("  # tilted outwards and bursting again as the last piece lands.")
    a("  - name: Confetti")
    a("    active: false")
    a(f"    position: {vec(cx, 0.2, -2.2)}")
    a("    children:")
    for name, x, tilt, material in (("Blue", -2.2, 18, "friendly"), ("Gold", 2.2, -18, "gold"), ("White", 0, 0, "spark")):
        a(f"      - {{ name: {name}, position: [{f(x)}, 0, 0], rotation: [0, 0, {tilt}], components: {{ ParticleEffect: "
          f"{{ loop: true, burstCount: 45, lifetime: 2.4, speedMin: 2.6, speedMax: 4.6, coneAngle: 40, size: 0.24, "
          f"sizeEnd: 0.6, gravity: [0, -3.5, 0], material: materials/{material} }} }} }}")
    a("")
    a("  - name: Floor")
    a(f"    position: {vec(cx, floor_y, -4)}")
    a("    scale: [18, 1, 16]")
    a("    components:")
    a("      MeshFilter: { mesh: mesh/plane }")
    if L["tiles"]:
        a("      MeshRenderer: { material: materials/floor-tiles }")
        a("      TileMe: {}")
    else:
        a("      MeshRenderer: { material: materials/floor }")
    a("  - name: Floor Body")
    a("    tag: Ground")
    a(f"    position: {vec(cx, floor_y - 0.5, -4)}")
    a("    components:")
    a("      PlaneCollider: { size: [18, 1, 16] }")
    a("  # Removes what falls off the arena on the caught layer (16): knocked-off dummies, turret debris.")
    a("  - name: Catcher")
    a(f"    position: {vec(cx, floor_y - 4, -3)}")
    a("    components:")
    a("      Rigidbody: { isKinematic: true }")
    a("      BoxCollider: { size: [40, 2, 40], isTrigger: true }")
    a("      SpecialStickmenCatcher: {}")
    a("  # Stickmen dropping from the wall pass it on their way down (they also register on landing).")
    a("  - name: Registration")
    a("    tag: AddToTargetListTrigger")
    a(f"    position: {vec(cx, floor_y + 0.4, -1.2)}")
    a("    components:")
    a(f"      BoxCollider: {{ size: {vec(n + 2, 0.8, 1.5)}, isTrigger: true }}")
    a("")
    a("  # The stickmen's staging trigger between the turrets, and each side's attacking box in the opposing")
    a("  # turret's damage zone.")
    a("  - name: StickmanSorting")
    a("    tag: StickmanSorting")
    a(f"    position: {vec(cx, floor_y, -4.2)}")
    a("    components:")
    a("      BoxCollider: { center: [0, 0.5, 0], size: [1.2, 1, 0.8], isTrigger: true }")
    a(f"  - {{ name: FriendlyAttack1, position: {vec(ex - 0.4, floor_y, tz + 1.2)} }}")
    a(f"  - {{ name: FriendlyAttack2, position: {vec(ex + 0.4, floor_y, tz + 1.8)} }}")
    a(f"  - {{ name: EnemyAttack1, position: {vec(fx - 0.4, floor_y, tz + 1.8)} }}")
    a(f"  - {{ name: EnemyAttack2, position: {vec(fx + 0.4, floor_y, tz + 1.2)} }}")
    a("")
    a("  - name: Wall")
    a("    components:")
    a("      Wall:")
    wall = [("NumberOfLines", n), ("NumberOfRows", n),
            ("MultiplierMeshes", "[mesh/badge-0, mesh/badge-2, mesh/badge-3, mesh/badge-4, mesh/badge-5, mesh/badge-6, "
                                 "mesh/badge-7, mesh/badge-8, mesh/badge-9]"),
            ("SecondBeforeNewMultiplier", f(L["delay"])),
            ("CreateMultiplierOnStart", "true" if L["on_start"] else "false"),
            ("NumberOfMultipliers", L["multipliers"]),
            ("ColorChangeParticles", "templates/color-flip"),
            ("StickmanChangeParticles", "templates/change-effect"),
            ("StickmanChangeParticlesOffset", "[0, 0, -0.5]"),
            ("FriendlyReplacedDummyStickman", "templates/dummy-friendly"),
            ("EnemyReplacedDummyStickman", "templates/dummy-enemy"),
            ("CellStickman", "templates/cell-stickman"),
            ("CellStickmanOffset", "[0, 0, -0.3]"),
            ("TicTacToe", "true" if ttt else "false"),
            ("FriendlyLineComboParticleSystem", "templates/streak-friendly"),
            ("EnemyLineComboParticleSystem", "templates/streak-enemy"),
            ("LineComboParticleSpeed", 5),
            ("LineComboParticleSpawnOffset", "[0, 0, -0.4]")]
    for k, v in wall:
        a(f"        {k}: {v}")
    a("    children:")
    a("      # The frame behind the cells.")
    a("      - name: Backing")
    a(f"        position: {vec(cx, bottom / 2, 0.08)}")
    a(f"        scale: {vec(n + 0.3, n + 0.3, 0.1)}")
    a("        components:")
    a("          MeshFilter: { mesh: mesh/cube }")
    a("          MeshRenderer: { material: materials/wall-frame }")
    a("      - name: Cells")
    a("        children:")
    for line in range(n):
        for row in range(n):
            i = line * n + row
            trigger = "" if ttt else \
                f", components: {{ BoxCollider: {{ size: {vec(CELL_TRIGGER, CELL_TRIGGER, 0.2)} }} }}"
            a(f"          - {{ template: templates/cell, name: Cell {i}, position: [{row}, {-line}, 0]{trigger} }}")
    a("")
    # In the classic variant the markers stand MARKER_DEPTH in front of the cells, out of a flying block's reach,
    # and their trigger is a speck just behind the marker: a shape arrives only once it is at the marker, so it
    # snaps to the cell under it and comes straight in, painting the cells its blocks cover and no others.
    hit = "{ center: [0, 0, -2], size: [0.5, 0.5, 4], isTrigger: true }" if ttt else \
        f"{{ center: [0, 0, {f(MARKER_TRIGGER)}], size: [0.1, 0.1, 0.1], isTrigger: true }}"
    depth = 0.3 if ttt else MARKER_DEPTH

    def ghost(name, x, friendly, outline_z, outline_scale, material):
        """A ghost over the top row at x: the player's, or in an arena the red player's too (its outlines a little
        smaller and a little nearer the camera, so both show where the two ghosts meet)."""
        a(f"  - name: {name}")
        a(f"    position: {vec(x, 0, -depth)}")
        a("    components:")
        a("      Rigidbody: { useGravity: false, constraints: [positionZ, rotationX, rotationY, rotationZ] }")
        a(f"      Ghost: {{ {'' if friendly else 'Friendly: false, '}Speed: 5, Wall: Wall, "
          f"FreeMovement: {'true' if L['free'] else 'false'}, "
          "RestrictedMovementStickiness: 1.3, TargetPickUpdateRate: 0.1, GhostTargetHolder: "
          f"{'Wall/Cells' if ttt else 'GhostTargets'}{', TicTacToeMode: true' if ttt else ''} }}")
        a("    children:")
        for p in range(GHOST_PARTS):
            a(f"      - name: Part {p}")
            a(f"        position: [0, 0, {f(depth - 0.3)}]")
            a("        components:")
            a("          MeshFilter: { mesh: mesh/cube }")
            a("          MeshRenderer: { material: materials/ghost-hidden }")
            a("        children:")
            a("          - name: Outline")
            a(f"            position: [0, 0, {f(outline_z)}]")
            a(f"            scale: [{f(outline_scale)}, {f(outline_scale)}, 0.1]")
            a("            components:")
            a("              MeshFilter: { mesh: mesh/cube }")
            a(f"              MeshRenderer: {{ material: materials/{material} }}")
        a("      - name: Hitbox")
        a("        components:")
        a(f"          BoxCollider: {hit}")
        a("")

    a("  # The player's ghost: five parts (hidden cubes, each with a see-through outline that shows the coming shape),")
    a("  # then the trigger that shapes touch.")
    # It starts over the top left cell: from a corner no shape reaches across a line, so a player who never
    # steers never fills one.
    ghost("Ghost", 0, True, 0.1, 0.92, "ghost-outline")
    if versus:
        a("  # The red player's ghost, made like the blue one: red outlines show the coming red shape. It starts over")
        a("  # the top right cell, the blue ghost's corner mirrored.")
        ghost("EnemyGhost", n - 1, False, 0.08, 0.8, "enemy-mark")
    else:
        a("  # The enemy's marker: a red disc that glides to the cell it picked, with the trigger enemy shapes touch.")
        a("  - name: EnemyGhost")
        a(f"    position: {vec(cx, bottom / 2, -depth - 0.05)}")
        a("    components:")
        a("      Rigidbody: { isKinematic: true, useGravity: false }")
        a(f"      BoxCollider: {hit}")
        a(f"      EnemyGhost: {{ GhostTargetHolder: Wall/Cells, Wall: Wall, Speed: {f(L.get('enemy_speed', 1.5))}, SameCellAsPlayerOffset: [0.4, 0.4, 0], "
          f"PlayerGhost: Ghost, TargetPickingMethod: {L['method']} }}")
        a("    children:")
        a("      - name: Mark")
        a(f"        position: [0, 0, {f(depth - 0.3)}]")
        a("        rotation: [90, 0, 0]")
        a("        scale: [0.6, 0.05, 0.6]")
        a("        components:")
        a("          MeshFilter: { mesh: mesh/cylinder }")
        a("          MeshRenderer: { material: materials/enemy-mark }")
        a("")
    if ttt:
        a(f"  - {{ name: FriendlyShapeSpawnPoint, position: {vec(fx, floor_y + 1.3, tz + 1.5)} }}")
        a(f"  - {{ name: EnemyShapeSpawnPoint, position: {vec(ex, floor_y + 1.3, tz + 1.5)} }}")
    else:
        a("  # Shapes appear at each side of the screen, well in front of the wall, and come at it nearly head on.")
        # The player's shapes start farther out as the campaign climbs: longer flights, fewer blue shapes (not in
        # an arena, where both sides' flights are the same length).
        blue_z = -8 if versus else L.get("friendly_spawn_z", -8)
        a(f"  - {{ name: FriendlyShapeSpawnPoint, position: {vec(cx - 1.5, 1, blue_z)} }}")
        # The enemy's shapes start nearer its marker as the campaign climbs: shorter flights, more red shapes.
        spawn_z = -8 if versus else L.get("enemy_spawn_z", -8)  # an arena's flights are the same length
        a(f"  - {{ name: EnemyShapeSpawnPoint, position: {vec(cx + 1.5 * min(1, (-spawn_z - 2) / 6), 1 if spawn_z <= -6 else bottom / 2, spawn_z)} }}")
        a("  # The ghost's target points: one in front of each cell, at the ghost's depth.")
        a("  - name: GhostTargets")
        a("    children:")
        for line in range(n):
            for row in range(n):
                a(f"      - {{ name: Target {line * n + row}, position: {vec(row, -line, -depth)} }}")
    a("")
    extra_f = f", ShootingRate: {f(L['friendly_rate'])}, InitialDelay: 0.5" if ttt else ""
    extra_e = f", ShootingRate: {f(L['enemy_rate'])}, InitialDelay: 1.2" if ttt else ""
    if versus:
        extra_e = extra_f
    # The early levels give the player's turret more hit points than the enemy's: room to learn.
    hp_f, hp_e = L.get("friendly_hp", L["hp"]), L["hp"]
    if versus:  # the weaker of the two, for both: a match is not a siege
        hp_f = hp_e = min(hp_f, hp_e)
    shoots = f"ShootStickmen: {'true' if ttt else 'false'}"
    common_f = f"DamageTickRate: {f(L.get('friendly_tick', L['tick']))}, {shoots}"
    common = f"DamageTickRate: {f(L['tick'])}, {shoots}"
    if versus:
        common_f = common
    a("  - template: templates/turret")
    a("    name: FriendlyTurret")
    a(f"    position: {vec(fx, floor_y, tz)}")
    a("    scale: 0.8")
    a("    components:")
    a(f"      Turret: {{ Friendly: true, Target: Ghost, ShotCooldownStatusBar: Canvas/FriendlyCooldown/Fill, "
      f"HpText: Canvas/FriendlyHp, HP: {hp_f}, {common_f}{extra_f} }}")
    flak(a, L, floor_y, "Enemy")
    a("  - template: templates/turret")
    a("    name: EnemyTurret")
    a(f"    position: {vec(ex, floor_y, tz)}")
    a("    scale: 0.8")
    a("    overrides:")
    a("      Head/Dome: { components: { MeshRenderer: { material: materials/turret-enemy } } }")
    a("      Laser: { components: { LineRenderer: { material: materials/laser-enemy } } }")
    a("    components:")
    a(f"      Turret: {{ Friendly: false, Target: EnemyGhost, ShotCooldownStatusBar: Canvas/EnemyCooldown/Fill, "
      f"HpText: Canvas/EnemyHp, HP: {hp_e}, {common}{extra_e} }}")
    flak(a, L, floor_y, "Friendly")
    a("  # Where the turrets' labels and cooldown bars hang; they stay put when a turret falls.")
    a(f"  - {{ name: FriendlyTurretLabel, position: {vec(fx, floor_y + 1.6, tz)} }}")
    a(f"  - {{ name: EnemyTurretLabel, position: {vec(ex, floor_y + 1.6, tz)} }}")
    a("")
    a("  - name: Canvas")
    a("    components:")
    a("      # Everything on it is laid out within 1000 x 1000 reference pixels of the window's middle, or hangs from")
    a("      # its top or bottom edge, so nothing is cut at any window shape; the smallest text is 46 (10 pixels high")
    a("      # at the smallest window).")
    a("      Canvas: { fitWidth: 1000, fitHeight: 1000 }")
    a("    children:")
    for side, col in [("Friendly", FRIENDLY_UI), ("Enemy", ENEMY_UI)]:
        a(f"      # The {side.lower()} turret's hit points and its shot cooldown, over the turret.")
        a(f"      - name: {side}Hp")
        a("        components:")
        a("          UiRect: { y: -40, width: 200, height: 60 }")
        a(f"          UiText: {{ text: \"{hp_f if side == 'Friendly' else hp_e}\", fontSize: 46, outline: 3 }}")
        a(f"          UiWorldAnchor: {{ target: {side}TurretLabel }}")
        a(f"      - name: {side}Cooldown")
        a("        components:")
        a("          UiRect: { y: 4, width: 150, height: 16 }")
        a(f"          UiImage: {{ color: [0, 0, 0, {'0.5' if ttt else '0'}], rounding: 5 }}")
        a(f"          UiWorldAnchor: {{ target: {side}TurretLabel }}")
        a("        children:")
        a("          - name: Fill")
        a("            components:")
        a("              UiRect: { anchorX: 0, anchorY: 0, width: 150, height: 16, pivotX: 0, pivotY: 0 }")
        # Only a shooting turret has a cooldown to show; the classic turrets keep an invisible bar.
        if not ttt:
            col = "[0, 0, 0, 0]"
        a(f"              UiImage: {{ color: {col}, rounding: 5, fillAmount: 1 }}")
    a("      # Each side's wait for its next shape, at the top of the screen, each saying whose it is.")
    for side, col, anchor, label in [("Friendly", FRIENDLY_UI, "anchorX: 0, x: 40", "BLUE SHAPE" if versus else "YOUR SHAPE"),
                                     ("Enemy", ENEMY_UI, "anchorX: 1, x: -40", "RED SHAPE" if versus else "ENEMY SHAPE")]:
        pivot = "0" if side == "Friendly" else "1"
        a(f"      - name: {side}Bar")
        a("        components:")
        a(f"          UiRect: {{ {anchor}, anchorY: 0, y: 200, width: 430, height: 64, pivotX: {pivot} }}")
        a("          UiImage: { color: [0, 0, 0, 0.45], rounding: 12 }")
        a("        children:")
        a("          - name: Fill")
        a("            components:")
        a("              UiRect: { anchorX: 0, anchorY: 0, width: 430, height: 64, pivotX: 0, pivotY: 0 }")
        a(f"              UiImage: {{ color: {col}, rounding: 12, fillAmount: 0{', fillFromEnd: true' if side == 'Enemy' else ''} }}")
        a("          - name: Label")
        a("            components:")
        a("              UiRect: { width: 0, height: 0 }")
        a(f"              UiText: {{ text: \"{label}\", fontSize: 46, outline: 3 }}")
    a("      - name: LevelTitle")
    a("        components:")
    a("          UiRect: { anchorY: 0, y: 100, width: 900, height: 90 }")
    a(f"          UiText: {{ text: \"{L['title']}\", fontSize: 56, outline: 3 }}")

    def button(ind, name, rect, label, target, component, method, style="main", size=None, extra="", face=None):
        """A UiButton with its face and label; "main" is the gold call to action, "plain" a quieter slate one."""
        colour, ink = ("[0.98, 0.78, 0.2, 1]", "[0.12, 0.1, 0.08, 1]") if style == "main" else \
            ("[0.27, 0.31, 0.43, 1]", "[1, 1, 1, 1]")
        size = size or (64 if style == "main" else 46)
        a(f"{ind}- name: {name}")
        a(f"{ind}  components:")
        a(f"{ind}    UiRect: {{ {rect} }}")
        a(f"{ind}    UiImage: {{ color: {face or colour}, rounding: 26 }}")
        a(f"{ind}    UiButton: {{ target: {target}, component: {component}, method: {method}{extra} }}")
        a(f"{ind}  children:")
        a(f"{ind}    - name: Label")
        a(f"{ind}      components:")
        a(f"{ind}        UiRect: {{ width: 0, height: 0 }}")
        a(f"{ind}        UiText: {{ text: \"{label}\", fontSize: {size}, color: {ink} }}")

    def text(ind, name, rect, value, size, colour=None, outline=3, touch=None):
        """A UiText; `touch`: what it says instead on a touch screen (a hint that names keys)."""
        a(f"{ind}- name: {name}")
        a(f"{ind}  components:")
        a(f"{ind}    UiRect: {{ {rect} }}")
        touch_text = f"touchText: \"{touch}\", " if touch else ""
        a(f"{ind}    UiText: {{ text: \"{value}\", {touch_text}fontSize: {size}, outline: {outline}"
          f"{', color: ' + colour if colour else ''} }}")

    def top(y, height):
        """A row of the block that hangs from the top edge, over the board (above the turrets' hit points)."""
        return f"anchorY: 0, y: {y}, width: 1000, height: {height}, pivotY: 0"

    def bottom(y, width, height, x=0):
        """A button of the block that stands on the bottom edge, below the turrets."""
        return f"anchorY: 1, x: {x}, y: {y}, width: {width}, height: {height}, pivotY: 1"

    # A phone has no Escape key: the pause button in the top corner, beside the title (Escape does its work for
    # the keyboard, so Tab skips it).
    button("      ", "PauseButton", "anchorX: 1, anchorY: 0, x: -40, y: 100, width: 124, height: 124, pivotX: 1",
           "II", "Canvas/PauseScreen", "UiPauseScreen", "Pause", style="plain", size=56, extra=", keyboardFocus: false")

    def screen_start(name, active=None, shade="0.55", extra=None):
        a(f"      - name: {name}")
        if active is not None:
            a(f"        active: {active}")
        a("        components:")
        a("          UiRect: { width: 0, height: 0 }")
        a(f"          UiImage: {{ color: [0.05, 0.06, 0.1, {shade}] }}")
        for line in extra or []:
            a("          " + line)
        a("        children:")

    def card(height):
        """The dark card behind a screen's top block: the HUD's title and bars do not show through its text."""
        a("          - name: Card")
        a("            components:")
        a(f"              UiRect: {{ anchorY: 0, y: 20, width: 1040, height: {height}, pivotY: 0 }}")
        a("              UiImage: { color: [0.05, 0.06, 0.1, 0.95], rounding: 36 }")

    ind = "          "
    gold, red = "[0.98, 0.82, 0.3, 1]", "[1.0, 0.45, 0.4, 1]"
    # The start screen: the level and its hint at the top, PLAY and the two side doors at the bottom.
    screen_start("StartScreen")
    card(450)
    text(ind, "LevelLabel", top(36, 104), "VERSUS" if versus else "LEVEL", 90, outline=4)
    text(ind, "Title", top(140, 76), L["title"], 60, gold)
    text(ind, "Hint", top(220, 120),
         "Blue against red: fill a row, a column or a diagonal first" if versus else L["hint"], 46)
    text(ind, "Keys", top(344, 116),
         "Blue: lower half, arrows, first pad\\nRed: upper half, W A S D, second pad" if versus else
         "Steer the blue ghost: drag below the wall, arrows, WASD or a pad", 46, "[0.8, 0.84, 0.95, 1]", outline=2,
         touch="Blue drags below the wall, red above it" if versus else "Steer the blue ghost: drag below the wall")
    # One row, PLAY first for the keyboard: the turrets of a big board stand low in a wide, short window. In an
    # arena the doors beside PLAY go back to the campaign and on to the next arena.
    button(ind, "Play", bottom(-40, 340, 150), "PLAY", "Main Camera", "LevelManager", "StartLevel", size=76,
           extra=", pressOnReturn: true")
    if versus:
        button(ind, "Solo", bottom(-40, 280, 150, x=-330), "1 PLAYER", "Main Camera", "LevelManager",
               "StartSoloGame", style="plain")
        button(ind, "NextArena", bottom(-40, 280, 150, x=330), "NEXT ARENA", "Main Camera", "LevelManager",
               "StartNextScene", style="plain")
    else:
        button(ind, "Levels", bottom(-40, 280, 150, x=-330), "LEVELS", "Main Camera", "UiManager", "ShowLevelSelect",
               style="plain")
        button(ind, "Settings", bottom(-40, 280, 150, x=330), "SETTINGS", "Main Camera", "UiManager",
               "ShowSettingsScreen", style="plain")
    if versus:
        # Each side's win; the counter on the start screen keeps the score.
        for screen_name, title, colour, fallen in (("WinScreen", "BLUE WINS", FRIENDLY_UI, "red"),
                                                   ("LoseScreen", "RED WINS", ENEMY_UI, "blue")):
            screen_start(screen_name)
            card(250)
            text(ind, "Title", top(36, 120), title, 100, colour, outline=4)
            text(ind, "Sub", top(166, 80), f"The {fallen} turret has fallen", 50)
            button(ind, "Rematch", bottom(-40, 560, 150), "REMATCH", "Main Camera", "LevelManager",
                   "RestartCurrentScene", extra=", pressOnReturn: true")
    else:
        # The win screen: the stars and what earned them; the next level, or the same again.
        screen_start("WinScreen")
        card(460)
        # The campaign's end: the next level is the first again, and the level counter goes on.
        last = index == len(LEVELS) - 1
        text(ind, "Title", top(36, 120), "CAMPAIGN CLEARED" if last else "YOU WIN", 80 if last else 100, gold,
             outline=4)
        text(ind, "Stars", top(156, 140), "\u2606\u2606\u2606", 120, gold, outline=4)
        text(ind, "Result", top(306, 150), "", 46)
        button(ind, "Next", bottom(-40, 580, 150, x=160), "PLAY AGAIN" if last else "NEXT LEVEL", "Main Camera",
               "LevelManager", "StartNextScene", extra=", pressOnReturn: true")
        button(ind, "Retry", bottom(-40, 320, 150, x=-310), "RETRY", "Main Camera", "LevelManager",
               "RestartCurrentScene", style="plain")
        screen_start("LoseScreen")
        card(250)
        text(ind, "Title", top(36, 120), "YOU LOSE", 100, red, outline=4)
        text(ind, "Sub", top(166, 80), "Your turret has fallen", 50)
        button(ind, "Retry", bottom(-40, 560, 150), "RETRY", "Main Camera", "LevelManager", "RestartCurrentScene",
               extra=", pressOnReturn: true")
    # Shown by the window while the game is paused (Escape, or the window losing focus). QUIT shows only where a
    # program can end itself (not in a browser's page).
    screen_start("PauseScreen", active="false", shade="0.7",
                 extra=["UiPauseScreen: { quitButton: Canvas/PauseScreen/Quit }"])
    # Resuming sits in the top card, the rest at the bottom: in a wide, short window a third row of buttons
    # would reach the turrets' hit points.
    card(450)
    text(ind, "Title", top(36, 120), "PAUSED", 100, outline=4)
    button(ind, "Resume", "anchorY: 0, y: 166, width: 560, height: 150, pivotY: 0", "RESUME", "Canvas/PauseScreen",
           "UiPauseScreen", "Resume", extra=", pressOnReturn: true")
    text(ind, "Hint", top(330, 120), "Escape, or a tap off the buttons, goes on", 46, outline=2,
         touch="A tap off the buttons goes on")
    button(ind, "Restart", bottom(-188, 420, 132, x=-230), "RESTART", "Canvas/PauseScreen", "UiPauseScreen",
           "Restart", style="plain")
    button(ind, "Settings", bottom(-188, 420, 132, x=230), "SETTINGS", "Main Camera", "UiManager",
           "ShowSettingsScreen", style="plain")
    button(ind, "Quit", bottom(-40, 320, 132), "QUIT", "Canvas/PauseScreen", "UiPauseScreen", "Quit", style="plain")
    # Every level of the build, from the start screen: the ones reached take a tap and show their best stars.
    here = "Canvas/LevelSelectScreen"
    screen_start("LevelSelectScreen", active="false", shade="0.9")
    text(ind, "Title", "y: -430, width: 1000, height: 110", "LEVELS", 90, gold, outline=4)
    columns = 6
    if len(LEVELS) > columns * 4:
        raise SystemExit(f"make-levels.py: the level-select screen has room for {columns * 4} levels")
    for i in range(len(LEVELS)):
        col, row = i % columns, i // columns
        rect = f"x: {f((col - (columns - 1) / 2) * 166)}, y: {-270 + 166 * row}, width: 150, height: 150"
        a(f"{ind}- name: Level {i + 1}")
        a(f"{ind}  components:")
        a(f"{ind}    UiRect: {{ {rect} }}")
        a(f"{ind}    UiImage: {{ color: [0.27, 0.31, 0.43, 1], rounding: 24 }}")
        a(f"{ind}    UiButton: {{ target: {here}/Level {i + 1}, component: LevelButton, method: Play }}")
        a(f"{ind}    LevelButton: {{ Level: {i}, StarsText: {here}/Level {i + 1}/Stars }}")
        a(f"{ind}  children:")
        text(ind + "    ", "Number", "y: -26, width: 150, height: 80", str(i + 1), 64)
        text(ind + "    ", "Stars", "y: 40, width: 150, height: 56", "", 46, gold, outline=2)
    button(ind, "Back", "x: -230, y: 406, width: 420, height: 132", "BACK", "Main Camera", "UiManager",
           "CloseLevelSelect", style="plain", extra=", pressOnEscape: true")
    # The two-player arenas after the campaign.
    button(ind, "Versus", "x: 230, y: 406, width: 420, height: 132", "VERSUS", "Main Camera", "LevelManager",
           "StartVersus", style="plain")
    # The player's settings, opened from the start and pause screens; each row a label and its control.
    here = "Canvas/SettingsScreen"
    screen_start("SettingsScreen", active="false", shade="0.88", extra=[
        "SettingsMenu:",
        *[f"  {k}: {v}" for k, v in [
            ("VolumeText", here + "/Volume/Bar/Value"), ("VolumeFill", here + "/Volume/Bar/Fill"),
            ("EffectsText", here + "/Effects/EffectsToggle/Label"),
            ("PaletteText", here + "/Colours/PaletteToggle/Label"),
            ("FullscreenText", here + "/Fullscreen/FullscreenToggle/Label"), ("Palette", "Main Camera")]]])
    text(ind, "Title", "y: -420, width: 1000, height: 110", "SETTINGS", 90, gold, outline=4)
    rows = [("Volume", "VOLUME"), ("Effects", "SOUND"), ("Colours", "COLOURS"), ("Fullscreen", "FULLSCREEN")]
    for i, (row, title) in enumerate(rows):
        a(f"          - name: {row}")
        a("            components:")
        a(f"              UiRect: {{ y: {-290 + 160 * i}, width: 1000, height: 150 }}")
        a("              UiImage: { color: [0.12, 0.14, 0.2, 0.95], rounding: 28 }")
        a("            children:")
        a("              - name: Name")
        a("                components:")
        a("                  UiRect: { anchorX: 0, x: 36, width: 330, height: 150, pivotX: 0 }")
        a(f"                  UiText: {{ text: \"{title}\", fontSize: 46, align: Left }}")
        sub = "              "
        toggle = "anchorX: 1, x: -10, width: 420, height: 132, pivotX: 1"
        if row == "Volume":
            button(sub, "VolumeDown", "anchorX: 1, x: -298, width: 132, height: 132, pivotX: 1", "-", here,
                   "SettingsMenu", "VolumeDown", style="plain", size=64)
            a(f"{sub}- name: Bar")
            a(f"{sub}  components:")
            a(f"{sub}    UiRect: {{ anchorX: 1, x: -150, width: 140, height: 70, pivotX: 1 }}")
            a(f"{sub}    UiImage: {{ color: [0, 0, 0, 0.5], rounding: 16 }}")
            a(f"{sub}  children:")
            a(f"{sub}    - name: Fill")
            a(f"{sub}      components:")
            a(f"{sub}        UiRect: {{ anchorX: 0, anchorY: 0, width: 140, height: 70, pivotX: 0, pivotY: 0 }}")
            a(f"{sub}        UiImage: {{ color: [0.98, 0.78, 0.2, 1], rounding: 16, fillAmount: 0.8 }}")
            a(f"{sub}    - name: Value")
            a(f"{sub}      components:")
            a(f"{sub}        UiRect: {{ width: 0, height: 0 }}")
            a(f"{sub}        UiText: {{ text: \"80\", fontSize: 46, outline: 3 }}")
            button(sub, "VolumeUp", "anchorX: 1, x: -10, width: 132, height: 132, pivotX: 1", "+", here,
                   "SettingsMenu", "VolumeUp", style="plain", size=64)
        elif row == "Effects":
            button(sub, "EffectsToggle", toggle, "ON", here, "SettingsMenu", "ToggleEffects", style="plain")
        elif row == "Colours":
            # Swatches in the two sides' colours: the palette recolours them with everything else.
            for j, col in enumerate([FRIENDLY_UI, ENEMY_UI]):
                a(f"{sub}- name: Swatch {j}")
                a(f"{sub}  components:")
                a(f"{sub}    UiRect: {{ anchorX: 0, x: {290 + 56 * j}, width: 44, height: 44, pivotX: 0 }}")
                a(f"{sub}    UiImage: {{ color: {col}, rounding: 10 }}")
            button(sub, "PaletteToggle", toggle, "BLUE / RED", here, "SettingsMenu", "TogglePalette", style="plain")
        else:
            button(sub, "FullscreenToggle", toggle, "OFF", here, "SettingsMenu", "ToggleFullscreen", style="plain")
    button(ind, "Back", "y: 368, width: 520, height: 132", "BACK", "Main Camera", "UiManager",
           "CloseSettingsScreen", extra=", pressOnEscape: true")
    text(ind, "Hint", "y: 465, width: 1000, height: 60", "Arrows move, Return presses", 46, outline=2)
    return "\n".join(lines) + "\n"


def check_palette():
    """The standard palette's colours are the materials' own: SidePalette finds a material's colour by them."""
    import re
    colours = {}
    with open(os.path.join(HERE, "materials.yaml")) as fh:
        for line in fh:
            m = re.match(r"([\w-]+): \{ color: \[([^\]]*)\]", line)
            if m:
                colours[m.group(1)] = tuple(float(x) for x in m.group(2).split(",")[:3])
    for names, standard, _ in PALETTE:
        for name in names:
            if colours.get(name) != standard:
                raise SystemExit(f"make-levels.py: PALETTE gives {name} {standard}, materials.yaml {colours.get(name)}")


def main():
    check_palette()
    for name, (what, blocks) in SHAPES.items():
        write(f"templates/shape-{name}.yaml", shape_template(name, what, blocks))
    build = ["# The scenes of the build, in build order: the build index of a scene is its position here. The campaign",
             "# comes first, and after its last level comes its first; the versus arenas (two players) follow it. A new",
             "# player starts at index 0; the program then opens the scene after the last one won, and --scene N opens",
             "# any. The levels teach, then challenge (content/make-levels.py writes them):"]
    for i, L in enumerate(LEVELS):
        build.append(f"#   {i}: {L['title']}: {'tic-tac-toe' if L['ttt'] else 'classic'} {L['n']} x {L['n']}, enemy method "
                     f"{L['method']}, {L['multipliers']} multiplier(s), {'free' if L['free'] else 'restricted'} movement")
        write(f"scenes/level-{i + 1}.yaml", scene(i, L))
    titles = [L["title"] for L in LEVELS]
    for k, title in enumerate(VERSUS):
        if title not in titles:
            raise SystemExit(f"make-levels.py: VERSUS names '{title}', which is no level's title")
        index = len(LEVELS) + k
        L = LEVELS[titles.index(title)]
        build.append(f"#   {index}: versus \"{title}\": two players, {'tic-tac-toe' if L['ttt'] else 'classic'} "
                     f"{L['n']} x {L['n']}, {'free' if L['free'] else 'restricted'} movement")
        write(f"scenes/versus-{k + 1}.yaml", scene(index, L, versus=True))
    build.append("scenes:")
    for i in range(len(LEVELS)):
        build.append(f"  - scenes/level-{i + 1}")
    for k in range(len(VERSUS)):
        build.append(f"  - scenes/versus-{k + 1}")
    write("build.yaml", "\n".join(build) + "\n")


if __name__ == "__main__":
    main()
