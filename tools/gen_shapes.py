#!/usr/bin/env python3
"""Generates the block shape store from the block catalogue in blocks/data.

Every block state gets an outline and a collision shape by the rules below
(boxes in sixteenths of a block). Shapes with the same filled space are one
shape of the store; the store is numbered by first use, walking the states in
id order and taking each state's collision shape before its outline. The
generator checks the result against the store's known counts and writes:

  shape_tables.hpp   the table declarations and the kind numbers they need
  shape_tables.cpp   the boxes of every stored shape, the two per-state shape
                     tables, the collision classes and the offset kinds
"""

import argparse
import importlib.util
import itertools
import pathlib
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent


def load_gen_blocks():
    found = importlib.util.spec_from_file_location("gen_blocks", HERE / "gen_blocks.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


class ShapeError(Exception):
    pass


def check(condition, message):
    if not condition:
        raise ShapeError(message)


def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]


# ---------------------------------------------------------------- boxes
# A box is six floats in block units; box() takes sixteenths.


def box(x0, y0, z0, x1, y1, z1):
    return (x0 / 16, y0 / 16, z0 / 16, x1 / 16, y1 / 16, z1 / 16)


def b16(*boxes):
    return [box(*b) for b in boxes]


def layer(h):
    return [box(0, 0, 0, 16, h, 16)]


FULL = [box(0, 0, 0, 16, 16, 16)]
NONE = []


def turn16(b, facing):
    """A box given for "north" (in sixteenths) turned about the vertical centre line."""
    x0, y0, z0, x1, y1, z1 = b
    corners = [(x0, z0), (x1, z1)]
    if facing == "north":
        pts = corners
    elif facing == "east":
        pts = [(16 - z, x) for x, z in corners]
    elif facing == "south":
        pts = [(16 - x, 16 - z) for x, z in corners]
    elif facing == "west":
        pts = [(z, 16 - x) for x, z in corners]
    else:
        raise ShapeError(f"cannot turn to {facing}")
    xs = sorted(p[0] for p in pts)
    zs = sorted(p[1] for p in pts)
    return box(xs[0], y0, zs[0], xs[1], y1, zs[1])


def turned(boxes16, facing):
    return [turn16(b, facing) for b in boxes16]


CLOCKWISE = {"north": "east", "east": "south", "south": "west", "west": "north"}
ANTICLOCKWISE = {v: k for k, v in CLOCKWISE.items()}
OPPOSITE = {"north": "south", "south": "north", "west": "east", "east": "west", "up": "down", "down": "up"}

COLOURS = ["white", "orange", "magenta", "light_blue", "yellow", "lime", "pink", "gray", "light_gray", "cyan",
           "purple", "blue", "brown", "green", "red", "black"]

# Fractions the game keeps in single precision, widened.
R = f32(0.2)
R1 = f32(0.1)

# ---------------------------------------------------------------- families
# rule_for gives a kind's rule: a function from a state's property values to
# its (collision, outline) boxes.

FULL_SUFFIXES = ("_leaves", "_planks", "_log", "_wood", "_wool", "_stained_glass", "_terracotta", "_concrete",
                 "_concrete_powder", "_ore", "_shulker_box", "_bricks", "_copper", "_nylium", "_hyphae", "_grate",
                 "_bulb", "_froglight")
FULL_KINDS = set("""stone granite polished_granite diorite polished_diorite andesite polished_andesite dirt coarse_dirt
podzol cobblestone bamboo_mosaic bedrock sand suspicious_sand red_sand gravel suspicious_gravel mangrove_roots
muddy_mangrove_roots sponge wet_sponge glass dispenser sandstone chiseled_sandstone cut_sandstone bricks tnt bookshelf
chiseled_bookshelf mossy_cobblestone obsidian spawner creaking_heart crafting_table furnace ice clay jukebox netherrack
soul_soil basalt polished_basalt glowstone carved_pumpkin jack_o_lantern packed_mud infested_stone infested_cobblestone
mushroom_stem pumpkin melon mycelium end_stone redstone_lamp beacon quartz_pillar dropper barrier prismarine
dark_prismarine sea_lantern terracotta packed_ice red_sandstone chiseled_red_sandstone cut_red_sandstone smooth_stone
smooth_sandstone smooth_quartz smooth_red_sandstone chorus_flower purpur_pillar frosted_ice observer shulker_box blue_ice
loom barrel smoker blast_furnace cartography_table fletching_table smithing_table warped_stem stripped_warped_stem
crimson_stem stripped_crimson_stem shroomlight jigsaw target bee_nest beehive ancient_debris crying_obsidian
respawn_anchor lodestone blackstone polished_blackstone chiseled_polished_blackstone gilded_blackstone budding_amethyst
tuff polished_tuff chiseled_tuff sulfur potent_sulfur polished_sulfur chiseled_sulfur cinnabar polished_cinnabar
chiseled_cinnabar calcite tinted_glass sculk sculk_catalyst rooted_dirt deepslate cobbled_deepslate polished_deepslate
deepslate_tiles chiseled_deepslate cracked_deepslate_tiles infested_deepslate smooth_basalt reinforced_deepslate crafter
trial_spawner vault""".split())
EXPECTED_FULL_KINDS = 444

EMPTY_KINDS = {"air", "cave_air", "void_air", "water", "lava", "light", "bubble_column", "moving_piston"}
OUTLINE_ONLY_FULL = {"cobweb", "end_gateway", "kelp_plant", "powder_snow", "firefly_bush"}

SMALL_FLOWERS = ["dandelion", "golden_dandelion", "torchflower", "poppy", "blue_orchid", "allium", "azure_bluet",
                 "red_tulip", "orange_tulip", "white_tulip", "pink_tulip", "oxeye_daisy", "cornflower", "wither_rose",
                 "lily_of_the_valley", "open_eyeblossom", "closed_eyeblossom"]
SAPLINGS = [w + "_sapling" for w in ("oak", "spruce", "birch", "jungle", "acacia", "cherry", "dark_oak", "pale_oak")]
TALL_PLANTS = ["sunflower", "lilac", "rose_bush", "peony", "tall_grass", "large_fern", "pitcher_plant"]
WOODS = ["oak", "spruce", "birch", "acacia", "cherry", "jungle", "dark_oak", "pale_oak", "mangrove", "bamboo",
         "crimson", "warped"]
CORALS = [d + c for d in ("dead_", "") for c in ("tube", "brain", "bubble", "fire", "horn")]

OFFSET_KINDS = set(SMALL_FLOWERS) | set(TALL_PLANTS) | {
    "mangrove_propagule", "short_grass", "fern", "short_dry_grass", "tall_dry_grass", "tall_seagrass",
    "bamboo_sapling", "bamboo", "warped_roots", "nether_sprouts", "crimson_roots", "pointed_dripstone",
    "sulfur_spike", "small_dripleaf", "hanging_roots"}

SIDE_PLATES = {"north": box(0, 0, 0, 16, 16, 3), "south": box(0, 0, 13, 16, 16, 16),
               "west": box(0, 0, 0, 3, 16, 16), "east": box(13, 0, 0, 16, 16, 16)}
BOTTOM_PLATE = box(0, 0, 0, 16, 3, 16)
TOP_PLATE = box(0, 13, 0, 16, 16, 16)

FACE_PLATES = {"down": box(0, 0, 0, 16, 1, 16), "up": box(0, 15, 0, 16, 16, 16), "north": box(0, 0, 0, 16, 16, 1),
               "south": box(0, 0, 15, 16, 16, 16), "west": box(0, 0, 0, 1, 16, 16), "east": box(15, 0, 0, 16, 16, 16)}

# Kinds of one box in each table whatever their state: (collision, outline),
# None for no collision.
SIMPLE = {
    "cactus": ((1, 0, 1, 15, 15, 15), (1, 0, 1, 15, 16, 15)),
    "cactus_flower": (None, (1, 0, 1, 15, 12, 15)),
    "honey_block": ((1, 0, 1, 15, 15, 15), (0, 0, 0, 16, 16, 16)),
    "sugar_cane": (None, (2, 0, 2, 14, 16, 14)),
    "lily_pad": ((1, 0, 1, 15, 1.5, 15), (1, 0, 1, 15, 1.5, 15)),
    "dragon_egg": ((1, 0, 1, 15, 16, 15), (1, 0, 1, 15, 16, 15)),
    "decorated_pot": ((1, 0, 1, 15, 16, 15), (1, 0, 1, 15, 16, 15)),
    "cave_vines": (None, (1, 0, 1, 15, 16, 15)),
    "cave_vines_plant": (None, (1, 0, 1, 15, 16, 15)),
    "weeping_vines_plant": (None, (1, 0, 1, 15, 16, 15)),
    "twisting_vines_plant": (None, (4, 0, 4, 12, 16, 12)),
    "end_portal": (None, (0, 6, 0, 16, 12, 16)),
    "heavy_core": ((4, 0, 4, 12, 8, 12), (4, 0, 4, 12, 8, 12)),
    "piglin_head": ((3, 0, 3, 13, 8, 13), (3, 0, 3, 13, 8, 13)),
    "structure_void": (None, (5, 5, 5, 11, 11, 11)),
    "conduit": ((5, 5, 5, 11, 11, 11), (5, 5, 5, 11, 11, 11)),
    "sniffer_egg": ((1, 0, 2, 15, 16, 14), (1, 0, 2, 15, 16, 14)),
    "dried_ghast": ((3, 0, 3, 13, 10, 13), (3, 0, 3, 13, 10, 13)),
    "bamboo_sapling": (None, (4, 0, 4, 12, 12, 12)),
    "crimson_fungus": (None, (4, 0, 4, 12, 9, 12)),
    "warped_fungus": (None, (4, 0, 4, 12, 9, 12)),
    "crimson_roots": (None, (6, 0, 6, 18, 13, 18)),
    "warped_roots": (None, (6, 0, 6, 18, 13, 18)),
    "nether_sprouts": (None, (6, 0, 6, 18, 3, 18)),
    "weeping_vines": (None, (4, 9, 4, 12, 16, 12)),
    "twisting_vines": (None, (4, 0, 4, 12, 15, 12)),
    "spore_blossom": (None, (2, 13, 2, 14, 16, 14)),
    "hanging_roots": (None, (6, 10, 6, 18, 16, 18)),
    "tall_seagrass": (None, (6, 0, 6, 18, 16, 18)),
    "dead_bush": (None, (2, 0, 2, 14, 13, 14)),
    "seagrass": (None, (2, 0, 2, 14, 12, 14)),
    "skeleton_skull": ((4, 0, 4, 12, 8, 12),) * 2,
    "wither_skeleton_skull": ((4, 0, 4, 12, 8, 12),) * 2,
    "zombie_head": ((4, 0, 4, 12, 8, 12),) * 2,
    "player_head": ((4, 0, 4, 12, 8, 12),) * 2,
    "creeper_head": ((4, 0, 4, 12, 8, 12),) * 2,
    "dragon_head": ((4, 0, 4, 12, 8, 12),) * 2,
    "flower_pot": ((5, 0, 5, 11, 6, 11),) * 2,
}
FIXED_LAYERS = {"repeater": 2, "comparator": 2, "daylight_detector": 6, "campfire": 7, "soul_campfire": 7,
                "sculk_sensor": 8, "calibrated_sculk_sensor": 8, "stonecutter": 9, "enchanting_table": 12,
                "farmland": 15, "dirt_path": 15}
OUTLINE_LAYERS = {"bush": 13, "kelp": 9, "frogspawn": 1.5, "soul_fire": 1}


def same(shape):
    return shape, shape


def rule_for(kid):
    if kid in EMPTY_KINDS:
        return lambda p: (NONE, NONE)
    if kid in OUTLINE_ONLY_FULL:
        return lambda p: (NONE, FULL)
    if kid in FULL_KINDS or kid.endswith(FULL_SUFFIXES) or (kid.endswith("_block") and kid != "honey_block"):
        return lambda p: same(FULL)
    if kid in SIMPLE:
        col, out = SIMPLE[kid]
        return lambda p: (b16(col) if col else NONE, b16(out))
    if kid.startswith("potted_"):
        return lambda p: same(b16((5, 0, 5, 11, 6, 11)))

    # Full-width layers.
    if kid == "snow":
        return lambda p: (layer(2 * (int(p["layers"]) - 1)) if p["layers"] != "1" else NONE,
                          layer(2 * int(p["layers"])))
    if kid in ("wheat", "beetroots"):
        return lambda p: (NONE, layer(2 * (int(p["age"]) + 1)))
    if kid.endswith("_slab"):
        return lambda p: same({"bottom": layer(8), "top": b16((0, 8, 0, 16, 16, 16)), "double": FULL}[p["type"]])
    if kid in [c + "_carpet" for c in COLOURS] or kid == "moss_carpet":
        return lambda p: same(layer(1))
    if kid in ("rail", "powered_rail", "detector_rail", "activator_rail"):
        return lambda p: (NONE, layer(8) if p["shape"].startswith("ascending_") else layer(2))
    if kid in FIXED_LAYERS:
        return lambda p: same(layer(FIXED_LAYERS[kid]))
    if kid == "sculk_shrieker":
        return lambda p: (layer(8), FULL)
    if kid in ("mud", "soul_sand"):
        return lambda p: (layer(14), FULL)
    if kid in OUTLINE_LAYERS:
        return lambda p: (NONE, layer(OUTLINE_LAYERS[kid]))
    if kid in ("carrots", "potatoes"):
        return lambda p: (NONE, layer(int(p["age"]) + 2))
    if kid == "nether_wart":
        return lambda p: (NONE, layer(5 + 3 * int(p["age"])))

    # Plants and torches.
    if kid in SAPLINGS:
        return lambda p: (NONE, b16((2, 0, 2, 14, 12, 14)))
    if kid in SMALL_FLOWERS:
        return lambda p: (NONE, b16((5, 0, 5, 11, 10, 11)))
    if kid in ("brown_mushroom", "red_mushroom"):
        return lambda p: (NONE, b16((5, 0, 5, 11, 6, 11)))
    if kid == "torchflower_crop":
        return lambda p: (NONE, b16((5, 0, 5, 11, 6 if p["age"] == "0" else 10, 11)))
    if kid in ("short_grass", "fern"):
        return lambda p: (NONE, [(0.375, R, 0.375, 1.125, 0.8125 + R, 1.125)])
    if kid == "short_dry_grass":
        return lambda p: (NONE, [(0.375, R, 0.375, 1.125, 0.625 + R, 1.125)])
    if kid == "tall_dry_grass":
        return lambda p: (NONE, [(0.3125, R, 0.3125, 1.1875, 1.0 + R, 1.1875)])
    if kid in ("torch", "soul_torch", "copper_torch", "redstone_torch"):
        return lambda p: (NONE, b16((6, 0, 6, 10, 10, 10)))
    if kid in ("wall_torch", "soul_wall_torch", "copper_wall_torch", "redstone_wall_torch"):
        torches = {"north": (5.5, 3, 11, 10.5, 13, 16), "south": (5.5, 3, 0, 10.5, 13, 5),
                   "west": (11, 3, 5.5, 16, 13, 10.5), "east": (0, 3, 5.5, 5, 13, 10.5)}
        return lambda p: (NONE, b16(torches[p["facing"]]))
    if kid == "mangrove_propagule":
        return lambda p: (NONE, b16((7, 0, 7, 9, 16, 9)) if p["hanging"] == "false"
                          else b16((7, (13, 10, 7, 3, 0)[int(p["age"])], 7, 9, 16, 9)))
    if kid in TALL_PLANTS:
        return lambda p: (NONE, b16((4, 0, 4, 20, 16, 20)))

    # Furniture.
    if kid.endswith("_bed"):
        return bed
    if kid in ("piston", "sticky_piston"):
        bases = {"north": (0, 0, 4, 16, 16, 16), "east": (0, 0, 0, 12, 16, 16), "south": (0, 0, 0, 16, 16, 12),
                 "west": (4, 0, 0, 16, 16, 16), "up": (0, 0, 0, 16, 12, 16), "down": (0, 4, 0, 16, 16, 16)}
        return lambda p: same(b16(bases[p["facing"]]) if p["extended"] == "true" else FULL)
    if kid == "piston_head":
        return piston_head
    if kid.endswith("_shelf"):
        shelves = {"north": ((0, 0, 13, 16, 16, 16), (0, 0, 11, 16, 4, 13), (0, 12, 11, 16, 16, 13)),
                   "south": ((0, 0, 0, 16, 16, 3), (0, 0, 3, 16, 4, 5), (0, 12, 3, 16, 16, 5)),
                   "west": ((13, 0, 0, 16, 16, 16), (11, 0, 0, 13, 4, 16), (11, 12, 0, 13, 16, 16)),
                   "east": ((0, 0, 0, 3, 16, 16), (3, 0, 0, 5, 4, 16), (3, 12, 0, 5, 16, 16))}
        return lambda p: same(b16(*shelves[p["facing"]]))
    if kid in ("chest", "trapped_chest", "ender_chest") or kid.endswith("copper_chest"):
        return chest
    if kid.endswith("_stairs"):
        return stairs

    # Face-attached blocks and redstone wire.
    if kid in ("fire", "vine", "glow_lichen", "resin_clump", "sculk_vein"):
        return face_attached(kid)
    if kid == "pale_moss_carpet":
        return pale_moss_carpet
    if kid == "redstone_wire":
        return redstone_wire

    # Doors, trapdoors, signs, levers, buttons and plates.
    if kid.endswith("_door"):
        return door
    if kid == "ladder":
        return lambda p: same([SIDE_PLATES[OPPOSITE[p["facing"]]]])
    if kid.endswith("_trapdoor"):
        return trapdoor
    if kid in [w + "_sign" for w in WOODS] or kid in [c + "_banner" for c in COLOURS]:
        return lambda p: (NONE, b16((4, 0, 4, 12, 16, 12)))
    if kid in [w + "_wall_sign" for w in WOODS]:
        boards = {"north": (0, 4.5, 14, 16, 12.5, 16), "south": (0, 4.5, 0, 16, 12.5, 2),
                  "west": (14, 4.5, 0, 16, 12.5, 16), "east": (0, 4.5, 0, 2, 12.5, 16)}
        return lambda p: (NONE, b16(boards[p["facing"]]))
    if kid in [w + "_hanging_sign" for w in WOODS]:
        return hanging_sign
    if kid in [w + "_wall_hanging_sign" for w in WOODS]:
        return wall_hanging_sign
    if kid == "lever":
        return lever
    if kid.endswith("_button"):
        return button
    if kid.endswith("_pressure_plate"):
        return pressure_plate(kid.endswith("weighted_pressure_plate"))

    # Fences, gates, panes, bars, chains, the nether portal.
    if kid.endswith("_fence"):
        return fence
    if kid.endswith("_fence_gate"):
        return fence_gate
    if kid.endswith("_bars") or kid == "glass_pane" or kid.endswith("_stained_glass_pane"):
        return pane
    if kid.endswith("_chain"):
        chains = {"x": (0, 6.5, 6.5, 16, 9.5, 9.5), "y": (6.5, 0, 6.5, 9.5, 16, 9.5), "z": (6.5, 6.5, 0, 9.5, 9.5, 16)}
        return lambda p: same(b16(chains[p["axis"]]))
    if kid == "nether_portal":
        return lambda p: (NONE, b16((0, 0, 6, 16, 16, 10) if p["axis"] == "x" else (6, 0, 0, 10, 16, 16)))

    # Stems, cake, hanging moss.
    if kid in ("pumpkin_stem", "melon_stem"):
        return lambda p: (NONE, b16((7, 0, 7, 9, 2 * int(p["age"]) + 2, 9)))
    if kid in ("attached_pumpkin_stem", "attached_melon_stem"):
        stems = {"north": (6, 0, 0, 10, 10, 10), "south": (6, 0, 6, 10, 10, 16), "west": (0, 0, 6, 10, 10, 10),
                 "east": (6, 0, 6, 16, 10, 10)}
        return lambda p: (NONE, b16(stems[p["facing"]]))
    if kid == "cake":
        return lambda p: same(b16((1 + 2 * int(p["bites"]), 0, 1, 15, 8, 15)))
    if kid == "pale_hanging_moss":
        return lambda p: (NONE, b16((1, 2 if p["tip"] == "true" else 0, 1, 15, 16, 15)))

    # Walls, cauldrons, the brewing stand.
    if kid.endswith("_wall"):
        return wall
    if kid in ("cauldron", "water_cauldron", "lava_cauldron", "powder_snow_cauldron"):
        return lambda p: same(b16(*CAULDRON))
    if kid == "brewing_stand":
        return lambda p: same(b16((1, 0, 1, 15, 2, 15), (7, 2, 7, 9, 14, 9)))

    # Single-box families.
    if kid == "cocoa":
        return cocoa
    if kid == "tripwire_hook":
        return lambda p: (NONE, turned([(5, 0, 10, 11, 10, 16)], p["facing"]))
    if kid == "tripwire":
        return lambda p: (NONE, b16((0, 1, 0, 16, 2.5, 16)) if p["attached"] == "true" else layer(8))
    if kid.endswith(("_wall_skull", "_wall_head")):
        north = (3, 4, 8, 13, 12, 16) if kid == "piglin_wall_head" else (4, 4, 8, 12, 12, 16)
        return lambda p: same(turned([north], p["facing"]))
    if kid in [c + "_wall_banner" for c in COLOURS]:
        return lambda p: (NONE, turned([(0, 0, 14, 16, 12.5, 16)], p["facing"]))
    if kid == "end_rod" or kid.endswith("lightning_rod"):
        return rod
    if kid == "pitcher_crop":
        return pitcher_crop
    if kid == "turtle_egg":
        return lambda p: same(b16((3, 0, 3, 12, 7, 12) if p["eggs"] == "1" else (1, 0, 1, 15, 7, 15)))
    if kid in [c + "_coral" for c in CORALS]:
        return lambda p: (NONE, b16((2, 0, 2, 14, 15, 14)))
    if kid in [c + "_coral_fan" for c in CORALS]:
        return lambda p: (NONE, b16((2, 0, 2, 14, 4, 14)))
    if kid in [c + "_coral_wall_fan" for c in CORALS]:
        return lambda p: (NONE, turned([(0, 4, 5, 16, 12, 16)], p["facing"]))
    if kid == "sea_pickle":
        pickles = {"1": (6, 0, 6, 10, 6, 10), "2": (3, 0, 3, 13, 6, 13), "3": (2, 0, 2, 14, 6, 14),
                   "4": (2, 0, 2, 14, 7, 14)}
        return lambda p: same(b16(pickles[p["pickles"]]))
    if kid == "bamboo":
        return lambda p: (b16((6.5, 0, 6.5, 9.5, 16, 9.5)),
                          b16((3, 0, 3, 13, 16, 13) if p["leaves"] == "large" else (5, 0, 5, 11, 16, 11)))
    if kid == "sweet_berry_bush":
        bushes = {"0": b16((3, 0, 3, 13, 8, 13)), "1": b16((1, 0, 1, 15, 16, 15)), "2": b16((1, 0, 1, 15, 16, 15)),
                  "3": FULL}
        return lambda p: (NONE, bushes[p["age"]])
    if kid == "candle" or kid in [c + "_candle" for c in COLOURS]:
        candles = {"1": (7, 0, 7, 9, 6, 9), "2": (5, 0, 6, 11, 6, 9), "3": (5, 0, 6, 10, 6, 11),
                   "4": (5, 0, 5, 11, 6, 10)}
        return lambda p: same(b16(candles[p["candles"]]))
    if kid in ("pointed_dripstone", "sulfur_spike"):
        return dripstone

    # Compound shapes.
    if kid == "end_portal_frame":
        return lambda p: same(b16((0, 0, 0, 16, 13, 16), *([(4, 13, 4, 12, 16, 12)] if p["eye"] == "true" else [])))
    if kid in ("anvil", "chipped_anvil", "damaged_anvil"):
        return anvil
    if kid == "hopper":
        return hopper
    if kid == "chorus_plant":
        return chorus_plant
    if kid == "scaffolding":
        return scaffolding
    if kid == "grindstone":
        return grindstone
    if kid == "lectern":
        return lectern
    if kid == "bell":
        return bell
    if kid.endswith("lantern"):
        return lambda p: same(b16((5, 1, 5, 11, 8, 11), (6, 8, 6, 10, 10, 10)) if p["hanging"] == "true"
                              else b16((5, 0, 5, 11, 7, 11), (6, 7, 6, 10, 9, 10)))
    if kid == "composter":
        return composter

    # The kinds that come last in id order.
    if kid == "candle_cake" or kid in [c + "_candle_cake" for c in COLOURS]:
        return lambda p: same(b16((1, 0, 1, 15, 8, 15), (7, 8, 7, 9, 14, 9)))
    if kid in AMETHYST:
        return lambda p: same(b16(AMETHYST[kid][p["facing"]]))
    if kid.endswith("copper_golem_statue"):
        return lambda p: same(b16((3, 0, 3, 13, 14, 13)))
    if kid in ("calyra", "flowering_calyra"):
        return lambda p: same(b16((6, 0, 6, 10, 16, 10), (0, 8, 0, 6, 16, 16), (6, 8, 0, 16, 16, 6),
                                  (6, 8, 10, 16, 16, 16), (10, 8, 6, 16, 16, 10)))
    if kid in ("pink_petals", "wildflowers", "leaf_litter"):
        return petals(kid)
    if kid == "big_dripleaf":
        return big_dripleaf
    if kid == "big_dripleaf_stem":
        stems = {"north": (5, 0, 9, 11, 16, 15), "south": (5, 0, 1, 11, 16, 7), "west": (9, 0, 5, 15, 16, 11),
                 "east": (1, 0, 5, 7, 16, 11)}
        return lambda p: (NONE, b16(stems[p["facing"]]))
    if kid == "small_dripleaf":
        return lambda p: (NONE, [(0.375, R1, 0.375, 1.125, 0.8125 + R1, 1.125)])
    return None


AMETHYST = {
    kind: dict(zip(("north", "east", "south", "west", "up", "down"), boxes))
    for kind, boxes in {
        "amethyst_cluster": [(3, 3, 9, 13, 13, 16), (0, 3, 3, 7, 13, 13), (3, 3, 0, 13, 13, 7), (9, 3, 3, 16, 13, 13),
                             (3, 0, 3, 13, 7, 13), (3, 9, 3, 13, 16, 13)],
        "large_amethyst_bud": [(3, 3, 11, 13, 13, 16), (0, 3, 3, 5, 13, 13), (3, 3, 0, 13, 13, 5),
                               (11, 3, 3, 16, 13, 13), (3, 0, 3, 13, 5, 13), (3, 11, 3, 13, 16, 13)],
        "medium_amethyst_bud": [(3, 3, 12, 13, 13, 16), (0, 3, 3, 4, 13, 13), (3, 3, 0, 13, 13, 4),
                                (12, 3, 3, 16, 13, 13), (3, 0, 3, 13, 4, 13), (3, 12, 3, 13, 16, 13)],
        "small_amethyst_bud": [(4, 4, 13, 12, 12, 16), (0, 4, 4, 3, 12, 12), (4, 4, 0, 12, 12, 3),
                               (13, 4, 4, 16, 12, 12), (4, 0, 4, 12, 3, 12), (4, 13, 4, 12, 16, 12)],
    }.items()
}

CAULDRON = [(0, 0, 0, 2, 16, 4), (0, 0, 12, 2, 16, 16), (2, 0, 0, 4, 16, 2), (2, 0, 14, 4, 16, 16),
            (12, 0, 0, 16, 16, 2), (12, 0, 14, 16, 16, 16), (14, 0, 2, 16, 16, 4), (14, 0, 12, 16, 16, 14),
            (0, 3, 4, 16, 4, 12), (2, 3, 2, 14, 4, 4), (2, 3, 12, 14, 4, 14), (4, 3, 0, 12, 16, 2),
            (4, 3, 14, 12, 16, 16), (0, 4, 4, 2, 16, 12), (14, 4, 4, 16, 16, 12)]

# The half of a layer on each side: x range, z range.
HALVES = {"north": (0, 16, 0, 8), "south": (0, 16, 8, 16), "west": (0, 8, 0, 16), "east": (8, 16, 0, 16)}


def bed(p):
    legs = {"north": ((0, 0, 0, 3, 3, 3), (13, 0, 0, 16, 3, 3)),
            "south": ((0, 0, 13, 3, 3, 16), (13, 0, 13, 16, 3, 16)),
            "west": ((0, 0, 0, 3, 3, 3), (0, 0, 13, 3, 3, 16)),
            "east": ((13, 0, 0, 16, 3, 3), (13, 0, 13, 16, 3, 16))}
    side = p["facing"] if p["part"] == "head" else OPPOSITE[p["facing"]]
    return same(b16((0, 3, 0, 16, 9, 16), *legs[side]))


def piston_head(p):
    heads = {"north": ((0, 0, 0, 16, 16, 4), (6, 6, 4, 10, 10, 16), (6, 6, 4, 10, 10, 20)),
             "south": ((0, 0, 12, 16, 16, 16), (6, 6, 0, 10, 10, 12), (6, 6, -4, 10, 10, 12)),
             "west": ((0, 0, 0, 4, 16, 16), (4, 6, 6, 16, 10, 10), (4, 6, 6, 20, 10, 10)),
             "east": ((12, 0, 0, 16, 16, 16), (0, 6, 6, 12, 10, 10), (-4, 6, 6, 12, 10, 10)),
             "down": ((0, 0, 0, 16, 4, 16), (6, 4, 6, 10, 16, 10), (6, 4, 6, 10, 20, 10)),
             "up": ((0, 12, 0, 16, 16, 16), (6, 0, 6, 10, 12, 10), (6, -4, 6, 10, 12, 10))}
    plate, short_arm, long_arm = heads[p["facing"]]
    return same(b16(plate, short_arm if p["short"] == "true" else long_arm))


def chest(p):
    stretched = {"east": (1, 0, 1, 16, 14, 15), "west": (0, 0, 1, 15, 14, 15), "north": (1, 0, 0, 15, 14, 15),
                 "south": (1, 0, 1, 15, 14, 16)}
    kind = p.get("type", "single")
    if kind == "single":
        return same(b16((1, 0, 1, 15, 14, 15)))
    side = CLOCKWISE[p["facing"]] if kind == "left" else ANTICLOCKWISE[p["facing"]]
    return same(b16(stretched[side]))


def stairs(p):
    f = p["facing"]
    if p["half"] == "bottom":
        slab, y0, y1 = (0, 0, 0, 16, 8, 16), 8, 16
    else:
        slab, y0, y1 = (0, 8, 0, 16, 16, 16), 0, 8

    def half(side):
        x0, x1, z0, z1 = HALVES[side]
        return (x0, y0, z0, x1, y1, z1)

    def quarter(a, b):
        ax0, ax1, az0, az1 = HALVES[a]
        bx0, bx1, bz0, bz1 = HALVES[b]
        return (max(ax0, bx0), y0, max(az0, bz0), min(ax1, bx1), y1, min(az1, bz1))

    left, right = ANTICLOCKWISE[f], CLOCKWISE[f]
    step = {"straight": [half(f)], "inner_left": [half(f), half(left)], "inner_right": [half(f), half(right)],
            "outer_left": [quarter(f, left)], "outer_right": [quarter(f, right)]}[p["shape"]]
    return same(b16(slab, *step))


def face_attached(kid):
    faces = ["east", "north", "south", "up", "west"] + ([] if kid in ("fire", "vine") else ["down"])

    def rule(p):
        on = [FACE_PLATES[f] for f in ("down", "up", "north", "south", "west", "east") if f in faces and p[f] == "true"]
        if not on:
            return NONE, layer(1) if kid == "fire" else FULL
        return NONE, on
    return rule


def pale_moss_carpet(p):
    walls = {"west": (0, 0, 0, 1, 16), "east": (15, 0, 0, 16, 16), "north": (0, 0, 0, 16, 1),
             "south": (0, 0, 15, 16, 16)}
    boxes = [(0, 0, 0, 16, 1, 16)] if p["bottom"] == "true" else []
    for side, (x0, y0, z0, x1, z1) in walls.items():
        if p[side] != "none":
            boxes.append((x0, y0, z0, x1, 10 if p[side] == "low" else 16, z1))
    collision = layer(1) if p["bottom"] == "true" else NONE
    return collision, b16(*boxes) if boxes else FULL


def redstone_wire(p):
    arms = {"north": ((3, 0, 0, 13, 1, 3), (3, 1, 0, 13, 16, 1)),
            "south": ((3, 0, 13, 13, 1, 16), (3, 1, 15, 13, 16, 16)),
            "west": ((0, 0, 3, 3, 1, 13), (0, 1, 3, 1, 16, 13)),
            "east": ((13, 0, 3, 16, 1, 13), (15, 1, 3, 16, 16, 13))}
    boxes = [(3, 0, 3, 13, 1, 13)]
    for d, (arm, strip) in arms.items():
        if p[d] != "none":
            boxes.append(arm)
        if p[d] == "up":
            boxes.append(strip)
    return NONE, b16(*boxes)


def door(p):
    f = p["facing"]
    if p["open"] == "false":
        side = OPPOSITE[f]
    else:
        side = ANTICLOCKWISE[f] if p["hinge"] == "left" else CLOCKWISE[f]
    return same([SIDE_PLATES[side]])


def trapdoor(p):
    if p["open"] == "true":
        return same([SIDE_PLATES[OPPOSITE[p["facing"]]]])
    return same([BOTTOM_PLATE if p["half"] == "bottom" else TOP_PLATE])


def hanging_sign(p):
    r = int(p["rotation"])
    if r in (0, 8):
        return NONE, b16((1, 0, 7, 15, 10, 9))
    if r in (4, 12):
        return NONE, b16((7, 0, 1, 9, 10, 15))
    return NONE, b16((3, 0, 3, 13, 16, 13))


def wall_hanging_sign(p):
    if p["facing"] in ("north", "south"):
        return b16((0, 14, 6, 16, 16, 10)), b16((1, 0, 7, 15, 10, 9), (0, 14, 6, 16, 16, 10))
    return b16((6, 14, 0, 10, 16, 16)), b16((7, 0, 1, 9, 10, 15), (6, 14, 0, 10, 16, 16))


def lever(p):
    ns = p["facing"] in ("north", "south")
    if p["face"] == "floor":
        return NONE, b16((5, 0, 4, 11, 6, 12) if ns else (4, 0, 5, 12, 6, 11))
    if p["face"] == "ceiling":
        return NONE, b16((5, 10, 4, 11, 16, 12) if ns else (4, 10, 5, 12, 16, 11))
    walls = {"north": (5, 4, 10, 11, 12, 16), "south": (5, 4, 0, 11, 12, 6), "west": (10, 4, 5, 16, 12, 11),
             "east": (0, 4, 5, 6, 12, 11)}
    return NONE, b16(walls[p["facing"]])


def button(p):
    t = 1 if p["powered"] == "true" else 2
    ns = p["facing"] in ("north", "south")
    if p["face"] == "floor":
        return NONE, b16((5, 0, 6, 11, t, 10) if ns else (6, 0, 5, 10, t, 11))
    if p["face"] == "ceiling":
        return NONE, b16((5, 16 - t, 6, 11, 16, 10) if ns else (6, 16 - t, 5, 10, 16, 11))
    walls = {"north": (5, 6, 16 - t, 11, 10, 16), "south": (5, 6, 0, 11, 10, t), "west": (16 - t, 6, 5, 16, 10, 11),
             "east": (0, 6, 5, t, 10, 11)}
    return NONE, b16(walls[p["facing"]])


def pressure_plate(weighted):
    def rule(p):
        pressed = p["power"] != "0" if weighted else p["powered"] == "true"
        return NONE, b16((1, 0, 1, 15, 0.5 if pressed else 1, 15))
    return rule


def fence(p):
    def shape_of(h):
        arms = {"north": (6, 0, 0, 10, h, 6), "south": (6, 0, 10, 10, h, 16), "west": (0, 0, 6, 6, h, 10),
                "east": (10, 0, 6, 16, h, 10)}
        return b16((6, 0, 6, 10, h, 10), *[a for d, a in arms.items() if p[d] == "true"])
    return shape_of(24), shape_of(16)


def fence_gate(p):
    ns = p["facing"] in ("north", "south")
    h = 13 if p["in_wall"] == "true" else 16
    outline = (0, 0, 6, 16, h, 10) if ns else (6, 0, 0, 10, h, 16)
    collision = NONE if p["open"] == "true" else b16((0, 0, 6, 16, 24, 10) if ns else (6, 0, 0, 10, 24, 16))
    return collision, b16(outline)


def pane(p):
    arms = {"north": (7, 0, 0, 9, 16, 7), "south": (7, 0, 9, 9, 16, 16), "west": (0, 0, 7, 7, 16, 9),
            "east": (9, 0, 7, 16, 16, 9)}
    return same(b16((7, 0, 7, 9, 16, 9), *[a for d, a in arms.items() if p[d] == "true"]))


def wall(p):
    def shape_of(post, low, tall):
        sides = {"north": (5, 0, 0, 11, 11), "east": (5, 0, 5, 16, 11), "south": (5, 0, 5, 11, 16),
                 "west": (0, 0, 5, 11, 11)}
        boxes = [(4, 0, 4, 12, post, 12)] if p["up"] == "true" else []
        for d, (x0, y0, z0, x1, z1) in sides.items():
            if p[d] != "none":
                boxes.append((x0, y0, z0, x1, low if p[d] == "low" else tall, z1))
        return b16(*boxes)
    return shape_of(24, 24, 24), shape_of(16, 14, 16)


def cocoa(p):
    a = int(p["age"])
    return same(turned([(6 - a, 7 - 2 * a, 1, 10 + a, 12, 5 + 2 * a)], p["facing"]))


def rod(p):
    f = p["facing"]
    if f in ("north", "south"):
        return same(b16((6, 6, 0, 10, 10, 16)))
    if f in ("east", "west"):
        return same(b16((0, 6, 6, 16, 10, 10)))
    return same(b16((6, 0, 6, 10, 16, 10)))


def pitcher_crop(p):
    a = int(p["age"])
    if p["half"] == "upper":
        return NONE, {3: b16((3, 0, 3, 13, 11, 13)), 4: b16((3, 0, 3, 13, 15, 13))}.get(a, NONE)
    if a == 0:
        return same(b16((5, -1, 5, 11, 3, 11)))
    return b16((3, -1, 3, 13, 5, 13)), b16((3, -1, 3, 13, 14 if a == 1 else 16, 13))


def dripstone(p):
    t = p["thickness"]
    if t == "tip":
        return same(b16((5, 0, 5, 11, 11, 11) if p["vertical_direction"] == "up" else (5, 5, 5, 11, 16, 11)))
    return same(b16({"tip_merge": (5, 0, 5, 11, 16, 11), "frustum": (4, 0, 4, 12, 16, 12),
                     "middle": (3, 0, 3, 13, 16, 13), "base": (2, 0, 2, 14, 16, 14)}[t]))


def anvil(p):
    if p["facing"] in ("north", "south"):
        return same(b16((2, 0, 2, 14, 4, 14), (4, 4, 3, 12, 5, 13), (6, 5, 4, 10, 10, 12), (3, 10, 0, 13, 16, 16)))
    return same(b16((2, 0, 2, 14, 4, 14), (3, 4, 4, 13, 5, 12), (4, 5, 6, 12, 10, 10), (0, 10, 3, 16, 16, 13)))


def hopper(p):
    spouts = {"down": (6, 0, 6, 10, 4, 10), "north": (6, 4, 0, 10, 8, 4), "south": (6, 4, 12, 10, 8, 16),
              "west": (0, 4, 6, 4, 8, 10), "east": (12, 4, 6, 16, 8, 10)}
    return same(b16((0, 10, 0, 16, 11, 16), (0, 11, 0, 2, 16, 16), (14, 11, 0, 16, 16, 16), (2, 11, 0, 14, 16, 2),
                    (2, 11, 14, 14, 16, 16), (4, 4, 4, 12, 10, 12), spouts[p["facing"]]))


def chorus_plant(p):
    arms = {"down": (3, 0, 3, 13, 3, 13), "up": (3, 13, 3, 13, 16, 13), "north": (3, 3, 0, 13, 13, 3),
            "south": (3, 3, 13, 13, 13, 16), "west": (0, 3, 3, 3, 13, 13), "east": (13, 3, 3, 16, 13, 13)}
    return same(b16((3, 3, 3, 13, 13, 13), *[a for d, a in arms.items() if p[d] == "true"]))


def scaffolding(p):
    frame = [(0, 0, 0, 2, 16, 2), (0, 0, 14, 2, 16, 16), (14, 0, 0, 16, 16, 2), (14, 0, 14, 16, 16, 16),
             (0, 14, 0, 16, 16, 16)]
    floor = [(0, 0, 0, 16, 2, 16)] if p["bottom"] == "true" else []
    return b16(*frame), b16(*frame, *floor)


def grindstone(p):
    floor = [(2, 0, 6, 4, 13, 10), (12, 0, 6, 14, 13, 10), (4, 4, 2, 12, 16, 14), (2, 7, 5, 4, 13, 6),
             (2, 7, 10, 4, 13, 11), (12, 7, 5, 14, 13, 6), (12, 7, 10, 14, 13, 11)]
    ceiling = [(4, 0, 2, 12, 12, 14), (2, 3, 5, 4, 9, 11), (12, 3, 5, 14, 9, 11), (2, 9, 6, 4, 16, 10),
               (12, 9, 6, 14, 16, 10)]
    wall_north = [(4, 2, 0, 12, 14, 12), (2, 5, 3, 4, 11, 9), (12, 5, 3, 14, 11, 9), (2, 6, 9, 4, 10, 16),
                  (12, 6, 9, 14, 10, 16)]
    f = p["facing"]
    if p["face"] == "wall":
        return same(turned(wall_north, f))
    boxes = floor if p["face"] == "floor" else ceiling
    return same(turned(boxes, "north" if f in ("north", "south") else "east"))


def lectern(p):
    # Decimal constants of the game, not thirds.
    a, b, c, d = 5.333333, 9.666667, 10.666667, 6.333333
    steps = {"north": [(0, 10, 1, 16, 14, a), (0, 12, a, 16, 16, b), (0, 14, b, 16, 18, 14)],
             "south": [(0, 10, c, 16, 14, 15), (0, 12, d, 16, 16, c), (0, 14, 2, 16, 18, d)],
             "west": [(1, 10, 0, a, 14, 16), (a, 12, 0, b, 16, 16), (b, 14, 0, 14, 18, 16)],
             "east": [(c, 10, 0, 15, 14, 16), (d, 12, 0, c, 16, 16), (2, 14, 0, d, 18, 16)]}
    base = [(0, 0, 0, 16, 2, 16), (4, 2, 4, 12, 14, 12)]
    return b16(*base), b16(*base, *steps[p["facing"]])


def bell(p):
    body = [(4, 4, 4, 12, 6, 12), (5, 6, 5, 11, 13, 11)]
    f, a = p["facing"], p["attachment"]
    ns = f in ("north", "south")
    if a == "floor":
        return same(b16((0, 0, 4, 16, 16, 12) if ns else (4, 0, 0, 12, 16, 16)))
    if a == "ceiling":
        beam = (7, 13, 7, 9, 16, 9)
    elif a == "single_wall":
        beam = {"north": (7, 13, 0, 9, 15, 13), "south": (7, 13, 3, 9, 15, 16), "west": (0, 13, 7, 13, 15, 9),
                "east": (3, 13, 7, 16, 15, 9)}[f]
    else:
        beam = (7, 13, 0, 9, 15, 16) if ns else (0, 13, 7, 16, 15, 9)
    return same(b16(*body, beam))


def composter(p):
    shell = [(0, 0, 0, 2, 16, 16), (14, 0, 0, 16, 16, 16), (2, 0, 0, 14, 16, 2), (2, 0, 14, 14, 16, 16)]
    heights = [2, 3, 5, 7, 9, 11, 13, 15, 15]
    return b16(*shell, (0, 0, 0, 16, 2, 16)), b16(*shell, (0, 0, 0, 16, heights[int(p["level"])], 16))


def petals(kid):
    h = 1 if kid == "leaf_litter" else 3
    amount = "segment_amount" if kid == "leaf_litter" else "flower_amount"
    parts = {("north", "1"): (0, 0, 0, 8, h, 8), ("north", "2"): (0, 0, 0, 8, h, 16),
             ("south", "1"): (8, 0, 8, 16, h, 16), ("south", "2"): (8, 0, 0, 16, h, 16),
             ("west", "1"): (0, 0, 8, 8, h, 16), ("west", "2"): (0, 0, 8, 16, h, 16),
             ("east", "1"): (8, 0, 0, 16, h, 8), ("east", "2"): (0, 0, 0, 16, h, 8)}
    return lambda p: (NONE, b16(parts[(p["facing"], p[amount])]) if p[amount] in ("1", "2") else layer(h))


def big_dripleaf(p):
    stems = {"north": (5, 0, 9, 11, 15), "south": (5, 0, 1, 11, 7), "west": (9, 0, 5, 15, 11),
             "east": (1, 0, 5, 7, 11)}
    tilt = p["tilt"]
    top = 13 if tilt in ("partial", "full") else 15
    x0, y0, z0, x1, z1 = stems[p["facing"]]
    stem = (x0, y0, z0, x1, top, z1)
    if tilt == "full":
        return NONE, b16(stem)
    leaf = (0, 11, 0, 16, top, 16)
    return b16(leaf), b16(stem, leaf)



# ---------------------------------------------------------------- geometry


def geometry(boxes):
    """A key for the filled space of a union of boxes: the fewest grid lines
    per axis that describe it and the filled cells on them."""
    if not boxes:
        return ()
    for b in boxes:
        check(all(b[i] < b[i + 3] for i in range(3)), f"degenerate box {b}")
    grids = [sorted({b[a] for b in boxes} | {b[a + 3] for b in boxes}) for a in range(3)]
    index = [{v: i for i, v in enumerate(g)} for g in grids]
    cells = set()
    for b in boxes:
        ranges = [range(index[a][b[a]], index[a][b[a + 3]]) for a in range(3)]
        cells.update(itertools.product(*ranges))
    for axis in range(3):
        while True:
            n = len(grids[axis]) - 1
            merged = False
            for i in range(n - 1):
                lower = {c[:axis] + c[axis + 1:] for c in cells if c[axis] == i}
                upper = {c[:axis] + c[axis + 1:] for c in cells if c[axis] == i + 1}
                if lower == upper:
                    cells = {c if c[axis] <= i else c[:axis] + (c[axis] - 1,) + c[axis + 1:] for c in cells}
                    del grids[axis][i + 1]
                    merged = True
                    break
            if not merged:
                break
    return (tuple(tuple(g) for g in grids), frozenset(cells))


# Counts of the store that the rules must give.
EXPECTED = {
    "shapes": 913, "outline_shapes": 859, "collision_shapes": 324, "outline_only": 589, "collision_only": 54,
    "in_both": 270, "states_empty_outline": 148, "states_empty_collision": 5430, "states_full_collision": 3287,
    "states_full_outline": 3314, "states_same": 15882, "states_outline_only": 5282, "states_two_shapes": 11202,
    "kinds_never_colliding": 244, "kinds_full": EXPECTED_FULL_KINDS, "kinds_uniform": 692, "offset_states": 151,
    "offset_kinds": 39,
}


def state_values(kind):
    """Every state of the kind in id order, as a name -> value text map."""
    digits = [range(len(vt.texts)) for _, vt in kind.props]
    for combo in itertools.product(*digits):
        values = {}
        for (name, vt), d in zip(kind.props, combo):
            values[name] = vt.texts[1 - d] if vt.texts == ["false", "true"] and vt.prop is None else vt.texts[d]
        yield values


def build(cat):
    store = [()]  # geometry keys by number; 0 is the empty shape
    boxes_of = [[]]
    number_of = {(): 0}
    outline, collision, offset = [], [], []
    kinds_info = []
    missing = []
    for kind in cat["kinds"]:
        rule = rule_for(kind.id)
        if rule is None:
            missing.append(kind.id)
            continue
        pairs = set()
        for values in state_values(kind):
            col, out = rule(values)
            numbers = []
            for boxes in (col, out):
                key = geometry(boxes)
                if key not in number_of:
                    number_of[key] = len(store)
                    store.append(key)
                    boxes_of.append(boxes)
                numbers.append(number_of[key])
            collision.append(numbers[0])
            outline.append(numbers[1])
            offset.append(1 if kind.id in OFFSET_KINDS else 0)
            pairs.add(tuple(numbers))
        kinds_info.append((kind, pairs))
    check(not missing, f"no shape rule for {len(missing)} kinds: {' '.join(missing)}")
    check(len(outline) == cat["states"], "state count differs from the catalogue")
    full = number_of[geometry(FULL)]
    check(full == 1, "the full cube must be shape 1")

    out_set, col_set = set(outline), set(collision)
    actual = {
        "shapes": len(store), "outline_shapes": len(out_set), "collision_shapes": len(col_set),
        "outline_only": len(out_set - col_set), "collision_only": len(col_set - out_set),
        "in_both": len(out_set & col_set),
        "states_empty_outline": outline.count(0), "states_empty_collision": collision.count(0),
        "states_full_collision": collision.count(full), "states_full_outline": outline.count(full),
        "states_same": sum(1 for o, c in zip(outline, collision) if o == c),
        "states_outline_only": sum(1 for o, c in zip(outline, collision) if c == 0 and o != 0),
        "states_two_shapes": sum(1 for o, c in zip(outline, collision) if c != 0 and o != 0 and o != c),
        "kinds_never_colliding": sum(1 for _, pairs in kinds_info if all(c == 0 for c, _ in pairs)),
        "kinds_full": sum(1 for _, pairs in kinds_info if pairs == {(full, full)}),
        "kinds_uniform": sum(1 for _, pairs in kinds_info if len(pairs) == 1),
        "offset_states": sum(offset), "offset_kinds": len(OFFSET_KINDS),
    }
    wrong = [f"{k}: {actual[k]}, expected {v}" for k, v in EXPECTED.items() if actual[k] != v]
    check(not wrong, "the shape rules give other counts than the store's:\n  " + "\n  ".join(wrong))
    check(all(o != 0 for o, c in zip(outline, collision) if c != 0), "a state collides without an outline")
    check(OFFSET_KINDS <= set(cat["kinds_by_id"]), "an offset kind is not a block kind")
    return {"boxes": boxes_of, "outline": outline, "collision": collision, "offset": offset, "full": full}


# ---------------------------------------------------------------- writing

LISTED_CLIP_KINDS = ["cobweb", "ladder", "vine", "scaffolding", "sweet_berry_bush", "weeping_vines",
                     "weeping_vines_plant", "twisting_vines", "twisting_vines_plant", "cave_vines", "cave_vines_plant"]


def numbers(values, per_line=32):
    items = [str(v) for v in values]
    return "\n".join("    " + ", ".join(items[i:i + per_line]) + "," for i in range(0, len(items), per_line))


def emit(cat, result):
    boxes = result["boxes"]
    flat, first = [], [0]
    for shape_boxes in boxes:
        flat.extend(shape_boxes)
        first.append(len(flat))
    kinds = cat["kinds_by_id"]
    listed = sorted(kinds[k].number for k in LISTED_CLIP_KINDS)
    lines = [
        "// Generated by tools/gen_shapes.py from blocks/data. Do not edit.",
        '#include "calyra-physics/collision/shape_tables.hpp"',
        "",
        "namespace calyra_physics::collision::tables {",
        "",
        f"const ShapeBox SHAPE_BOXES[{len(flat)}] = {{",
    ]
    for b in flat:
        lines.append("    {" + ", ".join(repr(float(v)) for v in b) + "},")
    lines += ["};", "",
              f"const std::uint32_t SHAPE_FIRST_BOX[{len(first)}] = {{", numbers(first), "};", "",
              f"const std::uint16_t BLOCK_OUTLINE_SHAPES[{len(result['outline'])}] = {{", numbers(result["outline"]), "};", "",
              f"const std::uint16_t BLOCK_COLLISION_SHAPES[{len(result['collision'])}] = {{", numbers(result["collision"]),
              "};", "",
              f"const std::uint8_t BLOCK_COLLISION_CLASSES[{len(result['collision'])}] = {{",
              numbers(0 if c == 0 else 1 if c == result["full"] else 2 for c in result["collision"]), "};", "",
              f"const std::uint8_t BLOCK_OFFSET_KINDS[{len(result['offset'])}] = {{", numbers(result["offset"]), "};", "",
              f"const std::uint32_t LISTED_CLIP_KINDS[{len(listed)}] = {{", numbers(listed), "};", "",
              "}  // namespace calyra_physics::collision::tables", ""]
    header = [
        "// Generated by tools/gen_shapes.py from blocks/data. Do not edit.",
        "#pragma once",
        "#include <cstdint>",
        "",
        "namespace calyra_physics::collision::tables {",
        "",
        "struct ShapeBox {",
        "    double min_x, min_y, min_z, max_x, max_y, max_z;",
        "};",
        "",
        f"inline constexpr std::uint32_t SHAPE_COUNT = {len(boxes)};",
        f"inline constexpr std::uint32_t STATE_COUNT = {len(result['outline'])};",
        f"inline constexpr std::uint32_t POINTED_DRIPSTONE_KIND = {kinds['pointed_dripstone'].number};",
        f"inline constexpr std::uint32_t SMALL_DRIPLEAF_KIND = {kinds['small_dripleaf'].number};",
        f"inline constexpr std::uint32_t LISTED_CLIP_KIND_COUNT = {len(listed)};",
        "",
        f"extern const ShapeBox SHAPE_BOXES[{len(flat)}];",
        "// Shape n is built from SHAPE_BOXES[SHAPE_FIRST_BOX[n] .. SHAPE_FIRST_BOX[n + 1]).",
        f"extern const std::uint32_t SHAPE_FIRST_BOX[{len(first)}];",
        f"extern const std::uint16_t BLOCK_OUTLINE_SHAPES[{len(result['outline'])}];",
        f"extern const std::uint16_t BLOCK_COLLISION_SHAPES[{len(result['collision'])}];",
        f"extern const std::uint8_t BLOCK_COLLISION_CLASSES[{len(result['collision'])}];",
        f"extern const std::uint8_t BLOCK_OFFSET_KINDS[{len(result['offset'])}];",
        f"extern const std::uint32_t LISTED_CLIP_KINDS[{len(listed)}];",
        "",
        "}  // namespace calyra_physics::collision::tables",
        "",
    ]
    return "\n".join(header), "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", type=pathlib.Path, required=True, help="blocks/data")
    parser.add_argument("--registry-kinds", type=pathlib.Path, required=True, help="the block registry's kind list")
    parser.add_argument("--out", type=pathlib.Path, help="output directory")
    args = parser.parse_args()
    gen_blocks = load_gen_blocks()
    try:
        cat = gen_blocks.build(args.data, args.registry_kinds)
        result = build(cat)
    except (gen_blocks.CatalogueError, ShapeError) as e:
        print(f"gen_shapes: {e}", file=sys.stderr)
        return 1
    if args.out is None:
        return 0
    args.out.mkdir(parents=True, exist_ok=True)
    header, source = emit(cat, result)
    gen_blocks.write_if_changed(args.out / "shape_tables.hpp", header)
    gen_blocks.write_if_changed(args.out / "shape_tables.cpp", source)
    return 0


if __name__ == "__main__":
    sys.exit(main())
