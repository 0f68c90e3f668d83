"""Writes a scene made by one of the generators as the JSON file the game loads."""
import json
import os


def write(path, scene):
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))
    return 0
