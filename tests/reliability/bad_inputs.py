#!/usr/bin/env python3
"""Runs the real game headless on damaged and hostile inputs, one group at a time, and checks
that every case ends by itself (no hang, no crash) with exit 0, 1 or 2 and a message naming what
was wrong, and that no case loses a readable saved game kept from before.

    bad_inputs.py --game PATH --data DIR --work DIR --group data|vehicles|scripts|saves
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys

TIMEOUT = 300  # seconds of wall time a case may take before it counts as a hang
ERROR_WORDS = ("not found", "does not read", "corrupted", "Bad description field", "includes itself",
               "not built", "Unknown", "Cannot set member", "not a list", "ERROR", "Error", "Cannot start",
               "repaired", "Save corruption", "Save failed", "Bot stuck", "line ")


def damages(text, path):
    """The ways a data file is damaged: name -> bytes. Each makes the file wrong."""
    data = text.encode() if isinstance(text, str) else text
    out = {
        "empty": b"",
        "truncated": data[: len(data) // 2],
        "binary": bytes(range(256)) * 16,
        "not utf-8": data[: len(data) // 2] + b"\x80\xff" + data[len(data) // 2 :],
        "deep nesting": b"[" * 200000,
    }
    try:
        doc = json.loads(data)
    except ValueError:
        return out

    keep = object()  # leaves the texts as they are

    def walk(v, number, text, boolean):
        if isinstance(v, bool):
            return boolean
        if isinstance(v, (int, float)):
            return number
        if isinstance(v, str):
            return v if text is keep else text
        if isinstance(v, list):
            return [walk(x, number, text, boolean) for x in v]
        if isinstance(v, dict):
            return {k: walk(x, number, text, boolean) for k, x in v.items()}
        return v

    out["wrong types"] = json.dumps(walk(doc, "7", 7, 1)).encode()
    out["nulls"] = json.dumps(walk(doc, None, None, None)).encode()
    out["1e308"] = json.dumps(walk(doc, 1e308, keep, True)).encode()
    out["-1e308"] = re.sub(rb"-?\d+(\.\d+)?", b"-1e308", data)
    out["1e400"] = re.sub(rb"-?\d+(\.\d+)?", b"1e400", data)
    if isinstance(doc, list) and path.endswith((".scene", ".prefab")):
        out["includes itself"] = json.dumps(doc + [{"name": "loop", "prefab": path}]).encode()
    return out


def same_document(a, b):
    """Whether two texts are the same bytes or the same JSON document."""
    if a == b:
        return True
    try:
        return json.loads(a) == json.loads(b)
    except (ValueError, RecursionError):
        return False


class Runner:
    def __init__(self, args):
        self.game = os.path.abspath(args.game)
        self.work = os.path.abspath(args.work)
        self.pristine = os.path.abspath(args.data)
        self.data = os.path.join(self.work, "data")
        shutil.rmtree(self.work, ignore_errors=True)
        shutil.copytree(self.pristine, self.data)
        self.failures = []
        self.count = 0

    def run(self, name, script, options=(), save=None, codes=(0, 1, 2), message=None):
        """Runs one case (script None: none, for the bot); message: a regular expression the
        output must match."""
        self.count += 1
        case = os.path.join(self.work, "case%03d" % self.count)
        os.makedirs(case)
        save = save or os.path.join(case, "save")
        command = [self.game, "--headless", "--seed", "1", "--data", self.data, "--save-dir", save] + list(options)
        if script is not None:
            with open(os.path.join(case, "case.script"), "w") as f:
                f.write(script)
            command += ["--script", os.path.join(case, "case.script")]
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", SDL_RENDER_DRIVER="software")
        try:
            done = subprocess.run(command, cwd=case, env=env, capture_output=True, timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.failures.append("%s: did not end within %d s" % (name, TIMEOUT))
            return None
        output = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
        with open(os.path.join(case, "output.txt"), "w") as f:
            f.write(output)
        verdict = "exit %d" % done.returncode
        if done.returncode not in codes:
            self.failures.append("%s: %s, wanted one of %s (output in %s)" % (name, verdict, codes, case))
        elif message and not re.search(message, output, re.M):
            self.failures.append("%s: %s without a message matching %r (output in %s)" % (name, verdict, message, case))
        print("%-60s %s" % (name, verdict))
        return done.returncode

    def damage_file(self, path, script, message_for):
        """Runs the script once for every damage of one data file, restoring it after each."""
        target = os.path.join(self.data, path)
        with open(target, "rb") as f:
            original = f.read()
        for kind, damaged in damages(original, path).items():
            if same_document(damaged, original):  # a file without numbers has no numbers to damage
                continue
            with open(target, "wb") as f:
                f.write(damaged)
            self.run("%s %s" % (path, kind), script, message=message_for)
        with open(target, "wb") as f:
            f.write(original)

    def finish(self):
        for failure in self.failures:
            print("FAILED " + failure)
        print("%d cases, %d failed" % (self.count, len(self.failures)))
        return 1 if self.failures else 0


def error_about(*names):
    """A line naming one of names and what was wrong, or a line naming the record and field."""
    words = "|".join(re.escape(w) for w in ERROR_WORDS)
    named = "|".join(map(re.escape, names))
    return r"(%s).*(%s)|(%s).*(%s)|^(Bad description field|Cannot set member)\t" % (named, words, words, named)


def group_data(r):
    boot = "frames 20\nquit\n"
    stand = "frames 20\nvehicle 6\nkey down q\nframes 60\nquit\n"
    for path in ("scenes/menu.scene", "scenes/load.scene", "shaders/system.mtl", "anims/TobbinEyesRightBlink.anim"):
        r.damage_file(path, boot, error_about(path, "shader"))
    r.damage_file("prefabs/rocketthrust.prefab", stand, error_about("prefabs/rocketthrust.prefab"))
    # A damaged font map says so; one whose patterns stay readable names a face nobody installed.
    r.damage_file("fonts/faces.json", boot, r"^ERROR: fonts/faces\.json\t|^Font not installed\t")
    # 100 MB where a scene belongs.
    menu = os.path.join(r.data, "scenes/menu.scene")
    with open(menu, "rb") as f:
        original = f.read()
    with open(menu, "wb") as f:
        f.write(b" " * (100 << 20))
    r.run("scenes/menu.scene 100 MB", boot, codes=(1,), message=r"scenes/menu.scene.*larger than")
    # A diamond of includes 24 levels deep under the menu scene (2^24 objects unless bounded).
    for level in range(24):
        records = [{"name": "d%d" % i, "prefab": "prefabs/diamond%d.prefab" % (level + 1)} for i in range(2)]
        with open(os.path.join(r.data, "prefabs/diamond%d.prefab" % level), "w") as f:
            json.dump(records, f)
    with open(os.path.join(r.data, "prefabs/diamond24.prefab"), "w") as f:
        json.dump([{"name": "leaf"}], f)
    doc = json.loads(original)
    with open(menu, "w") as f:
        json.dump(doc + [{"name": "diamond", "prefab": "prefabs/diamond0.prefab"}], f)
    r.run("scenes/menu.scene with a 24-level diamond of includes", boot, message=r"makes more than \d+ objects")
    with open(menu, "wb") as f:
        f.write(original)
    os.remove(menu)
    r.run("scenes/menu.scene missing", boot, codes=(1,), message=r"Cannot start")
    r.run("scenes/menu.scene missing, the bot playing", None, options=("--bot",), codes=(1,), message=r"Cannot start")
    with open(menu, "wb") as f:
        f.write(original)


def group_vehicles(r):
    with open(os.path.join(r.data, "prefabs/6.veh")) as f:
        craft = json.load(f)
    plank = craft[0]
    cases = {
        "1e300 size": [dict(plank, size={"x": 1e300, "y": 40})],
        "1e308 position": [dict(plank, position={"x": 0, "y": 1e308})],
        "negative damping": [dict(plank, linearDamping=-1)],
        "negative density": [dict(plank, density=-5)],
        "null size": [dict(plank, size=None)],
        "size as text": [dict(plank, size="big")],
        "unknown class": [dict(plank, inherit="CGadgetNone")],
        "800 overlapping parts": [dict(plank, name="p%03d" % i) for i in range(800)],
        "1600 overlapping parts": [dict(plank, name="p%04d" % i) for i in range(1600)],
        "a record that is a number": [5],
        "not a list": {"parts": craft},
    }
    for name, doc in cases.items():
        with open(os.path.join(r.data, "prefabs/bad.veh"), "w") as f:
            json.dump(doc, f)
        r.run("vehicle file: " + name, "vehicle bad\nframes 30\nquit\n",
              message=None if name == "not a list" else r"^Alert\tError\t")
    for kind, damaged in damages(json.dumps(craft).encode(), "prefabs/bad.veh").items():
        with open(os.path.join(r.data, "prefabs/bad.veh"), "wb") as f:
            f.write(damaged)
        r.run("vehicle file: " + kind, "vehicle bad\nframes 30\nquit\n", message=r"^Alert\tError\t")


def group_scripts(r):
    lines = ["frames 99999999999", "frames -99999999999", "seconds 1e400", "seconds inf", "seconds nan",
             "seconds -inf", "seconds 1e300", "tap 1e50 0", "tap 0 nan", "tap left+inf 0", "touch began 1e20 0 0",
             "touch began 1 0 bottom-1e99", "vehicle 6 nan nan", "vehicle 6 1e300 0", "ground nan", "ground -1e40",
             "window 99999999999x5", "\x80\xff", "frames", "expect", "key sideways q"]
    for line in lines:
        r.run("script line: " + line.encode("unicode_escape").decode(), "frames 2\n" + line + "\nquit\n",
              codes=(1, 2), message=r"line 2")
    r.run("script: 100000 lines", "frames 0\n" * 100000 + "quit\n", codes=(0,))
    r.run("script: binary", bytes(range(256)).decode("latin-1") * 4, codes=(2,), message=r"line 1")


STORED = """local __so = {

} 
local obj1 = {
%s}
return obj1
"""


def stored(fields):
    def value(v, depth):
        if isinstance(v, bool):
            return "true" if v else "false"
        if isinstance(v, (int, float)):
            return "%.14g" % v if v == v and abs(v) != float("inf") else ("1e999" if v > 0 else "-1e999")
        if isinstance(v, str):
            return '"' + v.replace("\\", "\\\\").replace('"', '\\"') + '"'
        if isinstance(v, dict):
            inner = "".join("%s[%s] = %s;\n" % ("\t" * (depth + 1), value(k, depth + 1), value(x, depth + 1))
                            for k, x in v.items())
            return "{\n" + inner + "\t" * depth + "}"
        raise ValueError(v)
    return STORED % "".join("\t[%s] = %s;\n" % (value(k, 1), value(v, 1)) for k, v in fields.items())


def group_saves(r):
    good = stored({"saveVersion": 3, "totalCoins": 4321, "continues": 12, "selectedVehicle": 1,
                   "unlockedVehicle": {1: True}, "gas": 5, "tutorPlayed": True})
    dump = "frames 30\ndump state.json\nevent save\nframes 2\nquit\n"

    def with_save(name, current, previous=good, script=dump, options=(), codes=(0,), message=None, damaged=True):
        save = os.path.join(r.work, "save-%03d" % (r.count + 1))
        os.makedirs(save)
        with open(os.path.join(save, "savedgame"), "wb") as f:
            f.write(current)
        if previous is not None:
            with open(os.path.join(save, "savedgame~prev"), "w") as f:
                f.write(previous)
        r.run("saved game: " + name, script, options=options, save=save, codes=codes, message=message)
        # A readable saved game kept from before is never lost while the current one is damaged:
        # some file of the folder holds it.
        if previous is not None and damaged:
            kept = False
            for entry in os.listdir(save):
                # Folders of the save directory (the recorded runs) hold no saved game.
                if os.path.isdir(os.path.join(save, entry)):
                    continue
                with open(os.path.join(save, entry), "rb") as f:
                    kept |= b"4321" in f.read()
            if not kept:
                r.failures.append("saved game: %s: the previous saved game is lost (%s)" % (name, save))

    base = good.encode()
    for kind, text in damages(base, "savedgame").items():
        # Bytes that are not UTF-8 inside a quoted text still read: only the log escapes them.
        with_save(kind, text, message=None if kind == "not utf-8" else r"Save corruption")
    with_save("one byte changed", base.replace(b"= {", b"= \x00", 1), message=r"Save corruption")
    with_save("100 MB", b"{" * (100 << 20), message=r"Save corruption")
    with_save("tables nested 300000 deep",
              b"local obj1 = " + b"{[1] = " * 300000 + b"1" + b";}" * 300000 + b"\nreturn obj1\n",
              message=r"Save corruption")
    with_save("a 24-level diamond of shared tables",
              (STORED.split("local obj1")[0].replace("\n} \n", "".join("{};" for _ in range(25)) + "\n} \n") +
               "".join("__so[%d][\"a\"] = __so[%d];\n__so[%d][\"b\"] = __so[%d];\n" % (i, i + 1, i, i + 1)
                       for i in range(1, 25)) +
               "local obj1 = {\n\t[\"saveVersion\"] = 3;\n\t[\"diamond\"] = __so[1];\n}\nreturn obj1\n").encode(),
              damaged=False)
    with_save("a text holding \\200", stored({"saveVersion": 3, "name": "\x80"}).encode("latin-1"), damaged=False)
    with_save("numbers of 1e308", stored({"saveVersion": 3, "selectedVehicle": 1e308, "selectedHero": -1e308,
                                          "gas": 1e308, "totalCoins": float("inf"), "gamesPlayed": 1e308}).encode(),
              message=r"repaired", damaged=False)
    with_save("tables for numbers", stored({"saveVersion": 3, "gas": {1: 2}, "selectedVehicle": {1: 2},
                                            "totalCoins": {1: 1}, "continues": "x"}).encode(),
              script=None, options=("--bot",), codes=(0, 1), message=r"repaired", damaged=False)
    with_save("a craft the player cannot pay for", stored({"saveVersion": 3, "selectedVehicle": 5,
                                                           "unlockedVehicle": {1: True}, "totalCoins": 0,
                                                           "tutorPlayed": True}).encode(),
              previous=None, script=None, options=("--bot",), codes=(1,), message=r"Bot stuck")
    # Save folders that cannot be used: every case runs, and the player is told.
    afile = os.path.join(r.work, "a-file")
    with open(afile, "w") as f:
        f.write("not a folder")
    r.run("save folder: a file", dump, save=afile, codes=(0,), message=r"Save failed")
    leftover = os.path.join(r.work, "leftover")
    os.makedirs(os.path.join(leftover, "savedgame~tmp", "inside"))
    r.run("save folder: a leftover savedgame~tmp directory", dump, save=leftover, codes=(0,), message=r"Save failed")
    if not os.path.isdir(os.path.join(leftover, "savedgame~tmp", "inside")):
        r.failures.append("save folder: the leftover directory was removed")
    r.run("save folder: missing", dump, save=os.path.join(r.work, "missing", "deeper"), codes=(0,))
    if os.geteuid() != 0:
        readonly = os.path.join(r.work, "read-only")
        os.makedirs(readonly)
        os.chmod(readonly, 0o555)
        r.run("save folder: read-only", dump, save=readonly, codes=(0,), message=r"Save failed")
        os.chmod(readonly, 0o755)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--group", required=True, choices=("data", "vehicles", "scripts", "saves"))
    args = parser.parse_args()
    r = Runner(args)
    {"data": group_data, "vehicles": group_vehicles, "scripts": group_scripts, "saves": group_saves}[args.group](r)
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
