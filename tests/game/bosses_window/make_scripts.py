#!/usr/bin/env python3
"""Writes the window-play scripts of the Copy boss and the Magician into the
folder given (this one: python3 make_scripts.py tests/game/bosses_window).

The fights are scripted, not played by a bot: between blows the hero waits on the
closed lid above the hall, and each blow brings him and the boss together on the
floor for one swing (the boss's invincibility after a hit sets the pace). Screen
shots are taken where each phase shows; play.sh runs the scripts in a window."""
import os, sys
OUT = sys.argv[1]
Y = -120           # the arenas lie 120 below the origin
FLOOR = Y - 5.5    # the hero standing on the hall's floor
SHAFT = (0, Y + 10)  # on the closed lid, out of the fight's reach

class S:
    def __init__(self, name, args, about):
        self.name, self.n = name, 0
        self.lines = ["# args: " + args] + ["# " + a for a in about]
        self.lines.append("# Written by make_scripts.py: change that and run it again.")
    def add(self, *ls): self.lines += list(ls)
    def wait(self, s): self.add("wait %gs" % s)
    def shot(self, what):
        self.n += 1
        self.add("screenshot %s_%02d_%s.png" % (self.name, self.n, what))
    def hide(self, seconds, step=0.4):
        for _ in range(int(round(seconds / step))):
            self.add("move Player %g %g" % SHAFT, "wait %gs" % step)
    def write(self):
        with open(os.path.join(OUT, self.name + ".scn"), "w") as f:
            f.write("\n".join(self.lines) + "\n")

def walk_in(s):
    s.add("key down Right"); s.wait(1.7); s.add("key up Right")

def blow(s, boss, by):
    s.add("move Player -3 %g" % FLOOR, "move %s -1.8 %g" % (boss, by), "press J")

# ---------------------------------------------------------------- Magician
def magician_fight(s):
    walk_in(s)
    # The appearance: Ready1 at 0.5 s, the lines at 1, 3.5 and 6 s, the fight at 9 s.
    s.wait(1.2); s.shot("opening_line1")
    s.wait(2.6); s.shot("opening_star_line2")
    s.wait(2.8); s.shot("opening_slabs_line3")
    s.wait(2.3); s.shot("fight_line")
    s.wait(0.8)
    for k in range(1, 16):
        blow(s, "Magician", Y - 5.3)
        s.wait(0.3)
        if k in (2, 4, 12, 13): s.shot("fight_blow%02d" % k)
        if k == 8:
            # Down to seven, the next choice is the lasers: stay on the floor by the
            # left wall to watch the columns warn and fire.
            s.add("move Player -13 %g" % FLOOR)
            s.wait(0.9); s.shot("lasers_columns_warning")
            s.wait(0.8); s.shot("lasers_columns")
            s.wait(0.7)
            continue
        if k == 9:
            s.add("move Player -13 %g" % FLOOR)
            s.wait(0.1); s.shot("lasers_rows_warning")
            s.wait(0.7); s.shot("lasers_rows")
            s.wait(1.6)
            continue
        if k < 15: s.hide(2.4)
    # The fall: explosions, the rod at 2.5 s, the tower at 4.5 s, four lines, the soul at 12 s.
    s.add("dump")
    s.wait(0.2); s.shot("fall_start")
    s.wait(1.0); s.shot("fall_explosions")
    s.wait(1.4); s.shot("fall_rod_broken")
    s.wait(2.0); s.shot("fall_tower_broken")
    s.wait(1.5); s.shot("fall_line2")
    s.wait(2.0); s.shot("fall_line3")
    s.wait(2.0); s.shot("fall_line4")
    s.wait(2.5); s.shot("soul")
    s.add("dump")

def magician_ending(s, true_ending):
    # From the respawn point to the last soul above the floor's middle.
    s.add("key down Right"); s.wait(1.2); s.add("press Space"); s.wait(0.3); s.add("key up Right")
    s.wait(0.5); s.shot("ending_figure")
    s.wait(2.2); s.shot("ending_explosion")
    s.wait(2.5); s.shot("ending_flight")
    s.wait(2.5); s.shot("ending_finale")
    s.wait(3.0); s.shot("ending_story")
    s.add("dump")
    s.wait(1.0); s.add("press Space"); s.wait(1.0)
    if not true_ending:
        s.shot("ending_condition"); s.wait(2.0)
        s.add("press Space"); s.wait(1.0)
    s.shot("ending_credits"); s.wait(2.0)
    s.add("press Space"); s.wait(3.0)
    s.shot("result")
    s.add("dump")

s = S("magician_win", "--stage story:45 --seed 3",
      ["The Magician's fight in the window, won: the appearance, summons through the",
       "portals, the lasers below seven health, the fall breaking rod and tower, the",
       "last soul and the game's ending (the record decides its variant) to the",
       "result panel. The hero waits on the closed lid between blows."])
magician_fight(s); magician_ending(s, true_ending=False); s.write()
s = S("magician_true", "--stage story:45 --seed 3",
      ["As magician_win, on a record of at least 150 stars: the true ending."])
magician_fight(s); magician_ending(s, true_ending=True); s.write()

s = S("magician_lose", "--stage story:45 --seed 3 --gems 5000",
      ["The Magician's fight in the window, lost twice: the hero stands in the hall",
       "until he is beaten, is revived for gems, is beaten again and gives up."])
walk_in(s); s.wait(10)
s.add("move Player -6 %g" % FLOOR)
s.wait(8); s.shot("standing_hurt")
s.wait(30); s.shot("defeated_panel")
s.add("dump", "click Revive"); s.wait(1.5); s.shot("revived")
s.wait(35); s.shot("defeated_again_panel")
s.add("dump", "click GiveUp"); s.wait(2); s.shot("result")
s.add("dump")
s.write()

# ---------------------------------------------------------------- Copy boss
def copy_fight(s, blows):
    walk_in(s)
    # The opening: the first line with input off, the star and the second line at
    # 2.5 s, the fight at 5 s.
    s.wait(1.0); s.shot("opening_line1")
    s.wait(2.0); s.shot("opening_star_line2")
    s.wait(2.4); s.shot("fight_line")
    for k in range(1, blows + 1):
        s.add("move Player -3 %g" % FLOOR, "move Copy -1.8 %g" % FLOOR, "press J")
        s.wait(0.3)
        if k in (2, 4, 11, 14): s.shot("fight_blow%02d" % k)
        if k < blows: s.hide(2.4)

def copy_win(s):
    # One of the sixteen blows falls in the boss's invincibility.
    copy_fight(s, 16)
    # The last blow: the wings, 15 s of flight with a ring every twelve swings.
    s.wait(0.4); s.shot("flight_start")
    for t in range(1, 15):
        s.hide(1.0)
        if t in (4, 9, 13): s.shot("flight_%02ds" % t)
    # Down to the floor before the defeat actor opens the lid above him.
    s.add("move Player -8 %g" % FLOOR)
    for t in range(14):
        s.wait(0.5)
        if t in (1, 3, 7, 11): s.shot("defeat_actor_%02d" % t)
    s.wait(1.5); s.shot("lid_open_gems")
    s.add("dump")
    s.add("key down Right"); s.wait(2.2); s.add("key up Right")
    s.wait(0.5); s.shot("gems_taken")
    # Under the open lid, a jump into the shaft reaches the goal.
    s.add("move Player 0 %g" % (Y + 6), "press Space"); s.wait(0.3); s.add("press Space")
    s.wait(1.0); s.add("dump"); s.shot("stage_clear")
    s.wait(4.0); s.shot("result")
    s.add("dump")

s = S("copy_win", "--stage story:30 --seed 3",
      ["The Copy boss's fight in the window, won: the opening, the fight with its",
       "special gauge and ring of swords, the gears moving from five health, the last",
       "flight, the defeat actor falling, landing and fading, the lid opening with",
       "the reward gems, the goal in the shaft and the result panel. The hero waits",
       "on the closed lid between blows (seven hearts, from the upgrades)."])
copy_win(s); s.write()

s = S("copy_lose", "--stage story:30 --seed 3 --gems 5000",
      ["The Copy boss's fight in the window, lost twice: the hero stands in the hall",
       "until he is beaten, is revived for gems, is beaten again and gives up."])
walk_in(s); s.wait(8.5); s.shot("standing_hurt")
s.wait(30); s.shot("defeated_panel")
s.add("dump", "click Revive"); s.wait(1.5); s.shot("revived")
s.wait(35); s.shot("defeated_again_panel")
s.add("dump", "click GiveUp"); s.wait(2); s.shot("result")
s.add("dump")
s.write()
