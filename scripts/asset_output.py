"""Where a generator writes: the repository's assets folder, or the one --out names (the generator
test regenerates into a temporary folder and compares it with the checked-in files). Inputs a
generator reads stay the repository's. Imported by the generators beside it."""
import argparse
import os

REPO_ASSETS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "assets")


def parser(doc):
    """The generator's command line with --out; add its own arguments before parsing."""
    found = argparse.ArgumentParser(description=doc.strip().splitlines()[0])
    found.add_argument("--out", default=REPO_ASSETS, metavar="ASSETS",
                       help="the assets folder to write into (default: the repository's)")
    return found


def folder(doc):
    """The assets folder to write into, for a generator with no other arguments."""
    return parser(doc).parse_args().out


def path(root, *parts):
    """A file below the assets folder root, its folder made."""
    found = os.path.join(root, *parts)
    os.makedirs(os.path.dirname(found), exist_ok=True)
    return found
